// The mouse on lists, forms, questions and error boxes: clicks and wheel turns written into the
// headless terminal as the bytes a terminal sends (SGR reports, and the older form), decoded as
// the terminal backend decodes them.
#include "tui_support.h"

#include <string>

#include "tui/keys_help.h"

namespace ruvo::tui::testing {
namespace {

using MouseTest = TuiTest;

// Reports in the SGR form: a button code pressed at a cell, and let go.
std::string Button(int code, int column, int row, char final = 'M') {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) + final;
}
// The left button pressed and let go. The release of the last click of a case is left out: no
// one reads it.
std::string Click(int column, int row) { return Button(0, column, row) + Button(0, column, row, 'm'); }
std::string Press(int column, int row) { return Button(0, column, row); }
std::string WheelDown(int column, int row) { return Button(65, column, row); }
std::string WheelUp(int column, int row) { return Button(64, column, row); }
// A left press, then a release, in the older form: 32 + the value each.
std::string OlderPress(int column, int row) {
    return std::string("\x1b[M ") + static_cast<char>(32 + column) + static_cast<char>(32 + row);
}
std::string OlderRelease(int column, int row) {
    return std::string("\x1b[M#") + static_cast<char>(32 + column) + static_cast<char>(32 + row);
}
// An ESC alone only at the end: the bytes are decoded as having arrived together.
const std::string Enter = "\r", Escape = "\x1b", Down = "\x1b[B";

// A pick list of 5 items at (5, 5) shows its captions on columns 5-10 of rows 5-9; one of 40 at
// (3, 3) with 18 rows shows rows 3-20.
TEST_F(MouseTest, PickListClicksAndWheel) {
    struct Case {
        const char* What;
        int Count, Rows, Selection;
        std::string Input;
        MouseRules Rules;
        int Result;
        platform::Key Reported;
    };
    const MouseRules plain{};
    const Case cases[] = {
        {"a click moves the bar", 5, 0, 1, Click(6, 7) + Enter, plain, 3, key::Enter},
        {"a second click chooses", 5, 0, 1, Click(6, 7) + Press(10, 7), plain, 3, key::Enter},
        {"the older form", 5, 0, 1, OlderPress(6, 7) + OlderRelease(6, 7) + OlderPress(6, 7), plain, 3, key::Enter},
        {"another row only moves", 5, 0, 1, Click(6, 7) + Click(6, 8) + Enter, plain, 4, key::Enter},
        {"a key between: no second", 5, 0, 1, Click(6, 7) + Down + Click(6, 7) + Enter, plain, 3, key::Enter},
        {"a click on the bar's row moves nothing", 5, 0, 2, Click(5, 6) + Down + Enter, plain, 3, key::Enter},
        {"outside closes", 5, 0, 2, Press(40, 20), plain, 0, key::Escape},
        {"beside a caption is outside", 5, 0, 2, Press(11, 6), plain, 0, key::Escape},
        {"below the page is outside", 5, 0, 2, Press(5, 30), plain, 0, key::Escape},
        {"other buttons do nothing", 5, 0, 2, Button(1, 6, 7) + Button(2, 6, 7) + Button(2, 40, 20) + Enter, plain, 2,
         key::Enter},
        {"the wheel moves the bar", 5, 0, 2, WheelDown(40, 20) + WheelDown(6, 5) + Enter, plain, 4, key::Enter},
        {"the wheel stops at the ends", 5, 0, 2, WheelUp(6, 5) + WheelUp(6, 5) + Enter, plain, 1, key::Enter},
        {"the wheel resets a click", 5, 0, 1, Click(6, 7) + WheelDown(6, 7) + WheelUp(6, 7) + Click(6, 7) + Enter, plain,
         3, key::Enter},
        {"the wheel scrolls", 40, 18, 18, WheelDown(3, 3) + Click(3, 3) + Press(3, 3), plain, 2, key::Enter},
        {"outside ignored", 5, 0, 2, Click(40, 20) + Enter, MouseRules{{}, 0, 0, false, false}, 2, key::Enter},
        {"inside the window, off the rows", 5, 0, 2, Click(4, 10) + Enter, MouseRules{{3, 4, 12, 10}, 0, 0, true, false},
         2, key::Enter},
        {"the whole row's line", 5, 0, 1, Click(12, 8) + Press(4, 8), MouseRules{{3, 4, 13, 10}, 4, 12, true, false}, 4,
         key::Enter},
        {"one click chooses", 5, 0, 1, Press(6, 9), MouseRules{{}, 0, 0, true, true}, 5, key::Enter},
    };
    for (const Case& c : cases) {
        list.clear();
        Actions(c.Count);
        terminal->Feed(c.Input);
        platform::Key key;
        const int at = c.Count > 5 ? 3 : 5;
        EXPECT_EQ(PickList(con, at, at, list, c.Selection, key, c.Rows, {.Mouse = c.Rules}), c.Result) << c.What;
        EXPECT_EQ(key, c.Reported) << c.What;
        EXPECT_EQ(terminal->KeysLeft(), 0u) << c.What;
    }
}

// The bar moved by a click is drawn as the bar moved by keys: no other cell changes.
TEST_F(MouseTest, AClickDrawsWhatTheKeysDraw) {
    Actions(5);
    SetCurrentColours(con, 0x17);
    terminal->Feed(Down + Down + Escape);
    platform::Key key;
    PickList(con, 5, 5, list, 1, key, 0);
    const Page byKeys = snapshots.back().Screen;

    Reset();
    snapshots.clear();
    SetCurrentColours(con, 0x17);
    terminal->Feed(Click(5, 7) + Escape);
    PickList(con, 5, 5, list, 1, key, 0);
    EXPECT_EQ(snapshots.back().Screen, byKeys);
}

// A form takes a click anywhere on a row's line inside its frame: a double click on a Yes/No row
// switches it, a click on the frame does nothing, and a click outside ends the form as Escape
// does, unless the form is the main menu.
TEST_F(MouseTest, FormRowsFrameAndOutside) {
    std::uint8_t flag = 0;
    list = {{"Alpha", YesNoField{&flag}, "A"}, {"Beta", Line{}, "B"}};
    // Centred: captions of 5 and a value of 3 make an inner width of 9 and the frame x = 35-47,
    // y = 11-14; the rows are on 12 and 13, the value on columns 43-45.
    terminal->Feed(Click(44, 12) + Click(36, 12) + Click(35, 13) + Click(47, 11) + Press(20, 20));
    FormResult result = RunForm(con, 0, 0, "Title", list, 2, true);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_EQ(result.Key, key::Escape);
    EXPECT_EQ(terminal->KeysLeft(), 0u);

    terminal->Feed(Click(20, 20) + Click(80, 25) + Click(36, 13) + Press(36, 13));
    result = RunForm(con, 0, 0, "Title", list, 1, true, {.List = {.Mouse = {.OutsideCloses = false}}});
    EXPECT_EQ(result.Chosen, 2);
    EXPECT_EQ(result.Key, key::Enter);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

// In the line editor the mouse does nothing: the edit goes on to Enter.
TEST_F(MouseTest, ClicksInTheLineEditorDoNothing) {
    TextVar<8> text("old");
    list = {{"Name", TextField{text.Bytes, 8}, ""}};
    // Frame x = 33-49, y = 12-14; the row on 13.
    terminal->Feed(Click(36, 13) + Click(36, 13) + "n" + Click(20, 20) + Click(36, 13) + WheelDown(36, 13) + "ew" +
                   Enter + Escape);
    const FormResult result = RunForm(con, 0, 0, "", list, 1, true);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(text.Get(), "new");
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

// "Save changes?": the frame is columns 28-48 of rows 11-14, Yes on 44-46 of row 12, No of 13.
TEST_F(MouseTest, AClickOnYesOrNoAnswers) {
    struct Case {
        std::string Input;
        bool Answer;
    };
    const Case cases[] = {
        {Press(45, 13), false},
        {Press(44, 12), true},
        {Down + Press(46, 12), true},
        {Click(30, 12) + Click(48, 14) + Down + Enter, false},  // inside the box: nothing
        {Press(10, 5), false},                                   // outside: Escape, which is No
        {WheelDown(45, 12) + Enter, false},
    };
    const Page before = con.Page;
    for (const Case& c : cases) {
        terminal->Feed(c.Input);
        EXPECT_EQ(AskYesNo(con, "Save changes?"), c.Answer) << (&c - cases);
        EXPECT_EQ(terminal->KeysLeft(), 0u) << (&c - cases);
        EXPECT_EQ(con.Page, before);
    }
}

// An error box and the box of the keys go with a click, as with a key; the wheel leaves them, and
// a click passes nothing on.
TEST_F(MouseTest, AClickClosesTheBoxesThatAnyKeyCloses) {
    const Page before = con.Page;
    terminal->Feed(WheelDown(40, 12) + Press(40, 12));
    ErrorBox(con, "Unable to write `RUVO.DAT';");
    EXPECT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
    EXPECT_EQ(con.Page, before);
    EXPECT_EQ(TakePassedOn(con), platform::Key{});

    terminal->Feed(WheelUp(40, 12) + Button(2, 1, 1));
    ShowKeys(con, QuestionKeys);
    EXPECT_EQ(snapshots.size(), 4u);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
    EXPECT_EQ(con.Page, before);
}

}  // namespace
}  // namespace ruvo::tui::testing
