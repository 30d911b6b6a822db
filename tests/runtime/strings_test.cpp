/*
 * Pins the text helpers: reading and writing numbers, padding, trimming, taking words, replacing
 * and upper case. Where a result would grow past 255 characters, the tests expect it cut there.
 * The last test compares two of the helpers with simple loops, over many lengths and offsets.
 */
#include <gtest/gtest.h>

#include "runtime/strings.h"

using namespace ruvo::runtime;

// TextToLong gives 0 both for "0" and for a text it cannot read, so each row also goes through
// ReadLong. A decimal must fit 32 signed bits, while hex may fill all 32: "$FFFFFFFF" is -1.
TEST(TextToLong, ConvertsOnlyWholeNumbers) {
    // ReadLong tells the texts that are a number (read) from those that give 0 as none.
    struct Case { const char* text; std::int32_t value; bool read; };
    const Case cases[] = {
        {" 42", 42, true}, {"+42", 42, true}, {"42 ", 0, false}, {"$1f", 31, true}, {"-7", -7, true},
        {"", 0, false}, {"   ", 0, false}, {"0", 0, true}, {"-0", 0, true},
        {"2147483648", 0, false}, {"-2147483648", -2147483648, true}, {"12a", 0, false}, {"$FFFFFFFF", -1, true},
        {"$100000000", 0, false}, {"$", 0, false}, {"-", 0, false}, {"\t1", 0, false},
        {"$000000001", 1, true}, {"$0000000FF", 255, true}, {"-$1", -1, true}, {"$1F ", 0, false},
        {"0000000000042", 42, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
        // No row holds 12345, so finding it afterwards proves that a failed ReadLong leaves the
        // caller's value alone.
        std::int32_t value = 12345;
        EXPECT_EQ(ReadLong(c.text, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.read ? c.value : 12345) << '"' << c.text << '"';
    }
}

// A text longer than the width comes back whole, and a negative count gives an empty text.
TEST(StringHelpers, PadAndRepeat) {
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
    EXPECT_EQ(PadLeft("7", 3), "  7");
    EXPECT_EQ(PadLeft("abcdef", 3), "abcdef");
    EXPECT_EQ(RepeatChar('x', -1), "");
    EXPECT_EQ(RepeatChar('x', 0), "");
    EXPECT_EQ(RepeatChar('x', 3), "xxx");
    EXPECT_EQ(RepeatChar('x', 300).size(), 255u);
    EXPECT_EQ(PadRight("a", 400).size(), 255u);
}

TEST(StringHelpers, TrimAndWords) {
    struct Case { std::string text, left, right, first, dropped; };
    const Case cases[] = {
        {std::string(255, ' '), "", "", "", ""},
        {"\tx  ", "x  ", "\tx", "x", ""},
        {"  copy\tfile", "copy\tfile", "  copy\tfile", "copy", "file"},
        {"", "", "", "", ""},
        {" \t ", "", "", "", ""},
        {"one two  three ", "one two  three ", "one two  three", "one", "two  three "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
        EXPECT_EQ(FirstWord(c.text), c.first);
        // DropFirstWord changes its argument, so it gets a copy. The blanks after the word go with
        // it, those at the end of the text stay: "one two  three " leaves "two  three ".
        std::string s = c.text;
        DropFirstWord(s);
        EXPECT_EQ(s, c.dropped);
    }
}

// A path with neither slash nor drive letter gets a backslash, and an empty one stays empty, since
// a lone separator would name the root.
TEST(StringHelpers, AddBackslashKnowsHostAndDosPaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/fido", "/home/fido/"}, {"/home/fido/", "/home/fido/"}, {"c:\\echo", "c:\\echo\\"},
        {"C:\\MAIL", "C:\\MAIL\\"},    {"C:\\", "C:\\"},               {"", ""},
        {"MAIL", "MAIL\\"},            {"c:/x\\y", "c:/x\\y\\"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(AddBackslash(in), out) << in;
}

TEST(StringHelpers, ReplaceAllContainsUpperCase) {
    std::string s = "Echo_Area_Manager";
    ReplaceAll("_", " ", s);
    EXPECT_EQ(s, "Echo Area Manager");
    // An empty search text must replace nothing.
    std::string same = "abc";
    ReplaceAll("", "x", same);
    EXPECT_EQ(same, "abc");
    // Growing replacements are cut at 255 characters; the cut takes the last finds along.
    std::string grow(200, '_');
    ReplaceAll("_", "ab", grow);
    std::string abs;
    // 127 pairs are 254 characters; a 128th would end at 256, so no half pair fills the last
    // place.
    for (int i = 0; i < 127; ++i) abs += "ab";
    EXPECT_EQ(grow, abs);

    // Unlike std::string::find, Contains does not find an empty text.
    EXPECT_FALSE(Contains("", "abc"));
    EXPECT_TRUE(Contains("bc", "abc"));
    EXPECT_FALSE(Contains("B", "abc"));

    EXPECT_EQ(UpperCase("abc"), "ABC");
    EXPECT_EQ(UpperCase("x\x84y"), "X\x84Y");  // 132 is an accented letter in code page 437
    EXPECT_EQ(UpperCase(std::string(300, 'a')), std::string(255, 'A'));
}

// Dots stand at every second column, whatever the length of the text, so lines under each other
// align. The column right after the text stays blank: "Names" ends where a dot would follow, and
// that dot is left out.
TEST(StringHelpers, DotLeader) {
    EXPECT_EQ(DotLeader("Name", 10), "Name . . .");
    EXPECT_EQ(DotLeader("Names", 10), "Names  . .");
    EXPECT_EQ(DotLeader("Name_ok", 8), "Name_ok ");
    EXPECT_EQ(DotLeader("", 4), " . .");
}

TEST(StringHelpers, NumbersAndCut) {
    // The lowest value is written as a difference because 2147483648 alone does not fit a 32-bit
    // int.
    EXPECT_EQ(LongToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(LongToText(0), "0");
    EXPECT_EQ(MaxLong(-1, -2), -1);
    EXPECT_EQ(Cut(std::string(256, 'c')).size(), 255u);
}

// The eight-byte helpers against a plain byte loop, on the letters' neighbours and bytes past
// 0x7F, at every length and offset around eight.
TEST(StringHelpers, EightBytesAtATimeAsOneByOne) {
    // 0xE1 and 0xFA are 'a' and 'z' with the top bit set, so a helper that masks that bit away
    // would take them for letters.
    const std::string bytes = "`az{@AZ[ \t\x80\xe1\xfa\xff/x";
    for (std::size_t start = 0; start < bytes.size(); ++start)
        for (std::size_t n = 0; start + n <= bytes.size() * 2; ++n) {
            const std::string s = (bytes + bytes).substr(start, n);
            // The caller provides the room, as long as the text; a '?' left over shows a byte that
            // was not written.
            std::string upper(s.size(), '?');
            ruvo::runtime::PutUpperCase(upper.data(), s);
            std::string expected = s;
            for (char& c : expected)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            EXPECT_EQ(upper, expected);
            for (std::size_t from = 0; from <= s.size(); ++from) {
                // FindBlank answers with the text's size where find_first_of answers npos.
                const std::size_t blank = s.find_first_of(" \t", from);
                EXPECT_EQ(ruvo::runtime::FindBlank(s, from), blank == std::string::npos ? s.size() : blank);
            }
        }
}
