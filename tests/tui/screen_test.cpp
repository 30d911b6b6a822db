/*
 * Checks cell by cell what the screen routines draw on a page of 80 columns by 25 rows: desktop,
 * frames, boxes, status line, saved screens and questions. The fixture draws a desktop without
 * texts before a test body runs, so the expected rows show its pattern around whatever was drawn
 * on top. Drawing calls are judged by reading con.Page afterwards. Calls that wait for a key need
 * their keys queued beforehand, and boxes that are gone on return are read from the snapshots
 * recorded at the waits.
 */
#include "tui_support.h"

#include "runtime/strings.h"

namespace ruvo::tui::testing {
namespace {

class ScreenTest : public TuiTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the terminal, attaches it to con and resets the toolkit,
        // and the desktop is drawn on that fresh state.
        TuiTest::SetUp();
        DrawDesktop(con, "", "");
    }
};

TEST_F(ScreenTest, DesktopHasRulesPatternAndCentredTexts) {
    DrawDesktop(con, "Title", "Second line");
    EXPECT_EQ(Row(con.Page, 1), std::string(80, ' '));
    EXPECT_EQ(Row(con.Page, 2), Repeat("═", 80));
    EXPECT_EQ(Row(con.Page, 24), Repeat("═", 80));
    EXPECT_TRUE(AttrIs(con.Page, 2, 1, 80, 0x09));
    EXPECT_TRUE(AttrIs(con.Page, 24, 1, 80, 0x09));
    EXPECT_EQ(Text(con.Page, 3, 1, 3), "░░░");
    EXPECT_EQ(Text(con.Page, 23, 78, 80), "░░░");
    EXPECT_TRUE(BoxAttrIs(con.Page, 1, 3, 80, 23, 0x07));
    // Both ranges take in one cell more on either side of the text, so a text that is a column
    // off, or has blanks around it, fails. "Title" fills 37-41 and is read as 36-42.
    EXPECT_EQ(Text(con.Page, 12, 36, 42), "░Title░");    // 39 - 5 div 2 = 37
    EXPECT_EQ(Text(con.Page, 14, 33, 45), "░Second line░");  // 39 - 11 div 2 = 34
    EXPECT_EQ(Row(con.Page, 25), std::string(80, ' '));
}

TEST_F(ScreenTest, FrameHasShadowHalfBlocksAndARightAlignedTitle) {
    // DrawFrame works from the console's current colours, so they are set first. Background 1
    // gives 0x17 inside the frame and 0x19 (1 + 8 on background 1) on its edges.
    SetTextColor(con, con.Palette.WindowText);
    SetTextBackground(con, con.Palette.WindowBack);
    DrawFrame(con, 10, 5, 30, 9, "Title");
    // The title takes a blank on each side and ends on the frame's last column: " Title " is 7
    // wide and fills 24-30, replacing the right corner. Columns 31-32 are still pattern because
    // the shadow starts a row lower.
    EXPECT_EQ(Text(con.Page, 5, 9, 32), "░█▀▀▀▀▀▀▀▀▀▀▀▀▀ Title ░░");
    EXPECT_EQ(Text(con.Page, 6, 9, 32), "░█                   █░░");
    EXPECT_EQ(Text(con.Page, 9, 9, 32), "░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░");
    // The shadow changes attributes only; the pattern characters beneath it stay as they were.
    EXPECT_EQ(Text(con.Page, 10, 9, 33), "░░░░░░░░░░░░░░░░░░░░░░░░░");
    // Frame in the bright form of the blue background, the title in TitleText.
    EXPECT_TRUE(AttrIs(con.Page, 5, 10, 23, 0x19));
    EXPECT_TRUE(AttrIs(con.Page, 5, 24, 30, 0x1E));
    EXPECT_TRUE(AttrIs(con.Page, 9, 10, 30, 0x19));
    EXPECT_TRUE(BoxAttrIs(con.Page, 11, 6, 29, 8, 0x17));
    EXPECT_TRUE(AttrIs(con.Page, 7, 30, 30, 0x19));
    // Shadow: two columns down the right from the second row, one row along the bottom from x1 + 2.
    EXPECT_TRUE(AttrIs(con.Page, 5, 31, 33, 0x07));
    EXPECT_TRUE(BoxAttrIs(con.Page, 31, 6, 32, 10, DimAttr));
    EXPECT_TRUE(AttrIs(con.Page, 10, 12, 32, DimAttr));
    // The cells just outside the shadow keep the desktop attribute: columns 10-11 left of its
    // bottom row, and column 33 to its right.
    EXPECT_TRUE(AttrIs(con.Page, 10, 10, 11, 0x07));
    EXPECT_TRUE(AttrIs(con.Page, 6, 33, 33, 0x07));
}

