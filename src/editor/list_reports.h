// The four list reports, ECHOFEED.TXT, FILEFEED.TXT, NODELINK.TXT and PROTAREA.TXT: a title line,
// an empty line, and one block per record in list order, written to the current directory.
// Passwords are never written: a set one shows as eight asterisks.
#pragma once

#include <string>

#include "editor/report_file.h"
#include "store/list_file.h"
#include "store/records.h"
#include "tui/console.h"

namespace ruvo::editor {

// A level as reports and browse lines show it: the unsigned value of its 16 bits.
std::string LevelText(const store::Int16LE& level);

// The contents of each report, the records in list order, in the encoding given.
std::string EchoFeedReport(const store::RecordList<store::EchoFeed>& list, ReportEncoding encoding);
std::string FileFeedReport(const store::RecordList<store::FileFeed>& list, ReportEncoding encoding);
std::string NodelinkReport(const store::RecordList<store::Nodelink>& list, ReportEncoding encoding);
std::string ProtectedAreaReport(const store::RecordList<store::ProtectedArea>& list, ReportEncoding encoding);

// Writes the report file (the list editors' F4), in the encoding of the locale.
void WriteEchoFeedReport(tui::Console& con, const store::RecordList<store::EchoFeed>& list);
void WriteFileFeedReport(tui::Console& con, const store::RecordList<store::FileFeed>& list);
void WriteNodelinkReport(tui::Console& con, const store::RecordList<store::Nodelink>& list);
void WriteProtectedAreaReport(tui::Console& con, const store::RecordList<store::ProtectedArea>& list);

}  // namespace ruvo::editor
