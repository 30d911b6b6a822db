// The record forms of the list editors and the lists of the flag and line dialogs, as tables
// bound to what they edit: a record, a switch byte per flag, a block of lines. The record forms'
// action rows open the dialogs on the same record.
#pragma once

#include <cstdint>

#include "store/fields.h"
#include "store/flags.h"
#include "store/records.h"
#include "tui/form.h"

namespace ruvo::editor {

tui::Rows EchoFeedRows(tui::Console& con, store::EchoFeed& e);                             // "Echo Feeds", 13 rows
tui::Rows FileFeedRows(tui::Console& con, store::FileFeed& f);                             // "File Feeds", 13 rows
tui::Rows NodelinkRows(tui::Console& con, store::Nodelink& n, store::NodelinkAkas& akas);  // "NodeLinks", 10 rows
tui::Rows ProtectedAreaRows(store::ProtectedArea& p);                   // "Protected Areas", 4 rows

// A flag dialog's switches in the order it shows them; the row of a switch is bound to
// switches[i], the byte that stands for kind.Stored[i].
tui::Rows SwitchRows(const store::FlagDialogKind& kind, std::uint8_t* switches);
// "1".."3" over a feed's forward lists; " 1".."10" over a ten-line block and over the akas.
tui::Rows ForwardListRows(store::ShortString<60> (&lists)[3]);
tui::Rows ExtraLineRows(store::Lines<24, 10>& block);
tui::Rows AkaRows(store::NodelinkAkas& akas);

}  // namespace ruvo::editor
