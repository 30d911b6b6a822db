#include "tui_support.h"

#include "runtime/strings.h"

namespace ruvo::tui::testing {
namespace {

class ScreenTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        DrawDesktop("", "");
    }
};

TEST_F(ScreenTest, DesktopHasRulesPatternAndCentredTexts) {
    DrawDesktop("Title", "Second line");
    EXPECT_EQ(Row(Screen(), 1), std::string(80, ' '));
    EXPECT_EQ(Row(Screen(), 2), Repeat("═", 80));
    EXPECT_EQ(Row(Screen(), 24), Repeat("═", 80));
    EXPECT_TRUE(AttrIs(Screen(), 2, 1, 80, 0x09));
    EXPECT_TRUE(AttrIs(Screen(), 24, 1, 80, 0x09));
    EXPECT_EQ(Text(Screen(), 3, 1, 3), "░░░");
    EXPECT_EQ(Text(Screen(), 23, 78, 80), "░░░");
    EXPECT_TRUE(BoxAttrIs(Screen(), 1, 3, 80, 23, 0x07));
    EXPECT_EQ(Text(Screen(), 12, 36, 42), "░Title░");    // 39 - 5 div 2 = 37
    EXPECT_EQ(Text(Screen(), 14, 33, 45), "░Second line░");  // 39 - 11 div 2 = 34
    EXPECT_EQ(Row(Screen(), 25), std::string(80, ' '));
}

TEST_F(ScreenTest, FrameHasShadowHalfBlocksAndARightAlignedTitle) {
    SetTextColor(Palette().WindowText);
    SetTextBackground(Palette().WindowBack);
    DrawFrame(10, 5, 30, 9, "Title");
    EXPECT_EQ(Text(Screen(), 5, 9, 32), "░█▀▀▀▀▀▀▀▀▀▀▀▀▀ Title ░░");
    EXPECT_EQ(Text(Screen(), 6, 9, 32), "░█                   █░░");
    EXPECT_EQ(Text(Screen(), 9, 9, 32), "░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░");
    EXPECT_EQ(Text(Screen(), 10, 9, 33), "░░░░░░░░░░░░░░░░░░░░░░░░░");
    // Frame in the bright form of the blue background, the title in TitleText.
    EXPECT_TRUE(AttrIs(Screen(), 5, 10, 23, 0x19));
    EXPECT_TRUE(AttrIs(Screen(), 5, 24, 30, 0x1E));
    EXPECT_TRUE(AttrIs(Screen(), 9, 10, 30, 0x19));
    EXPECT_TRUE(BoxAttrIs(Screen(), 11, 6, 29, 8, 0x17));
    EXPECT_TRUE(AttrIs(Screen(), 7, 30, 30, 0x19));
    // Shadow: two columns down the right from the second row, one row along the bottom from x1 + 2.
    EXPECT_TRUE(AttrIs(Screen(), 5, 31, 33, 0x07));
    EXPECT_TRUE(BoxAttrIs(Screen(), 31, 6, 32, 10, DimAttr));
    EXPECT_TRUE(AttrIs(Screen(), 10, 12, 32, DimAttr));
    EXPECT_TRUE(AttrIs(Screen(), 10, 10, 11, 0x07));
    EXPECT_TRUE(AttrIs(Screen(), 6, 33, 33, 0x07));
}

TEST_F(ScreenTest, FrameWithoutTitleKeepsItsCorner) {
    SetTextAttr(0x40);
    DrawFrame(2, 4, 6, 6, "");
    EXPECT_EQ(Text(Screen(), 4, 2, 6), "█▀▀▀█");
    EXPECT_TRUE(AttrIs(Screen(), 4, 2, 6, 0x4C));
    EXPECT_TRUE(AttrIs(Screen(), 5, 3, 5, 0x40));
}

TEST_F(ScreenTest, BoxesReachingPastTheEdgeAreCutAtThePage) {
    SetTextAttr(0x40);
    DrawFrame(75, 22, 90, 30, "Title");
    EXPECT_EQ(Text(Screen(), 22, 74, 80), "░█▀▀▀▀▀");
    EXPECT_EQ(Text(Screen(), 25, 75, 80), "█     ");
    EXPECT_TRUE(AttrIs(Screen(), 25, 76, 80, 0x40));
    DrawFrame(-10, -10, -2, -2, "x");
    ClearBox(-2147483647, -2147483647, 2147483647, 2147483647);
    BoxShadow(2147483640, 2147483640, 2147483647, 2147483647);
    EXPECT_TRUE(BoxAttrIs(Screen(), 1, 1, 80, 25, 0x4E));  // the colours the titles left
    EXPECT_EQ(Row(Screen(), 1), std::string(80, ' '));
}

// A small framed form left on the screen: captions in WindowText, values in ValueText and the
// selection bar on the first row. Frame columns 28-53, rows 11-14.
void LeaveAForm() {
    static std::uint8_t flag = 0;
    static TextVar<10> text("abc");
    const Rows items{{"Caption one", YesNoField{&flag}, ""}, {"Caption two", TextField{text.Bytes, 10}, ""}};
    RunForm(0, 0, "Title", items, 1, true);
}

