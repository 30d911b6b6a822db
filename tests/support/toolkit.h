// Each test fixture owns its console, so that no test sees what another left. Fresh puts one
// back as at start-up (a blank page, no saved screens, the cursor and colours of a new console)
// with the palette of the current terminal.
#pragma once

#include "tui/console.h"
#include "tui/screen.h"

namespace ruvo::test {

inline void Fresh(tui::Console& con) {
    con = tui::Console{};
    tui::SetPalette(con);
}

}  // namespace ruvo::test
