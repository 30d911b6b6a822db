// Key decoding through a real ncurses screen: raw terminal byte sequences typed into a
// pseudo-terminal come out of ReadEvent as keys, for each terminal type we support.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <vector>

#include "platform/curses_terminal.h"
#include "platform/keys.h"
#include "pty_support.h"

namespace ruvo::platform {
namespace {

using testing::KnownTerminal;
using testing::OutputDrain;
using testing::Pty;
using testing::ScopedEnv;
using testing::ScopedLocale;

constexpr Key Sentinel = Typed('z');

struct KeyCase {
    const char* Bytes;
    std::optional<Key> Expected;  // nullopt: not a key, wakes nothing
};

// What every supported terminal sends, in normal and application cursor mode, with the
// editing keys of the VT220, xterm, the Linux console and rxvt.
const std::vector<KeyCase> Common = {
    {"\r", key::Enter},          {"\n", key::Enter},          {"\x7f", key::Backspace},
    {"\b", key::Backspace},           {"\t", Typed(9)},           {"a", Typed('a')},
    {"\x01", Typed(1)},         {"\x1b" "x", std::nullopt}, {"\x1b[99~", std::nullopt},
    {"\x1b[1;5A", std::nullopt}, {"\xc3\xa9", Typed(0x82)}, {"\xe2\x82\xac", std::nullopt},
    {"\xe2\x96\x91", Typed(0xB0)},
    {"\x1b[A", key::Up},    {"\x1b[B", key::Down},
    {"\x1b[C", key::Right}, {"\x1b[D", key::Left},
    {"\x1bOA", key::Up},    {"\x1bOB", key::Down},
    {"\x1bOC", key::Right}, {"\x1bOD", key::Left},
    {"\x1b[H", key::Home},  {"\x1b[F", key::End},
    {"\x1bOH", key::Home},  {"\x1bOF", key::End},
    {"\x1b[1~", key::Home}, {"\x1b[4~", key::End},
    {"\x1b[7~", key::Home}, {"\x1b[8~", key::End},
    {"\x1b[2~", key::Ins},  {"\x1b[3~", key::Del},
    {"\x1b[5~", key::PgUp}, {"\x1b[6~", key::PgDn},
    {"\x1bOP", key::F1},        {"\x1bOQ", key::F2},
    {"\x1bOR", key::F3},        {"\x1bOS", key::F4},
    {"\x1b[11~", key::F1},      {"\x1b[12~", key::F2},
    {"\x1b[13~", key::F3},      {"\x1b[14~", key::F4},
    {"\x1b[15~", key::F5},      {"\x1b[17~", key::F6},
    {"\x1b[18~", key::F7},      {"\x1b[19~", key::F8},
    {"\x1b[20~", key::F9},      {"\x1b[21~", key::F10},
    {"\x1b[[A", key::F1},       {"\x1b[[B", key::F2},
    {"\x1b[[C", key::F3},       {"\x1b[[D", key::F4},
    {"\x1b[[E", key::F5},
};

// Sequences that an entry binds to keys outside the table, where the entry wins: rxvt sends
// ESC O A-D for Ctrl+Shift with an arrow, PuTTY ESC O P-S for NumLock / * - of the keypad.
const std::pair<const char*, const char*> NotKeysIn[] = {
    {"rxvt", "\x1bOA"},  {"rxvt", "\x1bOB"},  {"rxvt", "\x1bOC"},  {"rxvt", "\x1bOD"},
    {"putty", "\x1bOP"}, {"putty", "\x1bOQ"}, {"putty", "\x1bOR"}, {"putty", "\x1bOS"},
};

std::string Describe(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u == 0x1B) {
            out += "\\e";
        } else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

class KeyDecoding : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyDecoding, SequencesBecomeDosKeys) {
    const char* type = GetParam();
    if (!KnownTerminal(type)) GTEST_SKIP() << "no terminfo entry for " << type;
    alarm(60);  // a key that never comes fails the test instead of hanging it
    ScopedEnv escDelay("ESCDELAY", nullptr);
    ScopedLocale locale("C.UTF-8");
    Pty pty;
    ASSERT_GE(pty.Master, 0);
    OutputDrain drain(pty.Master);
    std::string error;
    auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, type}, error);
    ASSERT_TRUE(terminal) << error;

    for (KeyCase c : Common) {
        for (const auto& [entry, bytes] : NotKeysIn)
            if (std::string_view(entry) == type && std::string_view(bytes) == c.Bytes) c.Expected.reset();
        // A plain key after each sequence shows that nothing more and nothing less came of it.
        std::string typed = c.Bytes;
        typed.push_back('z');
        pty.Type(typed);
        Key first = testing::NextKey(*terminal);
        if (c.Expected) {
            EXPECT_EQ(first, *c.Expected) << type << ": " << Describe(c.Bytes);
            if (first == Sentinel) continue;
            first = testing::NextKey(*terminal);
        }
        EXPECT_EQ(first, Sentinel) << type << ": after " << Describe(c.Bytes);
    }
    // Escape alone is a key once the escape delay has passed.
    pty.Type("\x1b");
    EXPECT_EQ(testing::NextKey(*terminal), key::Escape) << type;
    alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoding,
                         ::testing::Values("xterm", "xterm-256color", "screen", "tmux-256color", "linux",
                                           "rxvt", "rxvt-unicode", "putty"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// The keys of the entries themselves, in the mode the backend puts the keypad in.
TEST(KeyDecoding, TerminfoKeysOfEachEntry) {
    struct EntryKey {
        const char* Capability;
        Key Expected;
    };
    const EntryKey keys[] = {
        {"kcuu1", key::Up},  {"kcud1", key::Down}, {"kcub1", key::Left},
        {"kcuf1", key::Right}, {"khome", key::Home}, {"kend", key::End},
        {"kich1", key::Ins}, {"kdch1", key::Del},  {"kpp", key::PgUp},
        {"knp", key::PgDn},  {"kf1", key::F1},         {"kf4", key::F4},
        {"kf5", key::F5},        {"kf10", key::F10},        {"kbs", key::Backspace},
    };
    alarm(60);
    ScopedLocale locale("C.UTF-8");
    for (const char* type : {"xterm", "xterm-256color", "screen", "tmux-256color", "linux", "rxvt",
                             "rxvt-unicode", "putty"}) {
        if (!KnownTerminal(type)) continue;
        // Read the entry's strings before the backend takes the terminfo state over.
        std::vector<std::pair<std::string, Key>> sequences;
        int status = 0;
        setupterm(type, -1, &status);
        for (const EntryKey& k : keys) {
            char* s = tigetstr(const_cast<char*>(k.Capability));
            if (s && s != reinterpret_cast<char*>(-1)) sequences.emplace_back(s, k.Expected);
        }
        del_curterm(cur_term);

        Pty pty;
        OutputDrain drain(pty.Master);
        std::string error;
        auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, type}, error);
        ASSERT_TRUE(terminal) << error;
        for (const auto& [bytes, expected] : sequences) {
            std::string typed = bytes;
            typed.push_back('z');
            pty.Type(typed);
            Key first = testing::NextKey(*terminal);
            EXPECT_EQ(first, expected) << type << ": " << Describe(bytes);
            if (first != Sentinel) {
                EXPECT_EQ(testing::NextKey(*terminal), Sentinel) << type << ": after " << Describe(bytes);
            }
        }
    }
    alarm(0);
}