TEST_F(ScreenTest, DimmingOnColourTurnsTheWholeWindowGrey) {
    terminal->Press(key::Escape);
    LeaveAForm();
    ASSERT_EQ(Text(Screen(), 12, 30, 44), "Caption one No ");
    ASSERT_TRUE(AttrIs(Screen(), 13, 30, 40, 0x17));
    StatusLine("F1=Help");
    DimDesktop();
    EXPECT_TRUE(BoxAttrIs(Screen(), 28, 11, 53, 14, DimAttr));
    EXPECT_TRUE(BoxAttrIs(Screen(), 1, 3, 27, 23, 0x07));
    EXPECT_TRUE(AttrIs(Screen(), 2, 1, 80, 0x09));
    EXPECT_TRUE(AttrIs(Screen(), 1, 78, 80, 0x05));
}

TEST_F(ScreenTest, DimmingOnMonochromeLeavesCaptionsAndDimsValuesAndBar) {
    Install(false);
    DrawDesktop("", "");
    terminal->Press(key::Escape);
    LeaveAForm();
    DimDesktop();
    EXPECT_TRUE(AttrIs(Screen(), 13, 30, 40, 0x07));      // caption two: already the desktop attribute
    EXPECT_TRUE(AttrIs(Screen(), 12, 30, 40, DimAttr));   // the bar
    EXPECT_TRUE(AttrIs(Screen(), 12, 42, 44, DimAttr));   // "No " in ValueText
    EXPECT_TRUE(AttrIs(Screen(), 13, 42, 44, DimAttr));   // "abc"
    EXPECT_TRUE(AttrIs(Screen(), 14, 28, 53, DimAttr));   // the frame, black + 8
    EXPECT_TRUE(BoxAttrIs(Screen(), 1, 3, 27, 23, 0x07));
}

TEST_F(ScreenTest, MessageBoxForAbc) {
    MessageBox("abc");
    EXPECT_EQ(Text(Screen(), 11, 37, 47), "░░░░░░░░░░░");
    EXPECT_EQ(Text(Screen(), 12, 37, 47), "░█▀▀▀▀▀█░░░");
    EXPECT_EQ(Text(Screen(), 13, 37, 47), "░█ abc █░░░");
    EXPECT_EQ(Text(Screen(), 14, 37, 47), "░█▄▄▄▄▄█░░░");
    EXPECT_TRUE(AttrIs(Screen(), 13, 39, 43, 0x4F));
    EXPECT_TRUE(AttrIs(Screen(), 12, 38, 44, 0x4C));
    EXPECT_TRUE(BoxAttrIs(Screen(), 45, 13, 46, 15, DimAttr));
    EXPECT_TRUE(AttrIs(Screen(), 15, 40, 46, DimAttr));
    EXPECT_TRUE(AttrIs(Screen(), 15, 38, 39, 0x07));
}

TEST_F(ScreenTest, MessageBoxCountsAnEmptyLine) {
    MessageBox("a;;b");
    EXPECT_EQ(Text(Screen(), 11, 38, 44), "░█▀▀▀█░");
    EXPECT_EQ(Text(Screen(), 12, 38, 44), "░█ a █░");
    EXPECT_EQ(Text(Screen(), 13, 38, 44), "░█   █░");
    EXPECT_EQ(Text(Screen(), 14, 38, 44), "░█ b █░");
    EXPECT_EQ(Text(Screen(), 15, 38, 44), "░█▄▄▄█░");
}

TEST_F(ScreenTest, MessageBoxDimsWhatIsUnderIt) {
    SetTextAttr(0x1F);
    GotoXY(5, 5);
    WriteText("window");
    MessageBox("abc");
    EXPECT_TRUE(AttrIs(Screen(), 5, 5, 10, DimAttr));
}

TEST_F(ScreenTest, StatusLineRightAlignsAndColoursKeyNames) {
    StatusLine("F10=Export");
    EXPECT_EQ(Text(Screen(), 1, 71, 80), "F10=Export");
    EXPECT_EQ(Text(Screen(), 1, 1, 70), std::string(70, ' '));
    EXPECT_TRUE(AttrIs(Screen(), 1, 71, 73, 0x0E));
    EXPECT_TRUE(AttrIs(Screen(), 1, 74, 80, 0x05));
    EXPECT_TRUE(AttrIs(Screen(), 1, 1, 70, 0x05));

    const std::string text = "Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Export F10=Browse Esc=Done";
    StatusLine(text);
    const int start = 81 - static_cast<int>(text.size());
    EXPECT_EQ(Text(Screen(), 1, start, 80), text);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const int column = start + static_cast<int>(at);
        const int equals = start + static_cast<int>(text.find('=', at));
        EXPECT_TRUE(AttrIs(Screen(), 1, column, equals - 1, 0x0E)) << text.substr(at, end - at);
        EXPECT_TRUE(AttrIs(Screen(), 1, equals, start + static_cast<int>(end) - 1, 0x05));
        at = end + 1;
    }

    StatusLine("");
    EXPECT_EQ(Row(Screen(), 1), std::string(80, ' '));
}