TEST_F(ScreenTest, FrameWithoutTitleKeepsItsCorner) {
    SetCurrentColours(con, 0x40);
    DrawFrame(con, 2, 4, 6, 6, "");
    EXPECT_EQ(Text(con.Page, 4, 2, 6), "█▀▀▀█");
    // The edge colour is worked out from the background, not the palette: 0x40 has background 4,
    // so the edge is 4 + 8 = 12 on 4, or 0x4C, while the inside keeps 0x40.
    EXPECT_TRUE(AttrIs(con.Page, 4, 2, 6, 0x4C));
    EXPECT_TRUE(AttrIs(con.Page, 5, 3, 5, 0x40));
}

TEST_F(ScreenTest, BoxesReachingPastTheEdgeAreCutAtThePage) {
    SetCurrentColours(con, 0x40);
    // Only columns 75-80 and rows 22-25 of this frame are on the page. Its title would end at
    // column 90 and so start at 84, which is why the top row shows plain edge, and row 25 is still
    // inside the frame, since the bottom edge belongs to row 30.
    DrawFrame(con, 75, 22, 90, 30, "Title");
    EXPECT_EQ(Text(con.Page, 22, 74, 80), "░█▀▀▀▀▀");
    EXPECT_EQ(Text(con.Page, 25, 75, 80), "█     ");
    EXPECT_TRUE(AttrIs(con.Page, 25, 76, 80, 0x40));
    // A frame wholly off the page must draw nothing, and the calls after it use coordinates near
    // the limits of int, where adding even 1 to 2147483647 would overflow. Clipping therefore has
    // to come before such sums.
    DrawFrame(con, -10, -10, -2, -2, "x");
    ClearBox(con, -2147483647, -2147483647, 2147483647, 2147483647);
    BoxShadow(con, 2147483640, 2147483640, 2147483647, 2147483647);
    EXPECT_TRUE(BoxAttrIs(con.Page, 1, 1, 80, 25, 0x4E));  // the colours the titles left
    EXPECT_EQ(Row(con.Page, 1), std::string(80, ' '));
}

// A small framed form left on the screen: captions in WindowText, values in ValueText and the
// selection bar on the first row. Frame columns 28-53, rows 11-14.
void LeaveAForm(Console& con) {
    // Both variables are static and so shared by the tests that call this. The expected "No " and
    // "abc" hold because those tests leave with Escape and edit nothing.
    static std::uint8_t flag = 0;
    static TextVar<10> text("abc");
    const Rows items{{"Caption one", YesNoField{&flag}, ""}, {"Caption two", TextField{text.Bytes, 10}, ""}};
    // Returns only when a key ends the form, so the caller queues Escape before calling.
    RunForm(con, 0, 0, "Title", items, 1, true);
}

TEST_F(ScreenTest, DimmingOnColourTurnsTheWholeWindowGrey) {
    terminal->Press(key::Escape);
    LeaveAForm(con);
    // These two checks make sure the form really stands where the test assumes, in its undimmed
    // colours; without them the later checks could pass or fail for the wrong reason.
    ASSERT_EQ(Text(con.Page, 12, 30, 44), "Caption one No ");
    ASSERT_TRUE(AttrIs(con.Page, 13, 30, 40, 0x17));
    StatusLine(con, "F1=Help");
    DimDesktop(con);
    EXPECT_TRUE(BoxAttrIs(con.Page, 28, 11, 53, 14, DimAttr));
    // The desktop beside the window, its rule and the status line keep their attributes, so
    // dimming reaches the window alone.
    EXPECT_TRUE(BoxAttrIs(con.Page, 1, 3, 27, 23, 0x07));
    EXPECT_TRUE(AttrIs(con.Page, 2, 1, 80, 0x09));
    EXPECT_TRUE(AttrIs(con.Page, 1, 78, 80, 0x05));
}

