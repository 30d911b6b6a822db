#include "platform/terminal.h"

namespace ruvo::platform {

namespace {
Terminal* current = nullptr;
}

Terminal* CurrentTerminal() { return current; }
void SetCurrentTerminal(Terminal* terminal) { current = terminal; }

}  // namespace ruvo::platform
