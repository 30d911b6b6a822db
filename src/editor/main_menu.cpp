#include "editor/main_menu.h"

#include "editor/config_report.h"
#include "editor/menu_tree.h"
#include "store/config_lock.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

const tui::KeysHelp MainMenuKeys{"Main menu keys",
                                 {
                                     {"Up, Down", "move the bar"},
                                     {"Enter", "open the menu under the bar"},
                                     {"A letter", "the bar to the next entry that begins with it"},
                                     {"F10, D", "write the settings report RUVOCFG.TXT"},
                                     {"Esc", "end the program (asks to save changed settings)"},
                                     {"Ctrl-L", "redraw the screen"},
                                     {"Ctrl-Z", "suspend the program"},
                                     {"Ctrl-C", "end at once, saving nothing"},
                                     {"Mouse", "click a row: the bar goes there; click it again: open it"},
                                     {"", "wheel: move the bar"},
                                 }};

}  // namespace

bool MainMenu(tui::Console& con, store::GlobalConfig& c, const std::string& configDir, const std::string& lockNote) {
    // F10 writes the report; a typed capital D stands in for it on terminals that keep F10 for
    // themselves.
    const platform::KeySet exportKeys{platform::key::F10, platform::Typed('D')};
    const tui::Rows rows = MainRows(con, c, configDir);
    bool changed = false;
    int selection = 1;
    bool framed = true;
    // Without the configuration lock the top line says so for as long as the menu shows.
    tui::StatusLine(con, lockNote.empty() ? std::string("F10=Report") : "F10=Report   " + lockNote);
    for (;;) {
        const tui::FormResult result = tui::RunForm(
            con, 3, 4, "Main", rows, selection, framed,
            {.List = {.ExitKeys = exportKeys, .Help = &MainMenuKeys, .Mouse = {.OutsideCloses = false}}});
        changed = changed || result.Changed;
        if (!exportKeys.Contains(result.Key)) return changed;  // Escape
        WriteConfigReport(con, c);
        framed = false;
        selection = 1;  // the bar starts again on "Global"
    }
}

}  // namespace ruvo::editor