TEST_F(ScreenTest, DimmingOnMonochromeLeavesCaptionsAndDimsValuesAndBar) {
    // Replaces the terminal and resets the toolkit, so the desktop drawn by SetUp has to be drawn
    // again, and keys have to be pressed on the new terminal.
    Install(false);
    DrawDesktop(con, "", "");
    terminal->Press(key::Escape);
    LeaveAForm(con);
    DimDesktop(con);
    EXPECT_TRUE(AttrIs(con.Page, 13, 30, 40, 0x07));      // caption two: already the desktop attribute
    EXPECT_TRUE(AttrIs(con.Page, 12, 30, 40, DimAttr));   // the bar
    EXPECT_TRUE(AttrIs(con.Page, 12, 42, 44, DimAttr));   // "No " in ValueText
    EXPECT_TRUE(AttrIs(con.Page, 13, 42, 44, DimAttr));   // "abc"
    EXPECT_TRUE(AttrIs(con.Page, 14, 28, 53, DimAttr));   // the frame, black + 8
    EXPECT_TRUE(BoxAttrIs(con.Page, 1, 3, 27, 23, 0x07));
}

TEST_F(ScreenTest, MessageBoxForAbc) {
    // No key is queued: the call returns at once and leaves its box on the page. The text is 3
    // wide plus a blank on each side, so the frame spans 38-44.
    MessageBox(con, "abc");
    EXPECT_EQ(Text(con.Page, 11, 37, 47), "░░░░░░░░░░░");
    EXPECT_EQ(Text(con.Page, 12, 37, 47), "░█▀▀▀▀▀█░░░");
    EXPECT_EQ(Text(con.Page, 13, 37, 47), "░█ abc █░░░");
    EXPECT_EQ(Text(con.Page, 14, 37, 47), "░█▄▄▄▄▄█░░░");
    EXPECT_TRUE(AttrIs(con.Page, 13, 39, 43, 0x4F));
    EXPECT_TRUE(AttrIs(con.Page, 12, 38, 44, 0x4C));
    EXPECT_TRUE(BoxAttrIs(con.Page, 45, 13, 46, 15, DimAttr));
    EXPECT_TRUE(AttrIs(con.Page, 15, 40, 46, DimAttr));
    EXPECT_TRUE(AttrIs(con.Page, 15, 38, 39, 0x07));
}

TEST_F(ScreenTest, MessageBoxCountsAnEmptyLine) {
    // A semicolon starts a new line, so "a;;b" is three lines with a blank one in the middle. The
    // frame grows to rows 11-15, still centred on row 13, and its width follows the longest line:
    // 1 + 2 blanks + 2 edges = 5 columns, 39-43.
    MessageBox(con, "a;;b");
    EXPECT_EQ(Text(con.Page, 11, 38, 44), "░█▀▀▀█░");
    EXPECT_EQ(Text(con.Page, 12, 38, 44), "░█ a █░");
    EXPECT_EQ(Text(con.Page, 13, 38, 44), "░█   █░");
    EXPECT_EQ(Text(con.Page, 14, 38, 44), "░█ b █░");
    EXPECT_EQ(Text(con.Page, 15, 38, 44), "░█▄▄▄█░");
}

TEST_F(ScreenTest, MessageBoxDimsWhatIsUnderIt) {
    // An attribute other than the desktop's stands in for an open window; "window" has 6 letters
    // and covers columns 5-10.
    SetCurrentColours(con, 0x1F);
    MoveCursor(con, 5, 5);
    WriteText(con, "window");
    MessageBox(con, "abc");
    EXPECT_TRUE(AttrIs(con.Page, 5, 5, 10, DimAttr));
}

TEST_F(ScreenTest, StatusLineRightAlignsAndColoursKeyNames) {
    StatusLine(con, "F10=Report");
    EXPECT_EQ(Text(con.Page, 1, 71, 80), "F10=Report");
    EXPECT_EQ(Text(con.Page, 1, 1, 70), std::string(70, ' '));
    // The key name ends before the equals sign: "F10" is 71-73, and the sign at 74 already has the
    // label's colour.
    EXPECT_TRUE(AttrIs(con.Page, 1, 71, 73, 0x0E));
    EXPECT_TRUE(AttrIs(con.Page, 1, 74, 80, 0x05));
    EXPECT_TRUE(AttrIs(con.Page, 1, 1, 70, 0x05));

    const std::string text = "Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Report F10=Browse Esc=Done";
    StatusLine(con, text);
    // A text that ends in column 80 starts at 81 minus its length; this one has 72 characters and
    // starts at 9.
    const int start = 81 - static_cast<int>(text.size());
    EXPECT_EQ(Text(con.Page, 1, start, 80), text);
    std::size_t at = 0;
    // Walks the entries between blanks. The first has at = 0 and end = 7, so its key name is
    // checked in columns 9-11 and "=Add" in 12-15; the next starts at = 8, column 17. The blanks
    // between entries are not checked.
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        // The last entry has no blank after it and ends with the text; at then becomes 73 and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        const int column = start + static_cast<int>(at);
        const int equals = start + static_cast<int>(text.find('=', at));
        EXPECT_TRUE(AttrIs(con.Page, 1, column, equals - 1, 0x0E)) << text.substr(at, end - at);
        EXPECT_TRUE(AttrIs(con.Page, 1, equals, start + static_cast<int>(end) - 1, 0x05));
        at = end + 1;
    }

    StatusLine(con, "");
    EXPECT_EQ(Row(con.Page, 1), std::string(80, ' '));
}

