// The seam between the program and the host. The program draws into the page (page.h) and asks
// its console's Terminal to show it and to read keys; the terminal backend on ncursesw and the
// headless backend for tests are the two implementations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page.h"

namespace ruvo::platform {

// The keys that have a name. A typed character never is one of these, and Enter, Escape and
// Backspace are named keys rather than characters 13, 27 and 8.
enum class KeyName : std::uint8_t {
    None, Enter, Escape, Backspace, Up, Down, Left, Right, Home, End, Ins, Del, PgUp, PgDn,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};

// One key: a named key or a typed code page 437 character, never both. Key{} is no key at all.
class Key {
public:
    constexpr Key() = default;
    static constexpr Key Named(KeyName name) { return Key(false, name, 0); }
    static constexpr Key Character(std::uint8_t c) { return Key(true, KeyName::None, c); }

    constexpr bool IsCharacter() const { return typed_; }
    constexpr bool IsNone() const { return !typed_ && name_ == KeyName::None; }
    constexpr KeyName Name() const { return name_; }
    constexpr std::uint8_t Char() const { return char_; }
    constexpr bool operator==(const Key&) const = default;

private:
    constexpr Key(bool typed, KeyName name, std::uint8_t c) : typed_(typed), name_(name), char_(c) {}
    bool typed_ = false;
    KeyName name_ = KeyName::None;
    std::uint8_t char_ = 0;
};

constexpr Key Typed(std::uint8_t c) { return Key::Character(c); }

namespace key {
constexpr Key Enter = Key::Named(KeyName::Enter), Escape = Key::Named(KeyName::Escape),
              Backspace = Key::Named(KeyName::Backspace), Up = Key::Named(KeyName::Up),
              Down = Key::Named(KeyName::Down), Left = Key::Named(KeyName::Left),
              Right = Key::Named(KeyName::Right), Home = Key::Named(KeyName::Home),
              End = Key::Named(KeyName::End), Ins = Key::Named(KeyName::Ins), Del = Key::Named(KeyName::Del),
              PgUp = Key::Named(KeyName::PgUp), PgDn = Key::Named(KeyName::PgDn), F1 = Key::Named(KeyName::F1),
              F2 = Key::Named(KeyName::F2), F3 = Key::Named(KeyName::F3), F4 = Key::Named(KeyName::F4),
              F5 = Key::Named(KeyName::F5), F6 = Key::Named(KeyName::F6), F7 = Key::Named(KeyName::F7),
              F8 = Key::Named(KeyName::F8), F9 = Key::Named(KeyName::F9), F10 = Key::Named(KeyName::F10);
}  // namespace key

// The n-th function key, n = 1..10.
constexpr Key FunctionKey(int n) {
    return Key::Named(static_cast<KeyName>(static_cast<int>(KeyName::F1) + (n - 1)));
}

// A set of keys: the keys that end a form besides Enter and Escape.
class KeySet {
public:
    KeySet() = default;
    KeySet(std::initializer_list<Key> keys) : keys_(keys) {}
    bool Contains(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

private:
    std::vector<Key> keys_;
};

// What the mouse did: a button pressed or let go, or a turn of the wheel.
enum class MouseButton : std::uint8_t { Release, Left, Middle, Right, WheelUp, WheelDown };

// A mouse report, at the page cell under the pointer (1-based; outside the page on a larger
// terminal).
struct Mouse {
    int Column = 0, Row = 0;
    MouseButton Button = MouseButton::Release;
    bool operator==(const Mouse&) const = default;
};

// What the terminal delivers to the program.
struct Event {
    enum class Kind : std::uint8_t { Key, Resize, Mouse };
    Kind Type = Kind::Key;
    platform::Key Key{};
    platform::Mouse Mouse{};

    static Event OfKey(platform::Key k) { return Event{Kind::Key, k, {}}; }
    static Event Resized() { return Event{Kind::Resize, {}, {}}; }
    static Event OfMouse(platform::Mouse m) { return Event{Kind::Mouse, {}, m}; }
    bool operator==(const Event&) const = default;
};

// For test messages: "Enter", "F10", "'D'", "0x82".
std::string KeyText(Key k);
inline std::ostream& operator<<(std::ostream& out, Key k) { return out << KeyText(k); }

class Terminal {
public:
    virtual ~Terminal() = default;

    // True for the colour palette; false for monochrome.
    virtual bool IsColour() const = 0;
    // Shows the page and the cursor: sends what changed since the last call.
    virtual void Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) = 0;
    // Waits for the next event, blocking without using the processor. Ctrl-C, hang-ups and a lost
    // terminal do not return: they end the program (stop.h).
    virtual Event ReadEvent() = 0;
    // Waits ms milliseconds with the page showing (the title screen's pause). A key pressed
    // meanwhile ends the wait and is taken, not passed on: true then.
    virtual bool Pause(int ms) = 0;
    // Hands the terminal back as it was found (modes, cursor, normal screen). Safe to call twice.
    virtual void Restore() = 0;
    // Asks the terminal for mouse reports (on) or leaves the mouse to it (off, as at the start).
    // While on, reports are switched off at every hand-back and on again on every resume.
    virtual void ReportMouse(bool on) = 0;
};

// The terminal a run-time stop hands back (stop.h), and the crash paths with it; null until one
// is installed. Everything else is handed its terminal.
Terminal* CurrentTerminal();
void SetCurrentTerminal(Terminal* terminal);

}  // namespace ruvo::platform
