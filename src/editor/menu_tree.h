// The fifteen settings menus as tables over the one configuration record, one function per menu,
// one line per row. Action rows open the menus, dialogs and list editors behind them; the
// settings report reads the same tables. The rows that open a list editor keep a copy of
// configDir, the directory of its file (ending in "/").
#pragma once

#include <string>

#include "store/global_config.h"
#include "tui/form.h"

namespace ruvo::editor {

tui::Rows MainRows(tui::Console& con, store::GlobalConfig& c, const std::string& configDir);  // "Main"
tui::Rows GlobalRows(tui::Console& con, store::GlobalConfig& c);     // "Global"
tui::Rows GeneralRows(tui::Console& con, store::GlobalConfig& c);    // "General"
tui::Rows FilenamesRows(store::GlobalConfig& c);  // "Filenames"
tui::Rows TemplateRows(store::GlobalConfig& c);   // "Template"
tui::Rows LogRows(store::GlobalConfig& c);        // "Log"
tui::Rows AreasRows(tui::Console& con, store::GlobalConfig& c);      // "Areas"
tui::Rows EchomailRows(store::GlobalConfig& c);   // "Echomail"
tui::Rows FileAreaRows(store::GlobalConfig& c);   // "File"
tui::Rows MessageRows(store::GlobalConfig& c);    // "Message"
tui::Rows FilesRows(store::GlobalConfig& c);      // "Files"
tui::Rows AnnounceRows(store::GlobalConfig& c);   // "Announce"
tui::Rows GenerateRows(tui::Console& con, store::GlobalConfig& c);   // "Generate"
tui::Rows SecurityRows(tui::Console& con, store::GlobalConfig& c, const std::string& configDir);  // "Security"
tui::Rows ManagerRows(tui::Console& con, store::GlobalConfig& c, const std::string& configDir);   // "Manager"

}  // namespace ruvo::editor
