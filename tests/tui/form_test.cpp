#include "tui_support.h"

#include "runtime/strings.h"

namespace ruvo::tui::testing {
namespace {

using FormTest = TuiTest;
using Keys = std::vector<platform::Key>;

// Queues the keys; the form or list called afterwards reads them in this order.
void Press(platform::HeadlessTerminal& terminal, const Keys& keys) {
    for (platform::Key key : keys) terminal.Press(key);
}

// The characters of the text come first, then the keys in after: Typing("Jo", {EnterKey}) is J, o,
// Enter.
Keys Typing(std::string_view text, Keys after = {}) {
    Keys keys;
    for (char c : text) keys.push_back(Typed(Byte(c)));
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

const platform::Key EnterKey = key::Enter, EscapeKey = key::Escape, BackspaceKey = key::Backspace;
const platform::Key Up = key::Up, Down = key::Down, Home = key::Home,
                    End = key::End, Left = key::Left, Right = key::Right,
                    Del = key::Del, PgUp = key::PgUp, F10 = key::F10;

// The cells of a value come from its field: a form is never wider than what it edits.
TEST_F(FormTest, ValueWidthsComeFromTheFields) {
    std::uint8_t bytes[61] = {};
    EXPECT_EQ(ValueWidth(TextField{bytes, 20}), 20);
    EXPECT_EQ(ValueWidth(TextField{bytes, 8, true}), 8);
    EXPECT_EQ(ValueWidth(NumberField{bytes, 5}), 5);
    // Three cells hold the longer of the two words, "Yes". The kinds below have no value and take
    // no room.
    EXPECT_EQ(ValueWidth(YesNoField{bytes}), 3);
    EXPECT_EQ(ValueWidth(Action{}), 0);
    EXPECT_EQ(ValueWidth(Heading{}), 0);
    EXPECT_EQ(ValueWidth(Line{}), 0);
}

TEST_F(FormTest, AnEmptyListDrawsNothingAndReadsNoKey) {
    // The key starts as a z so that the check below proves PickList resets it, and does not just
    // leave it alone.
    platform::Key key = Typed('z');
    EXPECT_EQ(PickList(con, 5, 5, list, 1, key, 0, {.ExitKeys = {key::F10, Typed('D')}}), 0);
    EXPECT_EQ(key, platform::Key{});
    const FormResult result = RunForm(con, 0, 0, "Title", list, 1, true, {.List = {.ExitKeys = {key::F10, Typed('D')}}});
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_EQ(result.Key, platform::Key{});
    EXPECT_EQ(con.Page, Page{});
    // A wait for a key shows the page first, so a count of 0 means that neither call waited. No
    // key is queued here either.
    EXPECT_EQ(terminal->ShowCount(), 0u);
}

TEST_F(FormTest, PickListDrawsRowsBarAndHelpLine) {
    Actions(5);
    SetCurrentColours(con, 0x17);
    terminal->Press(EnterKey);
    platform::Key key;
    EXPECT_EQ(PickList(con, 5, 5, list, 2, key, 0), 2);
    EXPECT_EQ(key, key::Enter);
    const Page& shown = snapshots.at(0).Screen;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Text(shown, 4 + i, 4, 11), " Item " + std::to_string(i) + " ");
    EXPECT_TRUE(AttrIs(shown, 5, 5, 10, 0x17));
    EXPECT_TRUE(AttrIs(shown, 6, 5, 10, 0x70));
    EXPECT_TRUE(AttrIs(shown, 7, 5, 10, 0x17));
    EXPECT_EQ(Row(shown, 25), runtime::PadRight("Help 2", 80));
    EXPECT_TRUE(AttrIs(shown, 25, 1, 80, 0x02));
}

TEST_F(FormTest, PickListWrapsOnlyWhenEveryItemIsVisible) {
    struct Case { int count, rows, selection; Keys keys; int result; };
    // A row count of 0 means a row for each item. With all 5 items visible, Up from 1 wraps to 5
    // and Down from 5 to 1; with 40 items in 18 rows the bar stops at the ends. A start outside
    // the list, such as 0, 6 or -3, becomes item 1. In the short list PgUp, Home and the letters
    // do not move the bar, and Escape returns 0.
    const Case cases[] = {
        {5, 5, 1, {Up, EnterKey}, 5},
        {5, 0, 5, {Down, EnterKey}, 1},
        {5, 9, 2, {Down, Down, EnterKey}, 4},
        {40, 18, 1, {Up, EnterKey}, 1},
        {40, 18, 40, {Down, EnterKey}, 40},
        {40, 18, 18, {Down, EnterKey}, 19},
        {5, 0, 0, {EnterKey}, 1},
        {5, 0, 6, {EnterKey}, 1},
        {5, 0, -3, {EnterKey}, 1},
        {5, 0, 3, {PgUp, Home, Typed('x'), Typed('d'), EnterKey}, 3},
        {5, 0, 3, {EscapeKey}, 0},
    };
    for (const Case& c : cases) {
        // Actions adds to the list, so the items of the case before must go first.
        list.clear();
        Actions(c.count);
        Press(*terminal, c.keys);
        platform::Key key;
        EXPECT_EQ(PickList(con, 3, 3, list, c.selection, key, c.rows), c.result) << c.count << " items from " << c.selection;
        EXPECT_EQ(terminal->KeysLeft(), 0u);
    }
}

TEST_F(FormTest, ExitKeysMatchKeysAndTypedCapitalsAreLetters) {
    Actions(5);
    // F10 and Ins are exit keys, and so is the typed capital D that stands in for F10. A typed R
    // is a letter, not Ins: the list goes on to the Escape behind it.
    const platform::KeySet exits{key::F10, Typed('D'), key::Ins};
    // Each case lists the keys pressed after a typed d and the key the list must report as the one
    // that ended it.
    struct Case { std::vector<platform::Key> keys; platform::Key reported; };
    const Case cases[] = {{{key::F10}, key::F10},
                          {{Typed('D')}, Typed('D')},
                          {{key::Ins}, key::Ins},
                          {{Typed('R'), EscapeKey}, key::Escape},
                          {{Typed('S'), Typed('I'), Typed('Q'), Typed('>'), EscapeKey}, key::Escape}};
    for (const Case& c : cases) {
        // The small d comes before each case and must not end the list, though the capital D is an
        // exit key.
        terminal->Press(Typed('d'));
        for (platform::Key k : c.keys) terminal->Press(k);
        platform::Key key;
        // An exit key and Escape both return 0; only the reported key tells them apart.
        EXPECT_EQ(PickList(con, 3, 3, list, 2, key, 0, {.ExitKeys = exits}), 0);
        EXPECT_EQ(key, c.reported);
        EXPECT_EQ(terminal->KeysLeft(), 0u);
    }
}

TEST_F(FormTest, MovingTheBarRedrawsOnlyTwoRowsAndScrollingTheWholeWindow) {
    Actions(40);
    SetCurrentColours(con, 0x17);
    // A mark on item 6's row, made while the list waits for its first key.
    beforeRead = [this](std::size_t n) {
        if (n == 1) con.Page.At(3, 8).Char = '#';
    };
    terminal->Press({Down, EnterKey});
    platform::Key key;
    EXPECT_EQ(PickList(con, 3, 3, list, 1, key, 18), 2);
    EXPECT_EQ(con.Page.At(3, 8).Char, '#');
    EXPECT_EQ(Row(con.Page, 25), runtime::PadRight("Help 2", 80));

    snapshots.clear();
    SetCurrentColours(con, 0x17);  // the list's normal colours are those current at the call
    terminal->Press({Down, EnterKey});
    EXPECT_EQ(PickList(con, 3, 3, list, 18, key, 18), 19);
    EXPECT_EQ(con.Page.At(3, 8).Char, 'I');
    EXPECT_EQ(Text(con.Page, 3, 3, 9), "Item 2 ");
    EXPECT_EQ(Text(con.Page, 20, 3, 9), "Item 19");
    EXPECT_TRUE(AttrIs(con.Page, 20, 3, 9, 0x70));
    EXPECT_TRUE(AttrIs(con.Page, 19, 3, 9, 0x17));
}

TEST_F(FormTest, RunFormStartsALongListWithTheSelectionOnTheLastRow) {
    Actions(40);
    terminal->Press(EnterKey);
    // With 18 rows and item 30 on the last of them, the first item shown is 30 - 18 + 1 = 13.
    const FormResult result = RunForm(con, 0, 0, "Browse", list, 30, true);
    EXPECT_EQ(result.Chosen, 30);
    EXPECT_EQ(result.Key, key::Enter);
    // innerWidth 8, 18 rows: frame columns 35-46, rows 3-22.
    const Page& shown = snapshots.at(0).Screen;
    EXPECT_EQ(Text(shown, 3, 35, 46), "█▀▀▀ Browse ");
    EXPECT_EQ(Text(shown, 4, 35, 46), "█ Item 13  █");
    EXPECT_EQ(Text(shown, 21, 35, 46), "█ Item 30  █");
    EXPECT_EQ(Text(shown, 22, 35, 46), "█▄▄▄▄▄▄▄▄▄▄█");
    EXPECT_TRUE(AttrIs(shown, 21, 37, 43, 0x70));
    EXPECT_TRUE(AttrIs(shown, 20, 37, 43, 0x17));
}

// 13 items, captions up to 20 characters, the widest value a text of 40.
class FormGeometryTest : public FormTest {
protected:
    // The rows hold pointers into the members below, so a test reads what the form stored straight
    // from name, flag and level. The order of the rows matters: the tests count Down keys to reach
    // the flag (2), the number (3), the heading (4) and the actions (5 to 13).
    void SetUp() override {
        FormTest::SetUp();
        list.push_back({"Sysop name", TextField{name.Bytes, 40}, "Your name"});
        list.push_back({"Twenty characters 20", YesNoField{&flag}, ""});
        list.push_back({"Level", NumberField{level, 5}, ""});
        list.push_back({"", Heading{}, ""});
        for (int i = 5; i <= 13; ++i)
            list.push_back({"Action " + std::to_string(i), Action{[this, i] {
                                               // i is captured by value, since the handler runs
                                               // long after the loop has ended. With false
                                               // returned, the form goes on and can run another
                                               // action.
                                               ran.push_back(i);
                                               return false;
                                           }}, ""});
        // The desktop's shade around the form makes its edges and its shadow visible in the
        // checks.
        DrawDesktop(con, "", "");
    }
    TextVar<40> name{"Sysop"};
    std::uint8_t flag = 0;
    // 0xFFFB with the low byte first, shown as -5.
    std::uint8_t level[2] = {0xFB, 0xFF};
    std::vector<int> ran;  // the actions run, in order
};

TEST_F(FormGeometryTest, CentredFrameCaptionsAndValues) {
    // Escape ends the form at once, so snapshot 0 is the form as first drawn.
    terminal->Press(EscapeKey);
    const FormResult result = RunForm(con, 0, 0, "Settings", list, 1, true);
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_EQ(result.Key, key::Escape);
    EXPECT_FALSE(result.Changed);
    const Page& shown = snapshots.at(0).Screen;
    // innerWidth 61: frame columns 9-73, rows 6-20; captions at 11, values at 32.
    EXPECT_EQ(Text(shown, 6, 8, 76), "░█" + Repeat("▀", 54) + " Settings ░░░");
    EXPECT_EQ(Text(shown, 7, 8, 76), "░█ Sysop name           Sysop" + std::string(36, ' ') + "█░░░");
    EXPECT_EQ(Text(shown, 8, 8, 76), "░█ Twenty characters 20 No " + std::string(38, ' ') + "█░░░");
    // The inner width of 61 is 20 cells of caption, 1 gap and 40 cells of value. Captions start at
    // column 11, so values start at 11 + 20 + 1 = 32, also for the short caption "Level".
    EXPECT_EQ(Text(shown, 9, 11, 34), "Level                -5 ");
    EXPECT_EQ(Text(shown, 19, 11, 30), "Action 13           ");
    EXPECT_EQ(Text(shown, 20, 8, 76), "░█" + Repeat("▄", 63) + "█░░░");
    EXPECT_TRUE(AttrIs(shown, 6, 64, 73, 0x1E));
    EXPECT_TRUE(AttrIs(shown, 6, 9, 63, 0x19));
    // The bar covers the caption's 20 cells and not the value, which keeps its own colour from
    // column 32 on.
    EXPECT_TRUE(AttrIs(shown, 7, 11, 30, 0x70));
    EXPECT_TRUE(AttrIs(shown, 8, 11, 30, 0x17));
    EXPECT_TRUE(AttrIs(shown, 7, 32, 36, 0x13));
    EXPECT_TRUE(AttrIs(shown, 9, 32, 33, 0x13));
    // The shadow is two columns wide to the right of the frame and one row high below it. It
    // starts one row lower and two columns further right than the frame and changes only the
    // colour of the desktop there.
    EXPECT_TRUE(BoxAttrIs(shown, 74, 7, 75, 21, DimAttr));
    EXPECT_TRUE(AttrIs(shown, 21, 11, 75, DimAttr));
    EXPECT_EQ(Row(shown, 25), runtime::PadRight("Your name", 80));
}

TEST_F(FormGeometryTest, GivenPositionAndNoFrame) {
    terminal->Press(EscapeKey);
    RunForm(con, 4, 3, "Settings", list, 1, false);
    const Page& shown = snapshots.at(0).Screen;
    // Not centred, no frame: the box from column 5 to 67, rows 4-16; captions at 6, values at 27.
    EXPECT_EQ(Text(shown, 3, 4, 68), Repeat("░", 65));
    EXPECT_EQ(Text(shown, 4, 4, 33), "░ " + runtime::PadRight("Sysop name", 20) + " Sysop  ");
    // Without a frame, one blank column stays on each side of the rows: 61 + 2 = 63 cells, columns
    // 5 to 67.
    EXPECT_TRUE(AttrIs(shown, 4, 5, 5, 0x13));
    EXPECT_TRUE(AttrIs(shown, 4, 6, 25, 0x70));
    EXPECT_TRUE(AttrIs(shown, 4, 26, 67, 0x13));
    EXPECT_TRUE(AttrIs(shown, 16, 26, 67, 0x13));
    EXPECT_TRUE(AttrIs(shown, 4, 68, 68, 0x07));
    // The row below the box keeps the desktop's colour: without a frame there is no shadow.
    EXPECT_TRUE(AttrIs(shown, 17, 5, 67, 0x07));
}

TEST_F(FormGeometryTest, EnterTogglesAndEditsInPlaceAndSaysItChanged) {
    Press(*terminal, {Down, EnterKey});                                 // the flag
    Press(*terminal, {Up, EnterKey});                                   // the name
    Press(*terminal, Typing("Jo", {EnterKey}));
    // After an edit the bar stays on its row, so two Downs lead from the name to the number.
    Press(*terminal, {Down, Down, EnterKey});                           // the number
    Press(*terminal, Typing("12", {EnterKey, EscapeKey}));
    const FormResult result = RunForm(con, 0, 0, "Settings", list, 1, true);
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_EQ(result.Key, key::Escape);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(name.Get(), "Jo");
    EXPECT_EQ(level[0], 12);
    EXPECT_EQ(level[1], 0);
    // Edits are stored when their own Enter is pressed. The Escape at the end only leaves the
    // form, so it takes nothing back and Changed stays true.
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(terminal->KeysLeft(), 0u);

    // The name's field while it is edited: the text, then light shade, with the cursor behind it.
    const Snapshot& editing = snapshots.at(4);
    // Down, Enter, Up and Enter take the snapshots 0 to 3, so number 4 is the wait for the J, with
    // the old name still in the field.
    EXPECT_EQ(Text(editing.Screen, 7, 32, 72), "Sysop" + Repeat("░", 35) + " ");
    EXPECT_TRUE(AttrIs(editing.Screen, 7, 32, 71, 0x71));
    EXPECT_EQ(editing.CursorColumn, 37);
    EXPECT_EQ(editing.CursorRow, 7);
    EXPECT_TRUE(editing.CursorVisible);

    EXPECT_EQ(Text(con.Page, 7, 32, 72), runtime::PadRight("Jo", 41));
    EXPECT_EQ(Text(con.Page, 8, 32, 35), "Yes ");
    EXPECT_EQ(Text(con.Page, 9, 32, 38), "12     ");
    EXPECT_TRUE(AttrIs(con.Page, 7, 32, 71, 0x13));
    EXPECT_FALSE(CursorVisible(con));
}

// A stored 40000 shows as -25536 in a signed field, a cell wider than the field, and is edited
// from that text; the next, shorter number must not leave that cell standing, while it is edited
// or after.
TEST_F(FormGeometryTest, AShorterNumberLeavesNoDigitOfALongerOne) {
    Press(*terminal, {Down, Down, EnterKey});
    Press(*terminal, Typing("40000", {EnterKey, EnterKey}));
    Press(*terminal, Typing("24480", {EnterKey, EscapeKey}));
    RunForm(con, 0, 0, "Settings", list, 1, true);
    EXPECT_EQ(level[0] | (level[1] << 8), 24480);
    const Snapshot& longer = snapshots.at(10);  // the second edit, before its first key
    EXPECT_EQ(Text(longer.Screen, 9, 32, 38), "-25536 ");
    EXPECT_EQ(Text(snapshots.at(9).Screen, 9, 32, 38), "-25536 ");
    EXPECT_EQ(Text(con.Page, 9, 32, 72), runtime::PadRight("24480", 41));
    EXPECT_TRUE(AttrIs(con.Page, 9, 32, 72, 0x13));
}

TEST_F(FormGeometryTest, SpaceSwitchesAYesNoRowAndNothingElse) {
    // The first Space falls on the name, a text row, and does nothing. The three on the flag
    // switch it 0, 1, 0, 1; an odd number, so that the change can be seen at the end.
    Press(*terminal, {Typed(' '), Down, Typed(' '), Typed(' '), Typed(' '), EscapeKey});
    const FormResult result = RunForm(con, 0, 0, "Settings", list, 1, true);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(name.Get(), "Sysop");
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(Text(con.Page, 8, 32, 35), "Yes ");
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

TEST_F(FormGeometryTest, EscapeLeavesEverythingAsItWas) {
    // The bar moves, but no field is opened, so Changed must stay false: moving is no change.
    Press(*terminal, {Down, Down, EscapeKey});
    const FormResult result = RunForm(con, 0, 0, "Settings", list, 1, true);
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_FALSE(result.Changed);
}

TEST_F(FormGeometryTest, ActionsRunTheirHandlerAndHeadingsDoNothing) {
    // These are the keys 0 to 3, so snapshot 3 is the wait for Enter on the heading and snapshot 4
    // the wait after it, which must show the same page.
    Press(*terminal, {Down, Down, Down, EnterKey});  // the heading
    Press(*terminal, {Down, EnterKey});              // Action 5
    Press(*terminal, {Down, EnterKey, EscapeKey});   // Action 6: the form came back on Action 5
    const FormResult result = RunForm(con, 0, 0, "Settings", list, 1, true);
    // The second handler is number 6 only if the form kept its bar on row 5 after the first; a bar
    // back at the top would have led Down to the flag.
    EXPECT_EQ(ran, (std::vector<int>{5, 6}));
    EXPECT_EQ(result.Chosen, 0);
    EXPECT_EQ(result.Key, key::Escape);
    EXPECT_FALSE(result.Changed);
    // Enter on the heading redrew nothing.
    EXPECT_EQ(snapshots.at(4).Screen, snapshots.at(3).Screen);
    EXPECT_EQ(name.Get(), "Sysop");
    EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace ruvo::tui::testing

namespace ruvo::tui::testing {
namespace {

// The pick list and the line editor as objects: events in, outcomes and state out, drawn into a
// page of the test's own, with no terminal and no console.
TEST(FormObjects, PickerAndLineEditorAnswerEvents) {
    Rows rows;
    for (int i = 1; i <= 4; ++i) rows.push_back({"Row " + std::to_string(i), Line{}, "Help " + std::to_string(i)});
    // The list starts at column 3, row 2, with the bar on item 2, so that item is on page row 3.
    // The three colours are those of the normal rows, the bar and the help line.
    Picker picker(3, 2, rows, 2, 0, {0x17, 0x70, 0x02});
    Page page;
    // Draw returns a value when it has drawn something and none when the page is already up to
    // date, so a caller can tell whether there is anything to show.
    ASSERT_TRUE(picker.Draw(page).has_value());
    EXPECT_EQ(Text(page, 3, 3, 7), "Row 2");
    EXPECT_TRUE(AttrIs(page, 3, 3, 7, 0x70));
    EXPECT_EQ(Row(page, 25), runtime::PadRight("Help 2", 80));
    EXPECT_FALSE(picker.Draw(page).has_value());  // nothing changed since

    using O = Picker::Outcome;
    const platform::KeySet exits{key::F10};
    struct Step { platform::Event event; O outcome; int selection; };
    // The steps share one picker, so each starts where the one before ended: 2, then 3, then 2
    // again. The typed D is no exit key in this set and is taken without effect. Closed and Chosen
    // leave the selection where it is.
    const Step steps[] = {
        {platform::Event::OfKey(key::Down), O::Handled, 3},
        {platform::Event::Resized(), O::Handled, 3},
        {platform::Event::OfKey(Typed('D')), O::Handled, 3},
        {platform::Event::OfKey(key::Up), O::Handled, 2},
        {platform::Event::OfKey(key::F10), O::Closed, 2},
        {platform::Event::OfKey(key::Escape), O::Closed, 2},
        {platform::Event::OfKey(key::Enter), O::Chosen, 2},
    };
    for (const Step& s : steps) {
        // The picker only reports an outcome; after Closed it still answers the next event.
        EXPECT_EQ(picker.OnEvent(s.event, exits), s.outcome);
        EXPECT_EQ(picker.Selection(), s.selection);
    }

    LineEditor editor(10, 5, "Sysop", 8, false, 0x71, 0x13);
    using E = LineEditor::Outcome;
    // J replaces "Sysop" and o follows it. Home and Del take the J away, and e goes in behind the
    // o: "oe", with the cursor at 10 + 2 = 12.
    for (platform::Key k : {Typed('J'), Typed('o'), key::Home, key::Del, key::End, Typed('e')})
        EXPECT_EQ(editor.OnEvent(platform::Event::OfKey(k)), E::Handled);
    EXPECT_EQ(editor.Text(), "oe");
    EXPECT_EQ(editor.CursorColumn(), 12);
    editor.Draw(page);
    // Two characters and six cells of shade fill the eight cells of the field.
    EXPECT_EQ(Text(page, 5, 10, 17), "oe░░░░░░");
    EXPECT_TRUE(AttrIs(page, 5, 10, 17, 0x71));
    EXPECT_EQ(editor.OnEvent(platform::Event::OfKey(key::Enter)), E::Stored);
    EXPECT_EQ(LineEditor(1, 1, "x", 3, true, 0x71, 0x13).OnEvent(platform::Event::OfKey(key::Escape)), E::Cancelled);
}

}  // namespace
}  // namespace ruvo::tui::testing

namespace ruvo::tui::testing {
namespace {

TEST_F(FormTest, HomeEndPgUpPgDnMoveByEndsAndPagesInALongList) {
    struct Case { int selection; Keys keys; int result; };
    // A page is the 18 rows of the window: PgDn goes from 1 to 19 and 37, and the third stops at
    // 40 instead of 55. PgUp from 40 gives 22, and from 5 it stops at 1. In the last case the two
    // PgUps give 2 and 1, and Down leads to 2.
    const Case cases[] = {
        {30, {Home, EnterKey}, 1},
        {1, {End, EnterKey}, 40},
        {1, {key::PgDn, EnterKey}, 19},
        {1, {key::PgDn, key::PgDn, EnterKey}, 37},
        {1, {key::PgDn, key::PgDn, key::PgDn, EnterKey}, 40},
        {40, {PgUp, EnterKey}, 22},
        {5, {PgUp, EnterKey}, 1},
        {20, {PgUp, PgUp, Down, EnterKey}, 2},
    };
    for (const Case& c : cases) {
        list.clear();
        Actions(40);
        Press(*terminal, c.keys);
        platform::Key key;
        EXPECT_EQ(PickList(con, 3, 3, list, c.selection, key, 18), c.result) << "from " << c.selection;
        EXPECT_EQ(terminal->KeysLeft(), 0u);
        // The bar is on screen, on the row of its line.
        const std::string shown = "Item " + std::to_string(c.result);
        bool onScreen = false;
        // Padding to seven cells keeps "Item 1" from matching "Item 19". The attribute is then
        // read on the row where the text was found, so a bar drawn on another row fails.
        for (int row = 3; row <= 20; ++row)
            if (Text(con.Page, row, 3, 9) == runtime::PadRight(shown, 7)) onScreen = con.Page.At(3, row).Attr == 0x70;
        EXPECT_TRUE(onScreen) << shown;
    }
    // An exit key stays one: PgDn ends a long list that has it among its exit keys.
    list.clear();
    Actions(40);
    terminal->Press(key::PgDn);
    platform::Key key;
    // The exit keys are looked at before the paging, so PgDn returns 0 here instead of moving to
    // 19.
    EXPECT_EQ(PickList(con, 3, 3, list, 1, key, 18, {.ExitKeys = {key::PgDn}}), 0);
    EXPECT_EQ(key, key::PgDn);
}

// A searching list of 1,000 lines: the typed text, in any letter case, takes the bar to the next
// line that holds it; the help line shows the text; a match inside the window redraws two rows.
TEST(FormObjects, TypingSearchesTheLines) {
    Rows rows;
    for (int i = 1; i <= 1000; ++i) rows.push_back({"2:5020/" + std::to_string(i) + " Sysop " + (i % 100 == 7 ? "Smith" : "Jones"), Line{}, ""});
    // The last argument, true, turns the search on; without it typed letters do not move the bar.
    Picker picker(3, 3, rows, 1, 18, {0x17, 0x70, 0x02}, true);
    Page page;
    picker.Draw(page);
    using O = Picker::Outcome;
    struct Step { platform::Key key; O outcome; int selection; const char* search; const char* help; };
    // The search starts at the line with the bar, so "s" stays on 1, where Sysop holds it, and
    // "sM" goes to 7. An x that no line matches stays in the text until Backspace takes it off.
    // Down to 8 makes "sMit" find 107, not 7. The first Escape only empties the search; with no
    // search text, the next one closes the list.
    const Step steps[] = {
        {Typed('s'), O::Handled, 1, "s", "Search: s"},
        {Typed('M'), O::Handled, 7, "sM", "Search: sM"},
        {Typed('i'), O::Handled, 7, "sMi", "Search: sMi"},
        {Typed('x'), O::Handled, 7, "sMix", "Search: sMix  (no line holds it)"},
        {key::Backspace, O::Handled, 7, "sMi", "Search: sMi"},
        {key::Down, O::Handled, 8, "sMi", "Search: sMi"},
        {Typed('t'), O::Handled, 107, "sMit", "Search: sMit"},
        {key::End, O::Handled, 1000, "sMit", "Search: sMit"},
        {Typed('h'), O::Handled, 7, "sMith", "Search: sMith"},  // round from the top
        {key::Escape, O::Handled, 7, "", ""},
        {Typed('/'), O::Handled, 7, "/", "Search: /"},
        {Typed('9'), O::Handled, 9, "/9", "Search: /9"},
        {key::Enter, O::Chosen, 9, "/9", "Search: /9"},
        {key::Escape, O::Handled, 9, "", ""},
        {key::Escape, O::Closed, 9, "", ""},
    };
    for (const Step& s : steps) {
        // A copy from before the event, to compare with the page drawn after it.
        const Page before = page;
        EXPECT_EQ(picker.OnEvent(platform::Event::OfKey(s.key), {}), s.outcome) << s.search;
        EXPECT_EQ(picker.Selection(), s.selection) << s.search;
        EXPECT_EQ(picker.Search(), s.search);
        picker.Draw(page);
        EXPECT_EQ(Row(page, 25), runtime::PadRight(s.help, 80)) << s.search;
        // With i the bar's line still matches and with x none does. The selection stays in both
        // cases, so the rows of the list must not change.
        if ((s.key == Typed('i') || s.key == Typed('x'))) {
            for (int row = 3; row <= 20; ++row) EXPECT_EQ(Row(page, row), Row(before, row));  // the help line only
        }
    }
}

// A typed letter takes the bar to the next row whose caption begins with it, in any letter case
// and round from the top; a branch's tree characters do not count, and a letter no caption
// begins with leaves the bar where it is.
TEST(FormObjects, ATypedLetterGoesToTheNextRowBeginningWithIt) {
    const Rows rows = {{"Sysop", Heading{}, ""},     {"\xC0 Attributes", Heading{}, ""}, {"Pointnet", Heading{}, ""},
                       {"Pack mail", Heading{}, ""}, {"\xC3 Archiver", Heading{}, ""},   {"seen-by", Heading{}, ""}};
    Picker picker(3, 3, rows, 1, 0, {0x17, 0x70, 0x02}, false, true);
    struct Step { char typed; int selection; };
    const Step steps[] = {{'p', 3}, {'P', 4}, {'p', 3}, {'a', 5}, {'A', 2}, {'s', 6}, {'S', 1}, {'z', 1}, {'1', 1}};
    for (const Step& s : steps) {
        EXPECT_EQ(picker.OnEvent(platform::Event::OfKey(Typed(Byte(s.typed))), {}), Picker::Outcome::Handled);
        EXPECT_EQ(picker.Selection(), s.selection) << "after " << s.typed;
    }
    EXPECT_EQ(picker.Search(), "");
}

// Menus and forms go by letters; the searching list keeps typing for its search, and an exit key
// that is a letter (the capital D that stands in for F10) stays an exit key.
TEST_F(FormTest, RunFormGoesByLettersUnlessItSearches) {
    const Rows rows = {{"Global", Line{}, ""}, {"Areas", Line{}, ""}, {"Manager", Line{}, ""}, {"Dimensions", Line{}, ""}};
    Press(*terminal, Typing("m", {EnterKey}));
    EXPECT_EQ(RunForm(con, 0, 0, "Main", rows, 1, true).Chosen, 3);
    Press(*terminal, Typing("gD"));
    EXPECT_EQ(RunForm(con, 0, 0, "Main", rows, 2, true, {.List = {.ExitKeys = {Typed('D')}}}).Key, Typed('D'));
    Press(*terminal, Typing("ag", {EnterKey}));
    // "a" is in "Global" already, "ag" only in "Manager"; a letter jump would have gone to "Areas".
    EXPECT_EQ(RunForm(con, 0, 0, "Browse", rows, 1, true, {.List = {.Search = true}}).Chosen, 3);
    EXPECT_EQ(terminal->KeysLeft(), 0u);
}

TEST(FormObjects, AMatchInsideTheWindowRedrawsOnlyTheBarsRows) {
    Rows rows;
    for (int i = 1; i <= 1000; ++i) rows.push_back({"Line " + std::to_string(i), Line{}, ""});
    Picker picker(3, 3, rows, 1, 18, {0x17, 0x70, 0x02}, true);
    Page page;
    picker.Draw(page);
    // Overwrites the first letter of each row in the window. A row that is drawn again gets its L
    // back, and one left alone keeps the mark.
    for (int row = 3; row <= 20; ++row) page.At(3, row).Char = '#';
    picker.OnEvent(platform::Event::OfKey(Typed('9')), {});  // "Line 9", the ninth row
    picker.Draw(page);
    for (int row = 3; row <= 20; ++row)
        EXPECT_EQ(page.At(3, row).Char, row == 3 || row == 11 ? 'L' : '#') << "row " << row;
    picker.OnEvent(platform::Event::OfKey(Typed('9')), {});  // "Line 99": the window scrolls
    picker.Draw(page);
    EXPECT_EQ(Text(page, 20, 3, 10), "Line 99 ");
    EXPECT_EQ(page.At(3, 3).Char, 'L');
}

}  // namespace
}  // namespace ruvo::tui::testing
