/*
 * Checks the text console on its page of 80 columns and 25 rows: where written text lands, how
 * colours and the cursor change, and how waiting for a key or for time shows the page. The tests
 * call console functions on con, then compare con.Page, or what the scripted terminal recorded,
 * with exact cells and positions. Input has to be queued on terminal before a wait is called,
 * because the wait takes it from there.
 */
#include "tui_support.h"

namespace ruvo::tui::testing {
namespace {

using ConsoleTest = TuiTest;

TEST_F(ConsoleTest, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
    SetCurrentColours(con, 0x1E);
    MoveCursor(con, 78, 3);
    WriteText(con, "abcde");
    EXPECT_EQ(Text(con.Page, 3, 77, 80), " abc");
    EXPECT_EQ(Text(con.Page, 4, 1, 3), "de ");
    EXPECT_TRUE(AttrIs(con.Page, 3, 78, 80, 0x1E));
    EXPECT_TRUE(AttrIs(con.Page, 4, 1, 2, 0x1E));
    EXPECT_EQ(CursorColumn(con), 3);
    EXPECT_EQ(CursorRow(con), 4);
}

TEST_F(ConsoleTest, WhatFallsOutsideThePageIsDropped) {
    struct Case { int column, row; const char* text; };
    // The first case writes two characters at the largest int, so moving the cursor on must not
    // overflow. At {-3, 7} the three characters cover columns -3 to -1 and never reach column 1.
    const Case cases[] = {{2147483647, 2147483647, "@@"}, {-2147483647, 3, "@"}, {0, 5, "@"}, {-3, 7, "@@@"}, {10, 0, "@"}, {10, 26, "@"}, {81, 30, "@@"}, {-100, -100, "@"}};
    for (const Case& c : cases) {
        MoveCursor(con, c.column, c.row);
        WriteText(con, c.text);
        ClearToEndOfLine(con);
    }
    EXPECT_EQ(con.Page, Page{});

    MoveCursor(con, 79, 25);
    WriteText(con, "abcd");  // the last two have no cell left
    EXPECT_EQ(Text(con.Page, 25, 78, 80), " ab");
    // Only Char is set, so the two written cells must also carry the attribute of an empty page.
    Page expected{};
    expected.At(79, 25).Char = 'a';
    expected.At(80, 25).Char = 'b';
    EXPECT_EQ(con.Page, expected);

    // Off the left edge, the text comes on at column 1 of the same row.
    MoveCursor(con, -1, 6);
    // x falls on column -1 and y on 0, so z is the first character with a cell.
    WriteText(con, "xyz");
    EXPECT_EQ(Text(con.Page, 6, 1, 2), "z ");
}

TEST_F(ConsoleTest, ClearToEndOfLineBlanksTheRestOfTheRowAndKeepsTheCursor) {
    MoveCursor(con, 1, 4);
    WriteText(con, std::string(80, 'x'));
    SetCurrentColours(con, 0x47);
    MoveCursor(con, 76, 4);
    ClearToEndOfLine(con);
    EXPECT_EQ(Text(con.Page, 4, 74, 80), "xx     ");
    EXPECT_TRUE(AttrIs(con.Page, 4, 76, 80, 0x47));
    EXPECT_EQ(Text(con.Page, 5, 1, 1), " ");
    EXPECT_EQ(CursorColumn(con), 76);
}

TEST_F(ConsoleTest, ColoursChangeOneHalfOfTheAttribute) {
    SetCurrentColours(con, 0x07);
    SetTextBackground(con, 4);
    EXPECT_EQ(CurrentColours(con), 0x47);
    SetTextColor(con, 14);
    EXPECT_EQ(CurrentColours(con), 0x4E);
    // 9 is 1001 in binary; without its top bit it is 1, which turns 0x4E into 0x1E.
    SetTextBackground(con, 9);  // no blink bit: backgrounds are 0-7
    EXPECT_EQ(CurrentColours(con), 0x1E);
}

TEST_F(ConsoleTest, WaitKeyShowsThePageThenReadsAKey) {
    MoveCursor(con, 5, 6);
    WriteText(con, "hi");
    terminal->Type("a");
    EXPECT_EQ(WaitKey(con), Typed('a'));
    EXPECT_EQ(terminal->ShowCount(), 1u);
    EXPECT_EQ(terminal->Shown(), con.Page);
    EXPECT_EQ(terminal->CursorColumn(), 7);
    EXPECT_EQ(terminal->CursorRow(), 6);
}

TEST_F(ConsoleTest, ANamedKeyIsOneReadAndAKeyPassedOnComesNextWithoutWaiting) {
    terminal->Press(key::Ins);
    terminal->Send(platform::Event::Resized());
    terminal->Press(key::Up);
    EXPECT_EQ(WaitKey(con), key::Ins);
    // The resize event is counted too, so it and Up are the two left.
    EXPECT_EQ(terminal->KeysLeft(), 2u);
    PassOn(con, key::Ins);
    EXPECT_EQ(WaitKey(con), key::Ins);
    // Still 2, because the passed-on key does not come out of the terminal's queue.
    EXPECT_EQ(terminal->KeysLeft(), 2u);
    // A resize wakes the wait but is no key.
    EXPECT_EQ(WaitKey(con), key::Up);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

TEST_F(ConsoleTest, CursorShapeComesBackVisibleAfterAnyNumberOfHides) {
    EXPECT_TRUE(CursorVisible(con));
    HideCursor(con);
    // Hides are not counted: the one ShowCursor below undoes both.
    HideCursor(con);
    EXPECT_FALSE(CursorVisible(con));
    ShowCursor(con);
    EXPECT_TRUE(CursorVisible(con));
}

TEST_F(ConsoleTest, OpenAndCloseScreenHandTheScreenAndCursorBack) {
    MoveCursor(con, 12, 20);
    SetCurrentColours(con, 0x1F);
    WriteText(con, "dos");
    const Page before = con.Page;
    OpenScreen(con);
    EXPECT_EQ(ScreenDepth(con), 1u);
    EXPECT_FALSE(CursorVisible(con));
    DrawDesktop(con, "Title", "Second");
    MoveCursor(con, 1, 1);
    SetCurrentColours(con, 0x70);
    CloseScreen(con);
    EXPECT_EQ(con.Page, before);
    EXPECT_EQ(ScreenDepth(con), 0u);
    EXPECT_TRUE(CursorVisible(con));
    // Column 12 plus the three characters of dos, not the column 1 set while the screen was open.
    EXPECT_EQ(CursorColumn(con), 15);
    EXPECT_EQ(CursorRow(con), 20);
    EXPECT_EQ(CurrentColours(con), 0x1F);
}

TEST_F(ConsoleTest, DelayShowsThePageAndWaitsOnTheClock) {
    WriteText(con, "x");
    Delay(con, 2000);
    EXPECT_EQ(terminal->NowMs(), 2000u);
    EXPECT_EQ(terminal->Shown(), con.Page);
    // A key typed meanwhile ends the wait and is taken: the next wait reads the key after it.
    terminal->PressDuringPause(key::Escape);
    terminal->Press(key::Enter);
    Delay(con, 2000);
    // The clock has not moved on, because the key ended the second delay before any time passed.
    EXPECT_EQ(terminal->NowMs(), 2000u);
    EXPECT_EQ(WaitKey(con), key::Enter);
}

}  // namespace
}  // namespace ruvo::tui::testing
