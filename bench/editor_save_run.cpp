// One editor save for the kill loop (bench/kill_loop.py): the editor's own code on the headless
// terminal, with the configuration directory from RUVO and the start of a real editor run (the
// lock, then the roll-back and sweep of what dead runs left). "config" runs the editor, toggles
// one setting and answers Yes to "Save changes?" (RUVO.DAT replaced); "nodelinks" opens the
// nodelinks editor, changes the first address and saves NODELINK.DAT. Just before the key that
// starts the save is read, one line "saving" goes to standard output, so that the loop can kill
// the run while it saves.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/list_editors.h"
#include "editor/startup.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace {

using namespace ruvo;
using platform::Typed;
namespace key = platform::key;

void SayWhenSaving(platform::HeadlessTerminal& terminal, void*) {
    if (terminal.KeysLeft() == 1) {
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view kind = argc == 2 ? argv[1] : "";
    if (kind != "config" && kind != "nodelinks") {
        std::fprintf(stderr, "usage: editor_save_run config|nodelinks\n");
        return 2;
    }
    const std::string configDir = store::ConfigDirFromEnvironment();
    const store::ConfigRun run = store::BeginConfigRun(configDir, stderr, false);  // held to the end
    if (!run.Proceed) return 1;
    platform::HeadlessTerminal terminal(true);
    platform::SetCurrentTerminal(&terminal);
    terminal.OnRead(SayWhenSaving, nullptr);
    tui::Console con;
    con.Terminal = &terminal;
    tui::SetPalette(con);
    if (kind == "config") {
        // Files, Check CRC switched; Escape twice; Yes to "Save changes?".
        const platform::Key down = key::Down, enter = key::Enter, esc = key::Escape;
        terminal.Press({down, down, down, enter, enter, esc, esc, enter});
        const int code = editor::RunEditor(terminal, editor::CommandLine{});
        platform::SetCurrentTerminal(nullptr);
        return code;
    }
    tui::DrawDesktop(con, "Ruvo", "kill loop");
    // The first name edited (an X after an address would make it none), Escape, Yes to "Save
    // changes?".
    terminal.Press({key::Down, key::Enter, Typed('X'), key::Enter, key::Escape, key::Enter});
    editor::EditNodelinks(con, configDir);
    platform::SetCurrentTerminal(nullptr);
    return terminal.KeysLeft() == 0 ? 0 : 1;
}
