// The seam between the program and the host. The program draws into the page (page.h) and asks
// the current Terminal to show it and to read keys; the terminal backend on ncursesw and the
// headless backend for tests are the two implementations.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/page.h"

namespace ruvo::platform {

// One key as the DOS keyboard delivered it: a typed character (Char != 0), or an extended key
// (Char == 0) with its scan code (Up 0x48, Down 0x50, Home 0x47, End 0x4F, Left 0x4B,
// Right 0x4D, Del 0x53, Ins 0x52, PgUp 0x49, PgDn 0x51, F1-F10 0x3B-0x44).
struct Key {
    std::uint8_t Char = 0;
    std::uint8_t Scan = 0;
    bool operator==(const Key&) const = default;
};

namespace scan {
constexpr std::uint8_t Up = 0x48, Down = 0x50, Home = 0x47, End = 0x4F, Left = 0x4B, Right = 0x4D,
                       Del = 0x53, Ins = 0x52, PgUp = 0x49, PgDn = 0x51, F1 = 0x3B, F4 = 0x3E,
                       F10 = 0x44;
}  // namespace scan

constexpr Key Typed(std::uint8_t c) { return Key{c, 0}; }
constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }

class Terminal {
public:
    virtual ~Terminal() = default;

    // True for the colour palette; false for monochrome.
    virtual bool IsColour() const = 0;
    // Shows the page and the cursor: sends what changed since the last call.
    virtual void Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) = 0;
    // Waits for the next key, blocking without using the processor. Ctrl-C, hang-ups and a lost
    // terminal do not return: they end the program (stop.h).
    virtual Key ReadKey() = 0;
    // Waits ms milliseconds with the page showing (the title screen's pause).
    virtual void Pause(int ms) = 0;
    // Hands the terminal back as it was found (modes, cursor, normal screen). Safe to call twice.
    virtual void Restore() = 0;
};

// The terminal in use; null until one is installed.
Terminal* CurrentTerminal();
void SetCurrentTerminal(Terminal* terminal);

}  // namespace ruvo::platform