TEST_F(ScreenTest, PushDrawPopGivesTheScreenBackExactly) {
    for (std::size_t i = 0; i < Screen().Cells.size(); ++i)
        tui::Screen().Cells[i] = {static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>((i * 7) & 0x7F)};
    const Page before = Screen();
    PushScreen();
    MessageBox("one;two");
    PushScreen();
    DrawDesktop("x", "y");
    StatusLine("F1=Help");
    PopScreen();
    PopScreen();
    EXPECT_EQ(Screen(), before);
    PopScreen();  // empty stack: nothing happens
    EXPECT_EQ(Screen(), before);

    for (int i = 0; i < 200; ++i) PushScreen();
    EXPECT_EQ(ScreenDepth(), 200u);
    DrawDesktop("", "");
    for (int i = 0; i < 200; ++i) PopScreen();
    EXPECT_EQ(Screen(), before);
}

TEST_F(ScreenTest, PaletteFollowsTheTerminal) {
    EXPECT_TRUE(IsColourScreen());
    EXPECT_EQ(Palette().WindowBack, 1);
    EXPECT_EQ(Palette().AlertBack, 4);
    Install(false);
    EXPECT_FALSE(IsColourScreen());
    EXPECT_EQ(Palette().WindowBack, 0);
    EXPECT_EQ(Palette().TitleText, 15);
    EXPECT_EQ(Palette().ValueText, 15);
    EXPECT_EQ(Palette().EditText, 0);
}

class AskYesNoTest : public ScreenTest {};

TEST_F(AskYesNoTest, OnlyEnterAnswers) {
    struct Case { std::vector<platform::Key> keys; bool answer; };
    const Case cases[] = {
        {{key::Enter}, true},
        {{key::Down, key::Enter}, false},
        {{key::Escape, key::Enter}, true},
        {{key::Down, key::Escape, key::Enter}, true},
        {{key::Up, key::Enter}, false},
        {{Typed('n'), key::F10, key::Enter}, true},
    };
    const Page before = Screen();
    for (const Case& c : cases) {
        for (platform::Key key : c.keys) terminal->Press(key);
        EXPECT_EQ(AskYesNo("Save changes?"), c.answer);
        EXPECT_EQ(terminal->KeysLeft(), 0u);
        EXPECT_EQ(Screen(), before);
        EXPECT_EQ(ScreenDepth(), 0u);
    }
}

TEST_F(AskYesNoTest, BoxGeometryAndEscapeStartsAgainOnYes) {
    terminal->Press({key::Down, key::Escape, key::Enter});
    AskYesNo("Save changes?");  // W = 18: frame columns 28-48, rows 11-14
    ASSERT_EQ(snapshots.size(), 3u);
    const Page& first = snapshots[0].Screen;
    EXPECT_EQ(Text(first, 11, 28, 48), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█");
    EXPECT_EQ(Text(first, 12, 28, 48), "█ Save changes? Yes █");
    EXPECT_EQ(Text(first, 13, 28, 48), "█               No  █");
    EXPECT_EQ(Text(first, 14, 28, 48), "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█");
    EXPECT_TRUE(AttrIs(first, 12, 30, 42, 0x4F));
    EXPECT_TRUE(AttrIs(first, 12, 44, 46, 0x70));
    EXPECT_TRUE(AttrIs(first, 13, 44, 46, 0x47));
    EXPECT_EQ(Row(first, 25), std::string(80, ' '));
    EXPECT_TRUE(AttrIs(first, 25, 1, 80, 0x02));
    // After Down the bar is on No; after Escape the box is still open with Yes selected.
    EXPECT_TRUE(AttrIs(snapshots[1].Screen, 13, 44, 46, 0x70));
    EXPECT_EQ(snapshots[2].Screen, first);
}

TEST_F(ScreenTest, ErrorBoxDismissedWithInsLeavesTheScanCodeForTheNextList) {
    const Page before = Screen();
    terminal->Press(key::Ins);
    ErrorBox("No echomail feeds are defined, use INS to create one;");
    ASSERT_EQ(snapshots.size(), 1u);
    const Page& shown = snapshots[0].Screen;
    // Three lines, the longest of 52: H = 26, frame columns 13-69, rows 11-15.
    EXPECT_EQ(Text(shown, 12, 13, 69), "█ No echomail feeds are defined, use INS to create one  █");
    EXPECT_EQ(Text(shown, 13, 13, 69), "█" + std::string(55, ' ') + "█");
    EXPECT_EQ(Text(shown, 14, 27, 54), "Press any key to continue...");
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(ScreenDepth(), 0u);

    Actions(3);
    platform::Key key;
    EXPECT_EQ(PickList(5, 5, list, 1, {key::Ins, key::Del, key::PgUp, key::PgDn, key::F4, key::F10}, key, 0), 0);
    EXPECT_EQ(key, key::Ins);
    EXPECT_EQ(snapshots.size(), 1u);  // no key was waited for
}

}  // namespace
}  // namespace ruvo::tui::testing
