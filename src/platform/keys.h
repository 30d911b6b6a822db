// Key decoding: what the characters read from the terminal mean to the program. A terminal sends
// a key as one character or as a sequence (ESC [ A); the key table of its terminfo entry, with the
// common sequences that entries lack, says which sequence is which key, and the decoder turns the
// characters into inputs. The decoder is told the time, so it is tested without a terminal and
// without sleeping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace ruvo::platform {

enum class InputKind {
    Key,      // a key: Value
    None,     // nothing the program knows (a sequence of a key it has no use for, an Alt+key, a
              // character that code page 437 lacks, NUL): it wakes no key wait
    Break,    // Ctrl-C
    Suspend,  // Ctrl-Z
    Redraw,   // Ctrl-L
    Escape,   // ESC: the Escape key, or the start of a sequence (DecodeChar only)
    Mouse,    // a mouse report: Pointer, at the terminal's cell (1-based)
};

struct Input {
    InputKind Kind = InputKind::None;
    Key Value{};
    Mouse Pointer{};
    bool operator==(const Input&) const = default;
};

// A typed character as the locale decoded it (a Unicode code point).
Input DecodeChar(char32_t c);

// One entry of a key table: the characters a key sends and what they mean (Input{} for a key the
// program has no use for: its sequence is swallowed whole).
struct KeySequence {
    std::u32string Chars;
    Input Meaning;
};
using KeyTable = std::vector<KeySequence>;

// The key table of the terminfo entry in use: the entry's key strings, then the common sequences
// of xterm and its kin, tmux and screen, the Linux console, rxvt and PuTTY that it lacks. A
// sequence that equals or overlaps one of the entry's is left out: the entry wins.
KeyTable TerminfoKeyTable();
// The same for a terminal type, read from terminfo while no terminal is open; empty when terminfo
// does not know the type.
KeyTable KeyTableFor(const std::string& type);
// The common sequences alone, as for an entry that names no key (the headless terminal's).
KeyTable CommonKeyTable();

// Characters in, inputs out. Characters that may begin a longer sequence of the table are held
// until it is complete or escapeMs pass without another one; then what is held is taken as far
// as it goes: ESC alone is the Escape key, and a sequence that is no key (ESC [ ... final, ESC O x,
// ESC x for Alt+x) is swallowed whole. Mouse reports come in both forms terminals send: the SGR
// form ESC [ < b ; x ; y M (m for a release) and the older ESC [ M b x y, three characters of
// 32 + the value each. Reports of movement and of the other buttons and wheels mean nothing.
class KeyDecoder {
public:
    KeyDecoder(KeyTable table, int escapeMs);

    // A character read at nowMs.
    void Put(char32_t c, std::uint64_t nowMs);
    // The next input that the characters so far make, if any.
    std::optional<Input> Next(std::uint64_t nowMs);
    // How long to wait for the next character before Next takes what is held; -1 when nothing is.
    int WaitMs(std::uint64_t nowMs) const;

private:
    std::optional<Input> Unknown(bool timedOut);
    std::optional<Input> OlderMouse(bool timedOut);

    KeyTable table_;
    std::u32string firstChars_;  // the characters a sequence of the table can begin with
    int escapeMs_;
    std::u32string held_;
    std::uint64_t lastMs_ = 0;
};

}  // namespace ruvo::platform
