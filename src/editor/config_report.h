// RUVOCFG.TXT: the settings menu by menu, taken from the menus' tables and the record they are
// bound to, so it shows what is in memory, saved or not.
#pragma once

#include <string>
#include <string_view>

#include "editor/report_file.h"
#include "store/global_config.h"
#include "tui/form.h"

namespace ruvo::editor {

constexpr std::string_view ConfigReportName = "RUVOCFG.TXT";

// The title line, an empty line, one line per row, an empty line.
void WriteMenuSection(ReportText& report, const tui::Rows& rows, std::string_view title);
// The thirteen sections of c, in the encoding given.
std::string ConfigReport(store::GlobalConfig& c, ReportEncoding encoding);
// Writes RUVOCFG.TXT in the current directory (F10 in the main menu), in the encoding of the locale.
void WriteConfigReport(tui::Console& con, store::GlobalConfig& c);

}  // namespace ruvo::editor
