#include "tui_support.h"

namespace ruvo::tui::testing {
namespace {

using ConsoleTest = TuiTest;

TEST_F(ConsoleTest, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
    SetTextAttr(0x1E);
    GotoXY(78, 3);
    WriteText("abcde");
    EXPECT_EQ(Text(Screen(), 3, 77, 80), " abc");
    EXPECT_EQ(Text(Screen(), 4, 1, 3), "de ");
    EXPECT_TRUE(AttrIs(Screen(), 3, 78, 80, 0x1E));
    EXPECT_TRUE(AttrIs(Screen(), 4, 1, 2, 0x1E));
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 4);
}

TEST_F(ConsoleTest, WhatFallsOutsideThePageIsDropped) {
    struct Case { int column, row; const char* text; };
    const Case cases[] = {{2147483647, 2147483647, "@@"}, {-2147483647, 3, "@"}, {0, 5, "@"}, {-3, 7, "@@@"}, {10, 0, "@"}, {10, 26, "@"}, {81, 30, "@@"}, {-100, -100, "@"}};
    for (const Case& c : cases) {
        GotoXY(c.column, c.row);
        WriteText(c.text);
        ClearToEndOfLine();
    }
    EXPECT_EQ(Screen(), Page{});

    GotoXY(79, 25);
    WriteText("abcd");  // the last two have no cell left
    EXPECT_EQ(Text(Screen(), 25, 78, 80), " ab");
    Page expected{};
    expected.At(79, 25).Char = 'a';
    expected.At(80, 25).Char = 'b';
    EXPECT_EQ(Screen(), expected);

    // Off the left edge, the text comes on at column 1 of the same row.
    GotoXY(-1, 6);
    WriteText("xyz");
    EXPECT_EQ(Text(Screen(), 6, 1, 2), "z ");
}

TEST_F(ConsoleTest, ClearToEndOfLineBlanksTheRestOfTheRowAndKeepsTheCursor) {
    GotoXY(1, 4);
    WriteText(std::string(80, 'x'));
    SetTextAttr(0x47);
    GotoXY(76, 4);
    ClearToEndOfLine();
    EXPECT_EQ(Text(Screen(), 4, 74, 80), "xx     ");
    EXPECT_TRUE(AttrIs(Screen(), 4, 76, 80, 0x47));
    EXPECT_EQ(Text(Screen(), 5, 1, 1), " ");
    EXPECT_EQ(WhereX(), 76);
}

TEST_F(ConsoleTest, ColoursChangeOneHalfOfTheAttribute) {
    SetTextAttr(0x07);
    SetTextBackground(4);
    EXPECT_EQ(TextAttr(), 0x47);
    SetTextColor(14);
    EXPECT_EQ(TextAttr(), 0x4E);
    SetTextBackground(9);  // no blink bit: backgrounds are 0-7
    EXPECT_EQ(TextAttr(), 0x1E);
}

TEST_F(ConsoleTest, WaitKeyShowsThePageThenReadsAKey) {
    GotoXY(5, 6);
    WriteText("hi");
    terminal->Type("a");
    EXPECT_EQ(WaitKey(), Typed('a'));
    EXPECT_EQ(terminal->ShowCount(), 1u);
    EXPECT_EQ(terminal->Shown(), Screen());
    EXPECT_EQ(terminal->CursorColumn(), 7);
    EXPECT_EQ(terminal->CursorRow(), 6);
}

TEST_F(ConsoleTest, ANamedKeyIsOneReadAndAKeyPassedOnComesNextWithoutWaiting) {
    terminal->Press(key::Ins);
    terminal->Send(platform::Event::Resized());
    terminal->Press(key::Up);
    EXPECT_EQ(WaitKey(), key::Ins);
    EXPECT_EQ(terminal->KeysLeft(), 2u);
    PassOn(key::Ins);
    EXPECT_EQ(WaitKey(), key::Ins);
    EXPECT_EQ(terminal->KeysLeft(), 2u);
    // A resize wakes the wait but is no key.
    EXPECT_EQ(WaitKey(), key::Up);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

TEST_F(ConsoleTest, CursorShapeComesBackVisibleAfterAnyNumberOfHides) {
    EXPECT_TRUE(CursorVisible());
    HideCursor();
    HideCursor();
    EXPECT_FALSE(CursorVisible());
    ShowCursor();
    EXPECT_TRUE(CursorVisible());
}

TEST_F(ConsoleTest, OpenAndCloseScreenHandTheScreenAndCursorBack) {
    GotoXY(12, 20);
    SetTextAttr(0x1F);
    WriteText("dos");
    const Page before = Screen();
    OpenScreen();
    EXPECT_EQ(ScreenDepth(), 1u);
    EXPECT_FALSE(CursorVisible());
    DrawDesktop("Title", "Second");
    GotoXY(1, 1);
    SetTextAttr(0x70);
    CloseScreen();
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(ScreenDepth(), 0u);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(WhereX(), 15);
    EXPECT_EQ(WhereY(), 20);
    EXPECT_EQ(TextAttr(), 0x1F);
}

TEST_F(ConsoleTest, DelayShowsThePageAndWaitsOnTheClock) {
    WriteText("x");
    Delay(2000);
    EXPECT_EQ(terminal->NowMs(), 2000u);
    EXPECT_EQ(terminal->Shown(), Screen());
}

TEST_F(ConsoleTest, DetectDesqviewFindsNoMultitasker) {
    DetectDesqview();
    GiveUpSlice();
    EXPECT_FALSE(DesqviewPresent());
}

}  // namespace
}  // namespace ruvo::tui::testing
