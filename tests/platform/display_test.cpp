#include <gtest/gtest.h>

#include "platform/display.h"

namespace ruvo::platform {
namespace {

using namespace termcolour;

TEST(Display, DosColoursOnTheTerminal) {
    struct Case {
        int Dos;
        short With16, With8;
    };
    const Case cases[] = {
        {0, Black, Black}, {1, Blue, Blue},   {2, Green, Green},   {3, Cyan, Cyan},   {4, Red, Red},
        {5, Magenta, Magenta}, {6, Yellow, Yellow}, {7, White, White}, {8, Black + 8, Black},
        {9, Blue + 8, Blue}, {12, Red + 8, Red},   {14, Yellow + 8, Yellow}, {15, White + 8, White},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalColour(c.Dos, 256), c.With16) << c.Dos;
        EXPECT_EQ(TerminalColour(c.Dos, 8), c.With8) << c.Dos;
    }
}

TEST(Display, AttributesInColour) {
    // Yellow on blue (window titles), light blue rules, the dim attribute.
    EXPECT_EQ(StyleOf(0x1E, true, 16), (CellStyle{true, Yellow + 8, Blue, false, false, false}));
    EXPECT_EQ(StyleOf(0x1E, true, 8), (CellStyle{true, Yellow, Blue, true, false, false}));
    EXPECT_EQ(StyleOf(0x09, true, 8), (CellStyle{true, Blue, Black, true, false, false}));
    EXPECT_EQ(StyleOf(0x08, true, 8), (CellStyle{true, Black, Black, true, false, false}));
    EXPECT_EQ(StyleOf(0x4F, true, 256), (CellStyle{true, White + 8, Red, false, false, false}));
    EXPECT_EQ(StyleOf(0x70, true, 16), (CellStyle{true, Black, White, false, false, false}));
}

TEST(Display, MonochromeWithoutColourCodes) {
    struct Case {
        std::uint8_t Attr;
        bool Bold, Reverse, Dim;
    };
    const Case cases[] = {
        {0x07, false, false, false},  // window and desktop text
        {0x70, false, true, false},   // the bar, a field being edited
        {0x0F, true, false, false},   // titles, values, alert text
        {0x7F, true, true, false},
        {0x08, false, false, true},   // shadows and dimmed windows
        {0x00, false, false, false},
        {0x17, false, false, false},  // anything else is plain text
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleOf(c.Attr, false, 0), (CellStyle{false, White, Black, c.Bold, c.Reverse, c.Dim})) << int(c.Attr);
}

TEST(Display, RowsOnTerminalsOf25And24Rows) {
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(TerminalRowFor(row, 25), row - 1);
        EXPECT_EQ(TerminalRowFor(row, 60), row - 1);
    }
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(TerminalRowFor(row, 24), row - 1);
    EXPECT_EQ(TerminalRowFor(24, 24), -1);  // the bottom rule gives way
    EXPECT_EQ(TerminalRowFor(25, 24), 23);  // to the help line
    EXPECT_EQ(TerminalRowFor(0, 25), -1);
    EXPECT_EQ(TerminalRowFor(26, 25), -1);
}

// A click lands on the page row the terminal row shows: the way back of TerminalRowFor.
TEST(Display, PageRowUnderAClick) {
    for (int terminalRows : {24, 25, 60}) {
        for (int row = 1; row <= 25; ++row) {
            if (int shownAt = TerminalRowFor(row, terminalRows); shownAt >= 0) {
                EXPECT_EQ(PageRowFor(shownAt, terminalRows), row) << terminalRows << " rows, page row " << row;
            }
        }
    }
    EXPECT_EQ(PageRowFor(30, 60), 31);  // below the page: outside every window
    EXPECT_EQ(PageRowFor(5, 20), 0);    // too small: no page is shown
}

TEST(Display, TooSmall) {
    EXPECT_FALSE(TooSmall(80, 24));
    EXPECT_FALSE(TooSmall(200, 60));
    EXPECT_TRUE(TooSmall(79, 25));
    EXPECT_TRUE(TooSmall(80, 23));
}

// The notice fits the window it is shown in, broken between words and never inside a size.
TEST(Display, TheSizeNoticeWrapsToTheWindow) {
    using Lines = std::vector<std::string>;
    struct Case {
        int Columns, Rows;
        Lines Shown;
    };
    const Case cases[] = {
        {79, 23, {"Please enlarge the window to at least 80 x 24 (it is 79 x 23)"}},
        {40, 10, {"Please enlarge the window to at least", "80 x 24 (it is 40 x 10)"}},
        {20, 5, {"Please enlarge the", "window to at least", "80 x 24 (it is", "20 x 5)"}},
        {20, 3, {"Please enlarge the", "window to at least", "80 x 24 (it is"}},  // cut below
        {6, 2, {"Please", "enlarg"}},                                        // a word wider than the window
        {0, 5, {}},
        {20, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeNoticeLines(c.Columns, c.Rows), c.Shown) << c.Columns << " x " << c.Rows;
}

}  // namespace
}  // namespace ruvo::platform
