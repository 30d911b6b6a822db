// Key decoding through a real ncurses screen: raw terminal byte sequences typed into a
// pseudo-terminal come out of ReadKey as DOS key bytes, for each terminal type we support.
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
    {"\r", Typed(13)},          {"\n", Typed(13)},          {"\x7f", Typed(8)},
    {"\b", Typed(8)},           {"\t", Typed(9)},           {"a", Typed('a')},
    {"\x01", Typed(1)},         {"\x1b" "x", std::nullopt}, {"\x1b[99~", std::nullopt},
    {"\x1b[1;5A", std::nullopt}, {"\xc3\xa9", Typed(0x82)}, {"\xe2\x82\xac", std::nullopt},
    {"\xe2\x96\x91", Typed(0xB0)},
    {"\x1b[A", Extended(scan::Up)},    {"\x1b[B", Extended(scan::Down)},
    {"\x1b[C", Extended(scan::Right)}, {"\x1b[D", Extended(scan::Left)},
    {"\x1bOA", Extended(scan::Up)},    {"\x1bOB", Extended(scan::Down)},
    {"\x1bOC", Extended(scan::Right)}, {"\x1bOD", Extended(scan::Left)},
    {"\x1b[H", Extended(scan::Home)},  {"\x1b[F", Extended(scan::End)},
    {"\x1bOH", Extended(scan::Home)},  {"\x1bOF", Extended(scan::End)},
    {"\x1b[1~", Extended(scan::Home)}, {"\x1b[4~", Extended(scan::End)},
    {"\x1b[7~", Extended(scan::Home)}, {"\x1b[8~", Extended(scan::End)},
    {"\x1b[2~", Extended(scan::Ins)},  {"\x1b[3~", Extended(scan::Del)},
    {"\x1b[5~", Extended(scan::PgUp)}, {"\x1b[6~", Extended(scan::PgDn)},
    {"\x1bOP", Extended(0x3B)},        {"\x1bOQ", Extended(0x3C)},
    {"\x1bOR", Extended(0x3D)},        {"\x1bOS", Extended(0x3E)},
    {"\x1b[11~", Extended(0x3B)},      {"\x1b[12~", Extended(0x3C)},
    {"\x1b[13~", Extended(0x3D)},      {"\x1b[14~", Extended(0x3E)},
    {"\x1b[15~", Extended(0x3F)},      {"\x1b[17~", Extended(0x40)},
    {"\x1b[18~", Extended(0x41)},      {"\x1b[19~", Extended(0x42)},
    {"\x1b[20~", Extended(0x43)},      {"\x1b[21~", Extended(0x44)},
    {"\x1b[[A", Extended(0x3B)},       {"\x1b[[B", Extended(0x3C)},
    {"\x1b[[C", Extended(0x3D)},       {"\x1b[[D", Extended(0x3E)},
    {"\x1b[[E", Extended(0x3F)},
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
        Key first = terminal->ReadKey();
        if (c.Expected) {
            EXPECT_EQ(first, *c.Expected) << type << ": " << Describe(c.Bytes);
            if (first == Sentinel) continue;
            first = terminal->ReadKey();
        }
        EXPECT_EQ(first, Sentinel) << type << ": after " << Describe(c.Bytes);
    }
    // Escape alone is a key once the escape delay has passed.
    pty.Type("\x1b");
    EXPECT_EQ(terminal->ReadKey(), Typed(27)) << type;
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
        {"kcuu1", Extended(scan::Up)},  {"kcud1", Extended(scan::Down)}, {"kcub1", Extended(scan::Left)},
        {"kcuf1", Extended(scan::Right)}, {"khome", Extended(scan::Home)}, {"kend", Extended(scan::End)},
        {"kich1", Extended(scan::Ins)}, {"kdch1", Extended(scan::Del)},  {"kpp", Extended(scan::PgUp)},
        {"knp", Extended(scan::PgDn)},  {"kf1", Extended(0x3B)},         {"kf4", Extended(0x3E)},
        {"kf5", Extended(0x3F)},        {"kf10", Extended(0x44)},        {"kbs", Typed(8)},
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
            Key first = terminal->ReadKey();
            EXPECT_EQ(first, expected) << type << ": " << Describe(bytes);
            if (first != Sentinel) {
                EXPECT_EQ(terminal->ReadKey(), Sentinel) << type << ": after " << Describe(bytes);
            }
        }
    }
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
