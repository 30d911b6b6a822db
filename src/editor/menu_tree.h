// The fifteen settings menus as tables over the one configuration record, one function per menu,
// one line per row. Action rows open the menus, dialogs and list editors behind them; the
// settings report reads the same tables.
#pragma once

#include "store/global_config.h"
#include "tui/form.h"

namespace ruvo::editor {

tui::Rows MainRows(tui::Console& con, store::GlobalConfig& c);       // "Main"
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
tui::Rows SecurityRows(tui::Console& con, store::GlobalConfig& c);   // "Security"
tui::Rows ManagerRows(tui::Console& con, store::GlobalConfig& c);    // "Manager"

}  // namespace ruvo::editor
