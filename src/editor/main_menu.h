// The main menu and the cascading submenus and forms behind it.
#pragma once

namespace ruvo::editor {

// Runs until Escape in the main menu. F10 (or a typed capital D) writes RUVOCFG.TXT.
void MainMenu();
// The Security form, opened from the Manager submenu.
void SecurityMenu();

}  // namespace ruvo::editor
