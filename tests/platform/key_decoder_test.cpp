// The key decoder without a terminal: characters as the locale decoded them, fed at given times
// into the decoder with the key table of a terminal type, and the keys that come out. The Escape
// timeout is a parameter, so nothing sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "pty_support.h"

namespace ruvo::platform {
namespace {

using testing::KnownTerminal;

constexpr int EscapeMs = 25;

// Characters arriving together at one moment.
struct Burst {
    std::uint64_t AtMs;
    std::u32string Chars;
};

// "left 12,5", "release 1,1", "wheel-up 3,4".
std::string MouseText(const Mouse& m) {
    static constexpr const char* Names[] = {"release", "left", "middle", "right", "wheel-up", "wheel-down"};
    return std::string(Names[static_cast<int>(m.Button)]) + " " + std::to_string(m.Column) + "," + std::to_string(m.Row);
}

// Everything the decoder gives for the bursts, with the time running on until nothing is held:
// keys as their text, other inputs by name.
std::vector<std::string> Decode(const std::string& type, const std::vector<Burst>& bursts) {
    KeyDecoder decoder(KeyTableFor(type), EscapeMs);
    std::vector<std::string> out;
    auto drain = [&](std::uint64_t now) {
        while (auto input = decoder.Next(now)) {
            switch (input->Kind) {
                case InputKind::Key: out.push_back(KeyText(input->Value)); break;
                case InputKind::None: break;  // swallowed: the sentinel behind it shows how much
                case InputKind::Break: out.push_back("break"); break;
                case InputKind::Suspend: out.push_back("suspend"); break;
                case InputKind::Redraw: out.push_back("redraw"); break;
                case InputKind::Escape: out.push_back("escape?"); break;
                case InputKind::Mouse: out.push_back(MouseText(input->Pointer)); break;
            }
        }
    };
    std::uint64_t now = 0;
    for (const Burst& b : bursts) {
        // Time passes up to the burst: what timed out meanwhile comes out first.
        for (int wait; (wait = decoder.WaitMs(now)) >= 0 && now + static_cast<std::uint64_t>(wait) < b.AtMs;) {
            now += static_cast<std::uint64_t>(std::max(wait, 1));
            drain(now);
        }
        now = b.AtMs;
        for (char32_t c : b.Chars) decoder.Put(c, now);
        drain(now);
    }
    for (int wait; (wait = decoder.WaitMs(now)) >= 0;) {
        now += static_cast<std::uint64_t>(std::max(wait, 1));
        drain(now);
    }
    return out;
}

struct DecodeCase {
    const char* Type;
    std::u32string Chars;              // all at once
    std::vector<std::string> Expected;
};

// Each entry's own key strings, the common sequences it lacks, and where the entry wins over
// them; 'z' behind a sequence shows that nothing more and nothing less came of it.
const DecodeCase Cases[] = {
    {"xterm", U"\x1bOAz", {"Up", "'z'"}},
    {"xterm", U"\x1b[Az", {"Up", "'z'"}},
    {"xterm", U"\x1bOHz\x1bOF", {"Home", "'z'", "End"}},
    {"xterm", U"\x1bOP\x1b[21~", {"F1", "F10"}},
    {"xterm", U"\x1bOM\x7f\b\t", {"Enter", "Backspace", "Backspace", "0x09"}},
    {"xterm", U"\x1b[1;5Az", {"'z'"}},              // Ctrl+Up: the entry's, of no use here
    {"xterm", U"\x1b[99~z", {"'z'"}},               // unknown: swallowed whole
    {"xterm", U"\x1bxz", {"'z'"}},                  // Alt+x
    {"xterm", U"\x1b\x1bz", {"'z'"}},
    {"xterm", U"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {"Ins", "Del", "PgUp", "PgDn"}},
    {"xterm", U"a\u00e9\u2591\u20acb", {"'a'", "0x82", "0xB0", "'b'"}},
    {"xterm", U"\x03\x1a\x0c\r\n", {"break", "suspend", "redraw", "Enter", "Enter"}},
    {"xterm-256color", U"\x1bOD\x1b[C", {"Left", "Right"}},
    {"screen", U"\x1b[1~\x1b[4~\x1bOA", {"Home", "End", "Up"}},
    {"tmux-256color", U"\x1b[1~\x1b[4~\x1b[B", {"Home", "End", "Down"}},
    {"linux", U"\x1b[[A\x1b[[E\x1b[A", {"F1", "F5", "Up"}},
    {"rxvt", U"\x1b[7~\x1b[8~\x1b[11~", {"Home", "End", "F1"}},
    {"rxvt", U"\x1bOAz", {"'z'"}},                  // rxvt's Ctrl+Shift+Up wins over the VT100 Up
    {"rxvt-unicode", U"\x1b[A\x1bOM", {"Up", "Enter"}},
};

TEST(KeyDecoder, SequencesOfEachTerminalType) {
    for (const DecodeCase& c : Cases) {
        if (!KnownTerminal(c.Type)) continue;
        EXPECT_EQ(Decode(c.Type, {{0, c.Chars}}), c.Expected) << c.Type << " case " << (&c - Cases);
    }
}

TEST(KeyDecoder, EscapeAloneIsAKeyOnceTheTimeoutHasPassed) {
    if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    KeyDecoder decoder(KeyTableFor("xterm"), EscapeMs);
    decoder.Put(0x1B, 100);
    EXPECT_EQ(decoder.Next(100), std::nullopt);
    EXPECT_EQ(decoder.WaitMs(100), EscapeMs);
    EXPECT_EQ(decoder.Next(124), std::nullopt);
    EXPECT_EQ(decoder.WaitMs(124), 1);
    EXPECT_EQ(decoder.Next(125), (Input{InputKind::Key, key::Escape}));
    EXPECT_EQ(decoder.WaitMs(125), -1);
}

TEST(KeyDecoder, ASequenceSplitAcrossReads) {
    if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    // The rest within the timeout: one key.
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b["}, {20, U"A"}}), std::vector<std::string>{"Up"});
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b"}, {10, U"["}, {30, U"3~"}}), std::vector<std::string>{"Del"});
    // The rest after it: Escape, then what was typed.
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b"}, {30, U"[A"}}), (std::vector<std::string>{"Escape", "'['", "'A'"}));
    // An unknown sequence cut short is swallowed as far as it came.
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b[12"}, {40, U"z"}}), std::vector<std::string>{"'z'"});
}

// Mouse reports in the SGR form (whatever the entry names) and in the older form of the entries
// of tmux, screen and the Linux console; 'z' behind a report shows that all of it was taken.
const DecodeCase MouseCases[] = {
    {"xterm", U"\x1b[<0;12;5M\x1b[<0;12;5mz", {"left 12,5", "release 12,5", "'z'"}},
    {"xterm", U"\x1b[<1;1;1M\x1b[<2;80;25M", {"middle 1,1", "right 80,25"}},
    {"xterm", U"\x1b[<64;3;4M\x1b[<65;3;4Mz", {"wheel-up 3,4", "wheel-down 3,4", "'z'"}},
    {"xterm", U"\x1b[<4;7;8M\x1b[<16;7;8M", {"left 7,8", "left 7,8"}},       // Shift, Control held
    {"xterm", U"\x1b[<0;300;120M", {"left 300,120"}},                       // beyond 223: SGR only
    {"xterm", U"\x1b[<32;7;8M\x1b[<35;7;8M\x1b[<66;1;1M\x1b[<128;1;1Mz", {"'z'"}},  // moves, sideways, extra
    {"xterm", U"\x1b[<0;12M\x1b[<0;;5M\x1b[<0;1;2;3M\x1b[<0:1;1;1Mz", {"'z'"}},       // malformed: swallowed
    {"xterm", U"\x1b[<0;99999999999;5M", {"left 100000,5"}},                  // no overflow
    {"xterm", U"\x1b[M !!z\x1b[M#!!", {"left 1,1", "'z'", "release 1,1"}},
    {"xterm", U"\x1b[M`+%\x1b[Ma+%", {"wheel-up 11,5", "wheel-down 11,5"}},
    {"xterm", U"\x1b[M \u00a0!", {"left 128,1"}},                             // a column byte past 127
    {"tmux-256color", U"\x1b[M 0%\x1b[M#0%\x1b[A", {"left 16,5", "release 16,5", "Up"}},
    {"screen", U"\x1b[M\"0%z", {"right 16,5", "'z'"}},
    {"linux", U"\x1b[M!0%\x1b[[A", {"middle 16,5", "F1"}},
    {"rxvt", U"\x1b[<0;2;3M\x1b[M !!", {"left 2,3", "left 1,1"}},
};

TEST(KeyDecoder, MouseReportsOfEachTerminalType) {
    for (const DecodeCase& c : MouseCases) {
        if (!KnownTerminal(c.Type)) continue;
        EXPECT_EQ(Decode(c.Type, {{0, c.Chars}}), c.Expected) << c.Type << " case " << (&c - MouseCases);
    }
}

TEST(KeyDecoder, AMouseReportSplitAcrossReads) {
    if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b[<0;1"}, {10, U"2;5M"}}), std::vector<std::string>{"left 12,5"});
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b[M"}, {10, U" !"}, {20, U"!"}}), std::vector<std::string>{"left 1,1"});
    // Cut short: nothing is made of it, and what comes after the timeout is typed.
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b[M "}, {40, U"z"}}), std::vector<std::string>{"'z'"});
    EXPECT_EQ(Decode("xterm", {{0, U"\x1b[<0;12"}, {40, U"z"}}), std::vector<std::string>{"'z'"});
}

TEST(KeyDecoder, AnUnknownTypeHasNoTableAndOnlyCharacters) {
    EXPECT_TRUE(KeyTableFor("no-such-terminal-type").empty());
    KeyDecoder decoder({}, EscapeMs);
    for (char32_t c : std::u32string_view(U"a\x1b[Az")) decoder.Put(c, 0);
    EXPECT_EQ(decoder.Next(0), (Input{InputKind::Key, Typed('a')}));
    EXPECT_EQ(decoder.Next(0), Input{});  // ESC [ A is no key without a table
    EXPECT_EQ(decoder.Next(0), (Input{InputKind::Key, Typed('z')}));
}

}  // namespace
}  // namespace ruvo::platform
