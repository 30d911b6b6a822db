/*
 * Spells keys out as text and keeps the process-wide pointer to the current terminal, which is
 * stored but never deleted here.
 */
#include "platform/terminal.h"

#include <cstddef>

namespace ruvo::platform {

namespace {
Terminal* current = nullptr;
}

std::string KeyText(Key k) {
    // Indexed by the KeyName value, so the order must match the enum's.
    static constexpr const char* Names[] = {"none", "Enter", "Escape", "Backspace", "Up", "Down", "Left",
                                            "Right", "Home", "End", "Ins", "Del", "PgUp", "PgDn", "F1", "F2",
                                            "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    if (!k.IsCharacter()) return Names[static_cast<std::size_t>(k.Name())];
    if (k.Char() >= 0x20 && k.Char() < 0x7F) return std::string("'") + static_cast<char>(k.Char()) + "'";
    static const char hex[] = "0123456789ABCDEF";
    // High four bits first: 0x82 takes hex[8], then hex[2].
    return std::string("0x") + hex[k.Char() >> 4] + hex[k.Char() & 15];
}

Terminal* CurrentTerminal() { return current; }
void SetCurrentTerminal(Terminal* terminal) { current = terminal; }

}  // namespace ruvo::platform