// The top mark takes the left of the top line only where the line leaves room for it: a note
// as wide as the line is seen whole, and the mark is back with the line behind it.
TEST_F(ScreenTest, TheTopMarkLeavesAWideNoteWhole) {
    bool changed = true;
    // The mark is asked for through this callback, which reads the local by reference, so changing
    // the flag below changes what the next ShowTopMark draws.
    con.TopMark = [&changed] { return changed ? std::string("Changed") : std::string(); };
    StatusLine(con, "F10=Report");
    // "Changed" padded to 70 columns plus the 10 of "F10=Report" makes exactly one line of 80; the
    // note below is 9 + 71 = 80 and leaves no room for the mark.
    const std::string marked = runtime::PadRight("Changed", 70) + "F10=Report";
    EXPECT_EQ(Row(con.Page, 1), marked);
    const std::string note = "Wrote ..." + std::string(71, 'x');
    TopLineNote(con, note);
    EXPECT_EQ(Row(con.Page, 1), note);
    ShowTopMark(con);  // as a form does once an entry's window closes
    EXPECT_EQ(Row(con.Page, 1), note);
    // The note lasts until a key is read: WaitKey brings back the status line, and the mark with
    // it.
    terminal->Press(key::Down);
    (void)WaitKey(con);
    EXPECT_EQ(Row(con.Page, 1), marked);
    changed = false;
    ShowTopMark(con);
    EXPECT_EQ(Row(con.Page, 1), std::string(70, ' ') + "F10=Report");
}

TEST_F(ScreenTest, PushDrawPopGivesTheScreenBackExactly) {
    // Gives neighbouring cells different characters and attributes, so a cell that is lost or
    // shifted shows up. Characters wrap at 256 (cell 20 gets 260 - 256 = 4), and the mask keeps
    // attributes within 0-127.
    for (std::size_t i = 0; i < con.Page.Cells.size(); ++i)
        con.Page.Cells[i] = {static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>((i * 7) & 0x7F)};
    const Page before = con.Page;
    // Two saves are nested with drawing after each, so the pops must give the screens back in
    // reverse order to end at the first one.
    PushScreen(con);
    MessageBox(con, "one;two");
    PushScreen(con);
    DrawDesktop(con, "x", "y");
    StatusLine(con, "F1=Help");
    PopScreen(con);
    PopScreen(con);
    EXPECT_EQ(con.Page, before);
    PopScreen(con);  // empty stack: nothing happens
    EXPECT_EQ(con.Page, before);

    // Saved screens are not limited to a few levels: 200 copies are stacked, the page is overdrawn
    // once, and 200 pops lead back to the start.
    for (int i = 0; i < 200; ++i) PushScreen(con);
    EXPECT_EQ(ScreenDepth(con), 200u);
    DrawDesktop(con, "", "");
    for (int i = 0; i < 200; ++i) PopScreen(con);
    EXPECT_EQ(con.Page, before);
}

TEST_F(ScreenTest, PaletteFollowsTheTerminal) {
    EXPECT_TRUE(IsColourScreen(con));
    EXPECT_EQ(con.Palette.WindowBack, 1);
    EXPECT_EQ(con.Palette.AlertBack, 4);
    Install(false);
    EXPECT_FALSE(IsColourScreen(con));
    EXPECT_EQ(con.Palette.WindowBack, 0);
    EXPECT_EQ(con.Palette.TitleText, 15);
    EXPECT_EQ(con.Palette.ValueText, 15);
    EXPECT_EQ(con.Palette.EditText, 0);
}

class AskYesNoTest : public ScreenTest {};