// Mouse reports through the backend, on 24 rows where the last terminal row shows the help line:
// dropped until they are asked for, then events at the page cell.
TEST(KeyDecoding, MouseReportsThroughTheBackend) {
    if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    alarm(20);
    ScopedLocale locale("C.UTF-8");
    Pty pty(80, 24);
    ASSERT_GE(pty.Master, 0);
    OutputDrain drain(pty.Master);
    std::string error;
    auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, "xterm"}, error);
    ASSERT_TRUE(terminal) << error;
    auto next = [&] {
        for (;;)
            if (Event e = terminal->ReadEvent(); e.Type != Event::Kind::Resize) return e;
    };
    pty.Type("\x1b[<0;5;5Mz");
    EXPECT_EQ(next(), Event::OfKey(Sentinel));
    terminal->ReportMouse(true);
    pty.Type("\x1b[<0;5;5M\x1b[M !8\x1b[<65;80;23Mz");
    EXPECT_EQ(next(), Event::OfMouse({5, 5, MouseButton::Left}));
    EXPECT_EQ(next(), Event::OfMouse({1, 25, MouseButton::Left}));      // terminal row 24: the help line
    EXPECT_EQ(next(), Event::OfMouse({80, 23, MouseButton::WheelDown}));
    EXPECT_EQ(next(), Event::OfKey(Sentinel));
    alarm(0);
}

TEST(KeyDecoding, CharactersOutsideTheTerminal) {
    struct CharCase {
        char32_t Char;
        Input Expected;
    };
    const CharCase cases[] = {
        {3, {InputKind::Break, {}}},        {26, {InputKind::Suspend, {}}},   {12, {InputKind::Redraw, {}}},
        {27, {InputKind::Escape, {}}},      {U'\u00E9', {InputKind::Key, Typed(0x82)}},
        {U'\u2550', {InputKind::Key, Typed(0xCD)}}, {U'\u4E2D', {}},       {0x1F, {InputKind::Key, Typed(0x1F)}},
    };
    for (const CharCase& c : cases) EXPECT_EQ(DecodeChar(c.Char), c.Expected) << static_cast<unsigned>(c.Char);
}

}  // namespace
}  // namespace ruvo::platform
