// The four record list editors: each loads its list file whole, shows one record at a time in
// its record form, steps, adds, deletes and browses the records, opens the flag and sub-list
// dialogs on the record shown, writes its text report on F4, and on leaving writes the file back
// after "Save changes?" when the list was changed. What is edited in a list is no change of
// RUVO.DAT.
#pragma once

#include <string>
#include <string_view>

#include "store/records.h"
#include "tui/console.h"

namespace ruvo::editor {

// Each on its file in configDir (ending in "/").
void EditEchoFeeds(tui::Console& con, const std::string& configDir);       // ECHOFEED.DAT, from the Manager menu
void EditFileFeeds(tui::Console& con, const std::string& configDir);       // FILEFEED.DAT, from the Manager menu
void EditNodelinks(tui::Console& con, const std::string& configDir);       // NODELINK.DAT, from the Manager menu
void EditProtectedAreas(tui::Console& con, const std::string& configDir);  // PROTAREA.DAT, from the Security menu

// "Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Report F10=Browse Esc=Done" on the status line.
void ShowListEditorKeys(tui::Console& con);

// The forward-list column of a browse line: "@" or a blank, then the entry's file name (behind
// its last path separator, else the entry without its "@"), padded to 13.
std::string ShortForwardName(std::string_view entry);

// One line of the browse list per record (code page 437 bytes).
std::string EchoFeedBrowseLine(const store::EchoFeed& feed);
std::string FileFeedBrowseLine(const store::FileFeed& feed);
std::string NodelinkBrowseLine(const store::Nodelink& link);
std::string ProtectedAreaBrowseLine(const store::ProtectedArea& area);

}  // namespace ruvo::editor
