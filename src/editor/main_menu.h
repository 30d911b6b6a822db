// The main menu; the cascading submenus and forms behind it are the tables of menu_tree.h.
#pragma once

#include <string>

#include "store/global_config.h"
#include "tui/console.h"

namespace ruvo::editor {

// Runs until Escape in the main menu. F10 (or a typed capital D) writes RUVOCFG.TXT. True when a
// setting of c was changed. The list editors open on the files of configDir. A lockNote (a lock
// that could not be taken) stays on the top line for as long as the menu shows.
bool MainMenu(tui::Console& con, store::GlobalConfig& c, const std::string& configDir, const std::string& lockNote = {});

}  // namespace ruvo::editor