TEST_F(AskYesNoTest, EnterAnswersAndEscapeIsNo) {
    struct Case { std::vector<platform::Key> keys; bool answer; };
    // The bar starts on Yes. Up from there wraps to No, Escape is No wherever the bar stands, and
    // 'n' and F10 neither answer nor move the bar, so the Enter after them still means Yes.
    const Case cases[] = {
        {{key::Enter}, true},
        {{key::Down, key::Enter}, false},
        {{key::Escape}, false},
        {{key::Down, key::Escape}, false},
        {{key::Up, key::Enter}, false},
        {{Typed('n'), key::F10, key::Enter}, true},
    };
    const Page before = con.Page;
    for (const Case& c : cases) {
        for (platform::Key key : c.keys) terminal->Press(key);
        EXPECT_EQ(AskYesNo(con, "Save changes?"), c.answer);
        // Each question must use up exactly its own keys and put back page and screen stack, as
        // the next case runs on the same terminal.
        EXPECT_EQ(terminal->KeysLeft(), 0u);
        EXPECT_EQ(con.Page, before);
        EXPECT_EQ(ScreenDepth(con), 0u);
    }
}

TEST_F(AskYesNoTest, BoxGeometryAndEscapeAnswersWithoutHarm) {
    // Three keys mean three waits and so three snapshots, each taken before its key is read: bar
    // on Yes, on No, and on Yes again when Escape arrives.
    terminal->Press({key::Down, key::Up, key::Escape});
    EXPECT_FALSE(AskYesNo(con, "Save changes?"));  // W = 18: frame columns 28-48, rows 11-14
    ASSERT_EQ(snapshots.size(), 3u);
    // Refers into the snapshots vector, which grows with each further wait and may then move its
    // elements, so it must not be used after the next Ask.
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
    EXPECT_TRUE(AttrIs(snapshots[1].Screen, 13, 44, 46, 0x70));  // after Down the bar is on No

    // Escape is No, or Back where the question asks for it, wherever the bar stands; a question
    // whose Yes cannot be undone starts on No, so Enter alone is No too.
    struct Case {
        std::vector<platform::Key> Keys;
        QuestionRules Rules;
        Answer Expected;
    };
    const Case cases[] = {
        {{key::Escape}, {.EscapeGoesBack = true}, Answer::Back},
        {{key::Down, key::Escape}, {.EscapeGoesBack = true}, Answer::Back},
        {{key::Enter}, {.StartOnNo = true}, Answer::No},
        {{key::Up, key::Enter}, {.StartOnNo = true}, Answer::Yes},
        {{key::Escape}, {.StartOnNo = true}, Answer::No},
    };
    for (const Case& c : cases) {
        for (const platform::Key k : c.Keys) terminal->Press(k);
        EXPECT_EQ(Ask(con, "Delete this Echo Feed?", c.Rules), c.Expected) << c.Keys.size();
        EXPECT_EQ(ScreenDepth(con), 0u);
    }
}

TEST_F(ScreenTest, ErrorBoxDismissedWithInsLeavesTheScanCodeForTheNextList) {
    const Page before = con.Page;
    // The key that closes the box is also the one the list further down is expected to receive.
    terminal->Press(key::Ins);
    // The final semicolon adds an empty line, and the box puts its own prompt below that, which
    // makes the three lines.
    ErrorBox(con, "No echomail feeds are defined, use INS to create one;");
    ASSERT_EQ(snapshots.size(), 1u);
    // The box is already gone from con.Page when ErrorBox returns, so its looks are read from the
    // page recorded at the wait.
    const Page& shown = snapshots[0].Screen;
    // Three lines, the longest of 52: H = 26, frame columns 13-69, rows 11-15.
    EXPECT_EQ(Text(shown, 12, 13, 69), "█ No echomail feeds are defined, use INS to create one  █");
    EXPECT_EQ(Text(shown, 13, 13, 69), "█" + std::string(55, ' ') + "█");
    EXPECT_EQ(Text(shown, 14, 27, 54), "Press any key to continue...");
    EXPECT_EQ(con.Page, before);
    EXPECT_EQ(ScreenDepth(con), 0u);

    Actions(3);
    // This variable does not get in the way of key::Ins below: a name before :: is looked up only
    // among namespaces, types and templates.
    platform::Key key;
    // Ins must be among the exit keys for the list to end on it; the call then returns 0 and hands
    // the key back through its reference argument.
    EXPECT_EQ(PickList(con, 5, 5, list, 1, key, 0, {.ExitKeys = {key::Ins, key::Del, key::PgUp, key::PgDn, key::F4, key::F10}}), 0);
    EXPECT_EQ(key, key::Ins);
    EXPECT_EQ(snapshots.size(), 1u);  // no key was waited for
}

}  // namespace
}  // namespace ruvo::tui::testing
