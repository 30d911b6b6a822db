// Each test fixture owns its console, so that no test sees what another left. Fresh puts one
// back as at start-up (a blank page, no saved screens, the cursor and colours of a new console)
// on the terminal it had, with that terminal's palette.
#pragma once

#include "tui/console.h"
#include "tui/screen.h"

namespace ruvo::test {

inline void Fresh(tui::Console& con) {
    platform::Terminal* terminal = con.Terminal;
    con = tui::Console{};
    con.Terminal = terminal;
    tui::SetPalette(con);
}

}  // namespace ruvo::test
