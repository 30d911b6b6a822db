// A console of the test's own, installed for as long as the test lives, so that no test sees
// what another left: a blank page, no saved screens, the cursor and colours as at start-up.
// Fresh() starts it again within a test, with the palette of the current terminal.
#pragma once

#include "tui/console.h"
#include "tui/screen.h"

namespace ruvo::test {

class TestConsole {
public:
    void Fresh() {
        console_ = tui::Console{};
        tui::SetPalette();
    }

private:
    tui::Console console_;
    tui::ConsoleInUse inUse_{console_};
};

}  // namespace ruvo::test
