// F1 in each place of the form engine: a box with the keys of that place, closed by any key,
// after which the screen and the cursor are exactly as before and the key has done nothing else.
#include "tui_support.h"

#include "runtime/strings.h"

namespace ruvo::tui::testing {
namespace {

class KeysHelpTest : public TuiTest {};

TEST_F(KeysHelpTest, F1ShowsTheKeysOfThePlaceAndAnyKeyPutsTheScreenBack) {
    TextVar<20> name("Sysop");
    std::uint8_t flag = 0, number[2] = {5, 0};
    const Rows menu{{"Open", Action{[] { return false; }}, "An entry"}, {"Other", Action{}, ""}};
    const Rows form{{"Name", TextField{name.Bytes, 20}, "Your name"}, {"Flag", YesNoField{&flag}, ""},
                    {"Level", NumberField{number, 3}, ""}};
    struct Case {
        const char* place;
        std::function<void()> run;
        std::vector<platform::Key> before;  // keys that reach the place
        std::vector<platform::Key> after;   // keys that leave it
        const char* title;
        const char* line;                   // a line of the box
    };
    const Case cases[] = {
        {"menu", [&] { RunForm(con, 0, 0, "Menu", menu, 1, true); }, {}, {key::Escape}, " Menu keys ", "open the entry under the bar"},
        {"form", [&] { RunForm(con, 0, 0, "Form", form, 1, true); }, {}, {key::Escape}, " Form keys ", "switch a Yes/No value"},
        {"list", [&] { platform::Key k; PickList(con, 5, 5, menu, 1, k, 0); }, {}, {key::Escape}, " List keys ", "choose the line"},
        {"line editor", [&] { RunForm(con, 0, 0, "Form", form, 1, true); }, {key::Enter, key::End}, {key::Escape, key::Escape}, " Editing keys ",
         "the first character typed replaces the old text"},
        {"number editor", [&] { RunForm(con, 0, 0, "Form", form, 3, true); }, {key::Enter}, {key::Escape, key::Escape}, " Editing keys ",
         "a whole number from -32768 to 65535"},
        {"question", [&] { AskYesNo(con, "Save changes?"); }, {key::Down}, {key::Enter}, " Question keys ", "click Yes or No: answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Reset();
        snapshots.clear();
        DrawDesktop(con, "Ruvo", "keys");
        for (platform::Key k : c.before) terminal->Press(k);
        // F1, then a key that would act anywhere (Enter) closes the box.
        terminal->Press({key::F1, key::Enter});
        for (platform::Key k : c.after) terminal->Press(k);
        const std::size_t atF1 = c.before.size();
        c.run();
        ASSERT_GT(snapshots.size(), atF1 + 2);
        const Snapshot& under = snapshots[atF1];
        const Snapshot& box = snapshots[atF1 + 1];
        const Snapshot& after = snapshots[atF1 + 2];
        std::string all;
        for (int row = 1; row <= 25; ++row) all += Row(box.Screen, row) + "\n";
        EXPECT_NE(all.find(c.title), std::string::npos) << all;
        EXPECT_NE(all.find(c.line), std::string::npos) << all;
        EXPECT_NE(all.find("Any key closes this box"), std::string::npos) << all;
        EXPECT_FALSE(box.CursorVisible);
        EXPECT_TRUE(after.Screen == under.Screen);
        EXPECT_EQ(after.CursorColumn, under.CursorColumn);
        EXPECT_EQ(after.CursorRow, under.CursorRow);
        EXPECT_EQ(after.CursorVisible, under.CursorVisible);
        EXPECT_EQ(terminal->KeysLeft(), 0u);
    }
    // The Enter that closed a box did nothing: the name was not edited again, nothing toggled.
    EXPECT_EQ(name.Get(), "Sysop");
    EXPECT_EQ(flag, 0);
}

// A note on the help line lasts until the next key, and F1 is one: once its box closes, the help
// line shows the row's help.
TEST_F(KeysHelpTest, F1EndsTheHelpNote) {
    Actions(3);
    const std::string note = "Wrote /home/fido/ECHOFEED.TXT, 3 records";
    con.HelpNote = note;
    terminal->Press({key::F1, key::Enter, key::Escape});
    platform::Key k;
    PickList(con, 5, 5, list, 2, k, 0);
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(Row(snapshots[0].Screen, 25), runtime::PadRight(note, 80));
    EXPECT_EQ(Row(snapshots[2].Screen, 25), runtime::PadRight("Help 2", 80));
}

}  // namespace
}  // namespace ruvo::tui::testing
