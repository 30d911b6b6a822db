// The four list reports, ECHOFEED.TXT, FILEFEED.TXT, NODELINK.TXT and PROTAREA.TXT: a title line,
// an empty line, and one block per record in list order, written to the current directory.
// Passwords are never written: a set one shows as eight asterisks.
#pragma once

#include <string>

#include "store/list_file.h"
#include "store/records.h"
#include "tui/console.h"

namespace ruvo::editor {

// A level as reports and browse lines show it: the unsigned value of its 16 bits.
std::string LevelText(const store::Int16LE& level);

// The contents of each report, from the first node along the next links, as DOS text.
std::string EchoFeedReport(const store::RecordNode<store::EchoFeed>* first);
std::string FileFeedReport(const store::RecordNode<store::FileFeed>* first);
std::string NodelinkReport(const store::RecordNode<store::Nodelink>* first);
std::string ProtectedAreaReport(const store::RecordNode<store::ProtectedArea>* first);

// Writes the report file (the list editors' F4).
void WriteEchoFeedReport(tui::Console& con, const store::RecordNode<store::EchoFeed>* first);
void WriteFileFeedReport(tui::Console& con, const store::RecordNode<store::FileFeed>* first);
void WriteNodelinkReport(tui::Console& con, const store::RecordNode<store::Nodelink>* first);
void WriteProtectedAreaReport(tui::Console& con, const store::RecordNode<store::ProtectedArea>* first);

}  // namespace ruvo::editor
