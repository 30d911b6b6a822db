#include <gtest/gtest.h>

#include "runtime/codepage.h"

namespace ruvo::runtime {
namespace {

// Coming back to the same byte also proves that no two high bytes share a Unicode character.
TEST(Codepage, EveryHighByteRoundTrips) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        char32_t u = Cp437ToUnicode(byte);
        EXPECT_GE(u, 0x80u) << b;
        EXPECT_EQ(UnicodeToCp437(u), byte) << b;
    }
    // Low bytes are checked in one direction only: 0x00 also becomes a space, and a space goes
    // back to 0x20.
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(b)), b);
}

TEST(Codepage, ScreenCharacters) {
    struct Case {
        std::uint8_t Byte;
        char32_t Unicode;
        char Ascii;
    };
    const Case cases[] = {
        {0xB0, U'\u2591', '#'}, {0xB1, U'\u2592', '#'}, {0xB2, U'\u2593', '#'},  // shades
        {0xC4, U'\u2500', '-'}, {0xB3, U'\u2502', '|'}, {0xDA, U'\u250C', '+'},  // single lines
        {0xCD, U'\u2550', '='}, {0xBA, U'\u2551', '|'}, {0xC9, U'\u2554', '+'},  // double lines
        {0xBC, U'\u255D', '+'}, {0xD1, U'\u2564', '+'}, {0xC5, U'\u253C', '+'},
        {0xDB, U'\u2588', ' '}, {0xDF, U'\u2580', ' '},                          // blocks
        {0xFA, U'\u00B7', '.'}, {0xF9, U'\u2219', '.'}, {0xFE, U'\u25A0', '#'},  // dots, square
        {0x82, U'\u00E9', 'e'}, {0x9A, U'\u00DC', 'U'}, {0xE1, U'\u00DF', 'B'},
        {0x00, U' ', ' '},      {0x10, U'\u25BA', '>'}, {'A', U'A', 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.Byte), c.Unicode) << int(c.Byte);
        EXPECT_EQ(Cp437ToAscii(c.Byte), c.Ascii) << int(c.Byte);
    }
    EXPECT_TRUE(Cp437AsciiReversed(0xDB));
    EXPECT_FALSE(Cp437AsciiReversed(0xB0));
}

TEST(Codepage, AsciiStandInsArePrintable) {
    for (int b = 0; b <= 0xFF; ++b) {
        char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
        EXPECT_GE(c, 0x20) << b;
        EXPECT_LT(c, 0x7F) << b;
    }
}

TEST(Codepage, CharactersOutsideTheCodePage) {
    // A character without a byte gives nullopt, not a substitute.
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign
    EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), std::nullopt);
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
}

}  // namespace
}  // namespace ruvo::runtime
