// Key decoding: what a character or a function key code read from the terminal means to the
// program. ncurses turns the terminal's escape sequences into key codes (with terminfo and the
// sequences added here); this file turns those and the typed characters into keys.
#pragma once

#include "platform/terminal.h"

namespace ruvo::platform {

enum class InputKind {
    Key,      // a key: Value
    None,     // nothing the program knows (an unknown key code, a character that code page 437
              // lacks, NUL): it wakes no key wait
    Break,    // Ctrl-C
    Suspend,  // Ctrl-Z
    Redraw,   // Ctrl-L
    Escape,   // ESC: the Escape key, or the start of an Alt+key or of an unknown sequence
};

struct Input {
    InputKind Kind = InputKind::None;
    Key Value{};
    bool operator==(const Input&) const = default;
};

// A typed character as the locale decoded it (a Unicode code point).
Input DecodeChar(char32_t c);
// A function key code of ncurses (KEY_UP, KEY_F(1), ...).
Input DecodeKeyCode(int code);

// Binds, in the current ncurses screen, the common sequences of xterm and its kin, tmux and
// screen, the Linux console, rxvt and PuTTY that a terminfo entry may lack. A sequence the entry
// already binds (or that would clash with one of its bindings) is left alone.
void DefineMissingKeys();

}  // namespace ruvo::platform
