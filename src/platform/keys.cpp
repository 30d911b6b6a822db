#include "platform/keys.h"

#include <curses.h>
#include <term.h>
#undef lines
#undef columns

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "runtime/codepage.h"

namespace ruvo::platform {

namespace {

constexpr char32_t Esc = 0x1B;

constexpr Input Plain(std::uint8_t c) { return Input{InputKind::Key, Typed(c)}; }
constexpr Input Named(Key k) { return Input{InputKind::Key, k}; }

// The terminfo key capabilities the program has a use for. PuTTY's entry names its normal-mode
// arrows ESC [ A and ESC [ B "scroll" keys (kri, kind); the keypad's corners and the old find and
// select keys stand for Home, End, PgUp and PgDn.
struct CapabilityKey {
    const char* Name;
    Key Value;
};
const CapabilityKey Capabilities[] = {
    {"kcuu1", key::Up},   {"kri", key::Up},      {"kcud1", key::Down}, {"kind", key::Down},
    {"kcub1", key::Left}, {"kcuf1", key::Right}, {"khome", key::Home}, {"ka1", key::Home},
    {"kfnd", key::Home},  {"kend", key::End},    {"kc1", key::End},    {"kslt", key::End},
    {"kich1", key::Ins},  {"kdch1", key::Del},   {"kpp", key::PgUp},   {"ka3", key::PgUp},
    {"knp", key::PgDn},   {"kc3", key::PgDn},    {"kent", key::Enter}, {"kbs", key::Backspace},
    {"kf1", key::F1},     {"kf2", key::F2},      {"kf3", key::F3},     {"kf4", key::F4},
    {"kf5", key::F5},     {"kf6", key::F6},      {"kf7", key::F7},     {"kf8", key::F8},
    {"kf9", key::F9},     {"kf10", key::F10},
};

// Sequences that terminals send in one mode or the other (normal and application cursor keys,
// the VT220 editing keys, the function keys of the Linux console and rxvt), for entries that
// name only one form.
struct Extra {
    const char* Sequence;
    Key Value;
};
const Extra Extras[] = {
    {"\033[A", key::Up},     {"\033[B", key::Down},   {"\033[C", key::Right},  {"\033[D", key::Left},
    {"\033OA", key::Up},     {"\033OB", key::Down},   {"\033OC", key::Right},  {"\033OD", key::Left},
    {"\033[H", key::Home},   {"\033[F", key::End},    {"\033OH", key::Home},   {"\033OF", key::End},
    {"\033[1~", key::Home},  {"\033[4~", key::End},   {"\033[7~", key::Home},  {"\033[8~", key::End},
    {"\033[2~", key::Ins},   {"\033[3~", key::Del},   {"\033[5~", key::PgUp},  {"\033[6~", key::PgDn},
    {"\033OP", key::F1},     {"\033OQ", key::F2},     {"\033OR", key::F3},     {"\033OS", key::F4},
    {"\033[11~", key::F1},   {"\033[12~", key::F2},   {"\033[13~", key::F3},   {"\033[14~", key::F4},
    {"\033[15~", key::F5},   {"\033[17~", key::F6},   {"\033[18~", key::F7},   {"\033[19~", key::F8},
    {"\033[20~", key::F9},   {"\033[21~", key::F10},
    {"\033[[A", key::F1},    {"\033[[B", key::F2},    {"\033[[C", key::F3},    {"\033[[D", key::F4},
    {"\033[[E", key::F5},
    {"\033OM", key::Enter},
};

std::u32string Widen(std::string_view s) {
    std::u32string out;
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

bool StartsWith(const std::u32string& s, const std::u32string& prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

// One string capability of the entry in use, or nothing.
std::optional<std::string> Capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (!s || s == reinterpret_cast<const char*>(-1) || !*s) return std::nullopt;
    return std::string(s);
}

// What the button code of a mouse report says: the low two bits the button (3 a release in the
// older form, which does not tell which), 4, 8 and 16 Shift, Meta and Control held, 32 a
// movement, 64 the wheel (64 up, 65 down, 66 and 67 sideways), 128 the buttons beyond the third.
// Nothing for the reports the program has no use for; Shift and the others change nothing.
std::optional<MouseButton> ButtonOf(std::uint32_t code, bool released) {
    if (code & (32 | 128)) return std::nullopt;
    const std::uint32_t button = code & 3;
    if (code & 64) {
        if (released) return std::nullopt;
        if (button > 1) return std::nullopt;
        return button == 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
    }
    if (released || button == 3) return MouseButton::Release;
    return static_cast<MouseButton>(static_cast<int>(MouseButton::Left) + static_cast<int>(button));
}

Input MouseInput(std::uint32_t code, bool released, int column, int row) {
    std::optional<MouseButton> button = ButtonOf(code, released);
    if (!button || column < 1 || row < 1) return Input{};
    return Input{InputKind::Mouse, {}, Mouse{column, row, *button}};
}

// The SGR form's "<b;x;y" between ESC [ and the final M or m: three decimal numbers, each kept
// below a bound so that no report can overflow one.
std::optional<std::array<std::uint32_t, 3>> SgrNumbers(std::u32string_view text) {
    std::array<std::uint32_t, 3> numbers{};
    std::size_t n = 0;
    bool digits = false;
    for (char32_t c : text) {
        if (c >= U'0' && c <= U'9') {
            numbers[n] = std::min<std::uint32_t>(numbers[n] * 10 + static_cast<std::uint32_t>(c - U'0'), 100000);
            digits = true;
        } else if (c == U';' && digits && n < 2) {
            ++n;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    if (n != 2 || !digits) return std::nullopt;
    return numbers;
}

void AddUnlessPresent(KeyTable& table, std::u32string chars, Input meaning) {
    for (const KeySequence& entry : table)
        if (entry.Chars == chars) return;  // the first binding of a string wins
    table.push_back({std::move(chars), meaning});
}

}  // namespace

Input DecodeChar(char32_t c) {
    switch (c) {
        case 3: return Input{InputKind::Break, {}};
        case 26: return Input{InputKind::Suspend, {}};
        case 12: return Input{InputKind::Redraw, {}};
        case 27: return Input{InputKind::Escape, {}};
        case '\r': case '\n': return Named(key::Enter);
        case 127: case 8: return Named(key::Backspace);
        case 0: return Input{};  // NUL (Ctrl-Space) has no key of its own
        default: break;
    }
    if (c < 0x20) return Plain(static_cast<std::uint8_t>(c));  // other control characters are typed
    if (auto byte = runtime::UnicodeToCp437(c)) return Plain(*byte);
    return Input{};
}

KeyTable TerminfoKeyTable() {
    KeyTable table;
    if (!cur_term) return table;
    // The keys we know first, so that their meaning wins over another capability of the same
    // string.
    for (const CapabilityKey& k : Capabilities)
        if (auto s = Capability(k.Name)) AddUnlessPresent(table, Widen(*s), Named(k.Value));
    // Every other key of the entry, standard and extended (kUP5, kDN6, ...), means nothing here
    // but is swallowed whole. The mouse's prefix is left out: the decoder reads its reports.
    std::vector<std::string> names;
    for (int i = 0; strnames[i]; ++i) names.emplace_back(strnames[i]);
    const TERMTYPE& type = cur_term->type;
    for (unsigned i = 0; i < type.ext_Strings; ++i)
        names.emplace_back(type.ext_Names[type.ext_Booleans + type.ext_Numbers + i]);
    for (const std::string& name : names) {
        if (name.empty() || name[0] != 'k' || name == "kmous") continue;
        if (auto s = Capability(name.c_str())) AddUnlessPresent(table, Widen(*s), Input{});
    }
    const std::size_t fromEntry = table.size();
    for (const Extra& extra : Extras) {
        const std::u32string chars = Widen(extra.Sequence);
        bool overlaps = false;
        for (std::size_t i = 0; i < fromEntry && !overlaps; ++i)
            overlaps = StartsWith(table[i].Chars, chars) || StartsWith(chars, table[i].Chars);
        if (!overlaps) table.push_back({chars, Named(extra.Value)});
    }
    return table;
}

KeyTable CommonKeyTable() {
    KeyTable table;
    for (const Extra& extra : Extras) table.push_back({Widen(extra.Sequence), Named(extra.Value)});
    return table;
}

KeyTable KeyTableFor(const std::string& type) {
    int status = 0;
    TERMINAL* before = cur_term;
    if (setupterm(type.c_str(), -1, &status) != OK) {
        set_curterm(before);
        return {};
    }
    KeyTable table = TerminfoKeyTable();
    del_curterm(cur_term);
    set_curterm(before);
    return table;
}

KeyDecoder::KeyDecoder(KeyTable table, int escapeMs) : table_(std::move(table)), escapeMs_(escapeMs) {
    for (const KeySequence& entry : table_)
        if (!entry.Chars.empty() && firstChars_.find(entry.Chars[0]) == std::u32string::npos)
            firstChars_.push_back(entry.Chars[0]);
}

void KeyDecoder::Put(char32_t c, std::uint64_t nowMs) {
    held_.push_back(c);
    lastMs_ = nowMs;
}

std::optional<Input> KeyDecoder::Next(std::uint64_t nowMs) {
    if (held_.empty()) return std::nullopt;
    if (held_[0] != Esc && firstChars_.find(held_[0]) == std::u32string::npos) {
        // What is typed, the common case: no sequence begins with it.
        const char32_t c = held_[0];
        held_.erase(0, 1);
        return DecodeChar(c);
    }
    const bool timedOut = nowMs >= lastMs_ + static_cast<std::uint64_t>(std::max(escapeMs_, 0));
    // The longest entry that what is held begins with, and whether what is held could still grow
    // into a longer entry.
    const KeySequence* match = nullptr;
    bool longer = false;
    for (const KeySequence& entry : table_) {
        if (entry.Chars.size() > held_.size()) {
            longer = longer || StartsWith(entry.Chars, held_);
        } else if (StartsWith(held_, entry.Chars) && (!match || entry.Chars.size() > match->Chars.size())) {
            match = &entry;
        }
    }
    if (longer && !timedOut) return std::nullopt;
    if (match) {
        Input meaning = match->Meaning;
        held_.erase(0, match->Chars.size());
        return meaning;
    }
    if (held_[0] == Esc) return Unknown(timedOut);
    const char32_t c = held_[0];
    held_.erase(0, 1);
    return DecodeChar(c);
}

// ESC and what follows it, matching no entry.
std::optional<Input> KeyDecoder::Unknown(bool timedOut) {
    if (held_.size() == 1) {
        if (!timedOut) return std::nullopt;
        held_.clear();
        return Named(key::Escape);
    }
    std::size_t end = 2;  // ESC x: an Alt+key
    if (held_[1] == U'[') {
        if (held_.size() > 2 && held_[2] == U'M') return OlderMouse(timedOut);
        // A control sequence: parameters and intermediates up to the final byte, at most 32.
        const std::size_t limit = std::min<std::size_t>(held_.size(), 2 + 32);
        bool complete = false;
        for (end = 2; end < limit && !complete; ++end) complete = held_[end] >= 0x40 && held_[end] <= 0x7E;
        if (!complete && end < 2 + 32 && !timedOut) return std::nullopt;
        const char32_t final = held_[end - 1];
        if (complete && held_[2] == U'<' && (final == U'M' || final == U'm')) {
            const auto numbers = SgrNumbers(std::u32string_view(held_).substr(3, end - 4));
            held_.erase(0, end);
            if (!numbers) return Input{};
            return MouseInput((*numbers)[0], final == U'm', static_cast<int>((*numbers)[1]),
                              static_cast<int>((*numbers)[2]));
        }
    } else if (held_[1] == U'O') {
        if (held_.size() < 3 && !timedOut) return std::nullopt;
        end = std::min<std::size_t>(held_.size(), 3);
    }
    held_.erase(0, end);
    return Input{};
}

// ESC [ M and three characters: the button and the cell, each 32 more than its value.
std::optional<Input> KeyDecoder::OlderMouse(bool timedOut) {
    if (held_.size() < 6) {
        if (!timedOut) return std::nullopt;
        held_.clear();  // cut short: nothing can be made of it
        return Input{};
    }
    const char32_t code = held_[3], column = held_[4], row = held_[5];
    held_.erase(0, 6);
    if (code < 32 || column < 32 || row < 32) return Input{};
    return MouseInput(code - 32, false, static_cast<int>(column - 32), static_cast<int>(row - 32));
}

int KeyDecoder::WaitMs(std::uint64_t nowMs) const {
    if (held_.empty()) return -1;
    const std::uint64_t due = lastMs_ + static_cast<std::uint64_t>(std::max(escapeMs_, 0));
    return nowMs >= due ? 0 : static_cast<int>(due - nowMs);
}

}  // namespace ruvo::platform
