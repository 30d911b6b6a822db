// The record forms of the list editors and the lists of the flag and line dialogs. Their rows
// point at static scratch records, line blocks and switch bytes that live for the whole run: a
// caller copies a record, word or block in, runs the list, and copies the result out.
#pragma once

#include <cstdint>

#include "store/fields.h"
#include "store/flags.h"
#include "store/records.h"
#include "tui/form.h"

namespace ruvo::editor {

// Record forms, bound to the scratch records below.
extern tui::ItemList EchoFeedItems;       // "Echo Feeds", 13 rows
extern tui::ItemList FileFeedItems;       // "File Feeds", 13 rows
extern tui::ItemList NodelinkItems;       // "NodeLinks", 10 rows
extern tui::ItemList ProtectedAreaItems;  // "Protected Areas", 4 rows

// Switch lists of the flag dialogs, bound to the switch bytes below.
extern tui::ItemList AttributeItems;     // "Attributes"
extern tui::ItemList ManagementItems;    // "Management"
extern tui::ItemList NodelinkTicItems;   // "Flags", nodelink variant
extern tui::ItemList FeedTicItems;       // "Flags", file-feed variant

// Generated line lists.
extern tui::ItemList ForwardListItems;  // "1".."3", S60 on ForwardListScratch
extern tui::ItemList ExtraLineItems;    // " 1".."10", S24 on ExtraLineScratch
extern tui::ItemList AkaItems;          // " 1".."10", S20 on AkaScratch

// Scratch records the list editors fill before they show a record form.
extern store::EchoFeed EchoFeedScratch;
extern store::FileFeed FileFeedScratch;
extern store::Nodelink NodelinkScratch;
extern store::ProtectedArea ProtectedAreaScratch;

// Line scratches, laid out as the blocks they stand in for: a nodelink's aka block (210 bytes),
// the ForwardLists field of a feed (183 bytes) and a ten-line block of RUVO.DAT (250 bytes).
extern store::NodelinkAkas AkaScratch;
extern store::ShortString<60> ForwardListScratch[3];
extern store::Lines<24, 10> ExtraLineScratch;
static_assert(sizeof(ForwardListScratch) == 183);

// Switch bytes (0 No, 1 Yes), one per bit of the dialog kind's Stored table (store/flags.h):
// AttributeSwitch[i] stands for AttributeBits[i], ManagementSwitch[i] for ManagementBits[i],
// TicSwitch[i] for TicBits[i]. Both TIC lists are bound to the same eight bytes.
extern std::uint8_t AttributeSwitch[4];
extern std::uint8_t ManagementSwitch[5];
extern std::uint8_t TicSwitch[8];

// Builds the eleven lists, once, at start-up (after the menu tree).
void BuildRecordForms();

}  // namespace ruvo::editor
