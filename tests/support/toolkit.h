// The text UI toolkit put back as at start-up, so that no test sees what another left: no saved
// screens, a blank page, the console's cursor and colours, the palette of the current terminal.
#pragma once

#include "platform/page.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::test {

inline void ResetToolkit() {
    while (tui::ScreenDepth() > 0) tui::PopScreen();
    platform::Video() = platform::Page{};
    tui::ResetConsole();
    tui::SetPalette();
}

}  // namespace ruvo::test
