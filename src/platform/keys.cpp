#include "platform/keys.h"

#include <curses.h>

#include "platform/codepage.h"

namespace ruvo::platform {

namespace {

constexpr Input Plain(std::uint8_t c) { return Input{InputKind::Key, Typed(c)}; }
constexpr Input Ext(Key k) { return Input{InputKind::Key, k}; }

struct Binding {
    const char* Sequence;
    int Code;
};

// Sequences that terminals send in one mode or the other (normal and application cursor keys,
// the VT220 editing keys, the function keys of the Linux console and rxvt), for entries that
// name only one form.
const Binding Extra[] = {
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},  {"\033[F", KEY_END},    {"\033OH", KEY_HOME},   {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},   {"\033[7~", KEY_HOME},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},  {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033OM", KEY_ENTER},
};

}  // namespace

Input DecodeChar(char32_t c) {
    switch (c) {
        case 3: return Input{InputKind::Break, {}};
        case 26: return Input{InputKind::Suspend, {}};
        case 12: return Input{InputKind::Redraw, {}};
        case 27: return Input{InputKind::Escape, {}};
        case '\r': case '\n': return Ext(key::Enter);
        case 127: case 8: return Ext(key::Backspace);
        case 0: return Input{};  // NUL (Ctrl-Space) has no key of its own
        default: break;
    }
    if (c < 0x20) return Plain(static_cast<std::uint8_t>(c));  // other control characters are typed
    if (auto byte = UnicodeToCp437(c)) return Plain(*byte);
    return Input{};
}

Input DecodeKeyCode(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return Ext(FunctionKey(code - KEY_F(1) + 1));
    switch (code) {
        // PuTTY's entry names its normal-mode arrows ESC [ A and ESC [ B "scroll" keys.
        case KEY_UP: case KEY_SR: return Ext(key::Up);
        case KEY_DOWN: case KEY_SF: return Ext(key::Down);
        case KEY_LEFT: return Ext(key::Left);
        case KEY_RIGHT: return Ext(key::Right);
        case KEY_HOME: case KEY_A1: case KEY_FIND: return Ext(key::Home);
        case KEY_END: case KEY_C1: case KEY_SELECT: return Ext(key::End);
        case KEY_IC: return Ext(key::Ins);
        case KEY_DC: return Ext(key::Del);
        case KEY_PPAGE: case KEY_A3: return Ext(key::PgUp);
        case KEY_NPAGE: case KEY_C3: return Ext(key::PgDn);
        case KEY_ENTER: return Ext(key::Enter);
        case KEY_BACKSPACE: return Ext(key::Backspace);
        default: return Input{};  // KEY_RESIZE, modified keys, mouse, anything else
    }
}

void DefineMissingKeys() {
    for (const Binding& b : Extra)
        if (key_defined(b.Sequence) == 0) define_key(b.Sequence, b.Code);
}

}  // namespace ruvo::platform
