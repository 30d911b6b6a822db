/*
 * Checks the field editors and the value display against bytes in memory and cells on the page.
 * The tests that edit first queue a whole key script, because an editor keeps reading until Enter
 * stores or Escape gives up; then they compare the stored bytes, the result or the screen.
 * snapshots gains one entry for each key read, taken while the editor waits for it, so entry 0
 * shows the field before the first key acts. It keeps growing until cleared, so a loop that looks
 * at entries by index clears it for each case.
 */
#include "tui_support.h"

#include <cstring>

#include "runtime/strings.h"

namespace ruvo::tui::testing {
namespace {

using Keys = std::vector<platform::Key>;

const platform::Key EnterKey = key::Enter, EscapeKey = key::Escape, BackspaceKey = key::Backspace;
const platform::Key Up = key::Up, Home = key::Home, End = key::End,
                    Left = key::Left, Right = key::Right, Del = key::Del;

// Typed characters; the platform keys in `keys` in between.
Keys Script(std::initializer_list<std::variant<const char*, platform::Key>> parts) {
    // Each character of a string becomes one typed key, a tab included, so {"x", EnterKey} gives
    // two keys. The terminating zero is not sent.
    Keys keys;
    for (const auto& part : parts) {
        if (const auto* text = std::get_if<const char*>(&part))
            for (const char* c = *text; *c; ++c) keys.push_back(Typed(Byte(*c)));
        else
            keys.push_back(std::get<platform::Key>(part));
    }
    return keys;
}

class EditorTest : public TuiTest {
protected:
    // Only queues the keys; the editor called next takes them. The script itself must therefore
    // end the edit with Enter or Escape.
    void Run(const Keys& keys) {
        for (platform::Key key : keys) terminal->Press(key);
    }
};

TEST_F(EditorTest, LineEditorKeys) {
    // modified is the expected result of EditLine: true after Enter even when the text is the same
    // as before, false after Escape.
    struct Case { Keys keys; const char* stored; bool modified; };
    // A character typed as the first key replaces the whole value; after a key such as End it is
    // inserted at the cursor. So x gives "x", but End and x give "Sysopx", and even Up, which
    // moves nothing here, ends the replacing. The cursor starts behind the text: in "Sysop", Left
    // twice puts it before the o, and Backspace then takes the second s, leaving "Syop".
    const Case cases[] = {
        {Script({"x", EnterKey}), "x", true},
        {Script({End, "x", EnterKey}), "Sysopx", true},
        {Script({"x", EscapeKey}), "Sysop", false},
        {Script({EnterKey}), "Sysop", true},
        {Script({Home, Del, EnterKey}), "ysop", true},
        {Script({Left, Left, BackspaceKey, EnterKey}), "Syop", true},
        {Script({Home, Right, "x", EnterKey}), "Sxysop", true},
        {Script({BackspaceKey, EnterKey}), "Syso", true},
        {Script({Home, BackspaceKey, Left, EnterKey}), "Sysop", true},
        {Script({Right, Right, "!", EnterKey}), "Sysop!", true},
        {Script({Up, "x", EnterKey}), "Sysopx", true},
        {Script({End, Del, Del, EnterKey}), "Sysop", true},
        {Script({"a\tb", EnterKey}), "a\tb", true},
        {Script({"Jo", Home, Del, Del, Del, EnterKey}), "", true},
        {Script({key::F1, EnterKey, "x", EnterKey}), "x", true},  // the keys box leaves the first key to come
    };
    for (const Case& c : cases) {
        TextVar<35> name("Sysop");
        Run(c.keys);
        MoveCursor(con, 10, 5);
        const bool stored = EditLine(con, TextField{name.Bytes, 35});
        EXPECT_EQ(name.Get(), c.stored);
        EXPECT_EQ(stored, c.modified) << c.stored;
        // A key left over would be read by the next case's edit.
        EXPECT_EQ(terminal->KeysLeft(), 0u);
    }
}

TEST_F(EditorTest, LineEditorFieldOnScreen) {
    TextVar<35> name("Sysop");
    Run(Script({Home, EnterKey}));
    MoveCursor(con, 10, 5);
    EditLine(con, TextField{name.Bytes, 35});
    // One snapshot before Home and one before Enter.
    ASSERT_EQ(snapshots.size(), 2u);
    const Snapshot& first = snapshots[0];
    // Five characters and 30 fill cells make up the 35 cells of columns 10 to 44; columns 9 and 45
    // show that nothing spills over.
    EXPECT_EQ(Text(first.Screen, 5, 9, 45), " Sysop" + Repeat("░", 30) + " ");
    EXPECT_TRUE(AttrIs(first.Screen, 5, 10, 44, 0x71));
    EXPECT_EQ(first.CursorColumn, 15);
    EXPECT_EQ(first.CursorRow, 5);
    EXPECT_TRUE(first.CursorVisible);
    EXPECT_EQ(snapshots[1].CursorColumn, 10);
    // Afterwards the value in ValueText on WindowBack over the whole field, the cursor at its start.
    EXPECT_EQ(Text(con.Page, 5, 10, 44), runtime::PadRight("Sysop", 35));
    EXPECT_TRUE(AttrIs(con.Page, 5, 10, 44, 0x13));
    EXPECT_EQ(CursorColumn(con), 10);
    EXPECT_EQ(CursorRow(con), 5);
    EXPECT_FALSE(CursorVisible(con));
}

TEST_F(EditorTest, FullFieldKeepsTheCursorOnTheLastCellAndPushesTheLastCharacterOut) {
    struct Case { Keys keys; const char* stored; };
    // With five characters in five cells the cursor stands on e, so x goes in before it and e
    // drops out: "abcdx". In "1234567" the 1 replaces the old text and 12345 fills the field; then
    // 6 pushes out 5 and 7 pushes out 6, which leaves "12347".
    const Case cases[] = {
        {Script({End, "x", EnterKey}), "abcdx"},
        {Script({Home, "x", EnterKey}), "xabcd"},
        {Script({"1234567", EnterKey}), "12347"},
        {Script({Right, "x", EnterKey}), "abcdx"},
    };
    for (const Case& c : cases) {
        TextVar<5> text("abcde");
        snapshots.clear();
        Run(c.keys);
        MoveCursor(con, 1, 1);
        EditLine(con, TextField{text.Bytes, 5});
        EXPECT_EQ(text.Get(), c.stored);
        EXPECT_EQ(snapshots.at(0).CursorColumn, 5);  // on the last character, not behind it
    }
}

TEST_F(EditorTest, BlanksAroundTheTextAreRemoved) {
    struct Case { const char* typed; const char* stored; };
    // Spaces and tabs go from both ends only; the blank inside "a b" stays, and a text of nothing
    // but blanks is stored empty.
    const Case cases[] = {{"  ab  ", "ab"}, {"\t a b\t ", "a b"}, {"   ", ""}, {"\t", ""}};
    for (const Case& c : cases) {
        TextVar<20> text("old");
        Run(Script({c.typed, EnterKey}));
        EditLine(con, TextField{text.Bytes, 20});
        EXPECT_EQ(text.Get(), c.stored) << '"' << c.typed << '"';
    }
}

TEST_F(EditorTest, BytesBehindTheLengthStay) {
    TextVar<10> text("abcdefgh");
    Run(Script({"x", EnterKey}));
    EditLine(con, TextField{text.Bytes, 10});
    // Byte 0 holds the length and the characters follow. Storing "x" writes the length 1 and one
    // character, so b to h keep their places.
    EXPECT_EQ(text.Bytes[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Bytes + 1), 8), "xbcdefgh");
}

TEST_F(EditorTest, ALengthByteAboveTheCapacityIsReadAsTheCapacity) {
    TextVar<5> text("abcde");
    // The field holds five characters, so taking 200 at its word would read far beyond them.
    text.Bytes[0] = 200;
    Run(Script({"x", EscapeKey}));
    EditLine(con, TextField{text.Bytes, 5});
    EXPECT_EQ(text.Bytes[0], 200);  // Escape changes nothing
    EXPECT_EQ(Text(snapshots.at(0).Screen, 1, 1, 6), "abcde ");
    EXPECT_EQ(Text(con.Page, 1, 1, 6), "abcde ");

    MoveCursor(con, 1, 1);
    ShowValue(con, TextField{text.Bytes, 5});
    // Five characters from column 1 leave the cursor on column 6.
    EXPECT_EQ(CursorColumn(con), 6);

    Run(Script({EnterKey}));
    MoveCursor(con, 1, 1);
    EditLine(con, TextField{text.Bytes, 5});
    // Enter stores the capped length although no character was edited.
    EXPECT_EQ(text.Bytes[0], 5);
    EXPECT_EQ(text.Get(), "abcde");
}

TEST_F(EditorTest, PasswordsAreMasked) {
    TextVar<8> password("secret");
    Run(Script({End, "!", EnterKey}));
    MoveCursor(con, 3, 3);
    EditLine(con, TextField{password.Bytes, 8, true});
    EXPECT_EQ(password.Get(), "secret!");
    EXPECT_EQ(Text(snapshots.at(0).Screen, 3, 3, 10), "******░░");
    // Taken after End and the exclamation mark, before Enter: six masked characters have become
    // seven.
    EXPECT_EQ(Text(snapshots.at(2).Screen, 3, 3, 10), "*******░");
    EXPECT_EQ(Text(con.Page, 3, 3, 11), "*******  ");
}

TEST_F(EditorTest, NumberEditor) {
    struct Case { std::uint16_t before; Keys keys; std::int16_t stored; const char* shown; };
    // before is the 16-bit pattern in memory, stored is the same field read as signed. Enter on
    // 0xFFFB writes 65531 back, which is the same pattern, so the value is still -5.
    const Case cases[] = {
        {0, Script({"12", EnterKey}), 12, "12 "},
        {0, Script({"-5", EnterKey}), -5, "-5 "},
        {7, Script({"9", EscapeKey}), 7, "7  "},
        {7, Script({EnterKey}), 7, "7  "},
        {0xFFFB, Script({EnterKey}), -5, "-5   "},   // edited as 65531, five cells cleared
        {0xFFFB, Script({EscapeKey}), -5, "-5   "},
        {0, Script({"$7f", EnterKey}), 127, "127"},
        {0, Script({" 42", EnterKey}), 42, "42 "},
    };
    for (const Case& c : cases) {
        // One byte in, so the number sits at an odd address.
        std::uint8_t buffer[4] = {0xEE, static_cast<std::uint8_t>(c.before & 0xFF), static_cast<std::uint8_t>(c.before >> 8), 0xEE};
        Run(c.keys);
        MoveCursor(con, 20, 8);
        const bool changed = EditNumber(con, NumberField{buffer + 1, 3});
        // The low byte comes first: 0xFB and 0xFF make 65531, which the cast turns into -5.
        std::int16_t stored = static_cast<std::int16_t>(buffer[1] | (buffer[2] << 8));
        EXPECT_EQ(stored, c.stored) << c.shown;
        // The marker bytes on both sides show that only the field's two bytes are written.
        EXPECT_EQ(buffer[0], 0xEE);
        EXPECT_EQ(buffer[3], 0xEE);
        EXPECT_EQ(Text(con.Page, 8, 20, 19 + static_cast<int>(std::string_view(c.shown).size())), c.shown);
        // Enter counts as a change even when 7 is stored over 7.
        EXPECT_EQ(changed, c.keys.back() == EnterKey);
        // Digits of this case must not be left in the cells that the next one compares.
        con.Page = Page{};
    }
}

TEST_F(EditorTest, NumbersTakeSixteenBitsReadSignedOrUnsigned) {
    struct Case { const char* typed; std::uint16_t stored; };
    // Two texts can give one pattern: 65535 and -1 both store 0xFFFF, 32768 and -32768 both store
    // 0x8000. Only the 16 bits are kept, not which way they were typed.
    const Case cases[] = {{"65535", 0xFFFF}, {"-1", 0xFFFF}, {"32768", 0x8000}, {"-32768", 0x8000}, {"+7", 7}, {"$FFFF", 0xFFFF}};
    for (const Case& c : cases) {
        std::uint8_t number[2] = {0, 0};
        Run(Script({c.typed, EnterKey}));
        EXPECT_TRUE(EditNumber(con, NumberField{number, 6}));
        EXPECT_EQ(number[0] | (number[1] << 8), c.stored) << c.typed;
    }
}

// Enter on a text that no 16-bit field holds shows the range; the key that closes the box edits
// nothing, and the editing goes on with the text typed.
TEST_F(EditorTest, TextThatIsNoNumberInRangeIsRefused) {
    // 65536, $10000 and -32769 are each one step outside the range; a sign or $ without digits and
    // a lone blank are refused as well.
    const char* const refused[] = {"abc", "70000", "65536", "-32769", "99999", "12a", "1 2", "-", "$", "$10000", " "};
    for (const char* typed : refused) {
        snapshots.clear();
        std::uint8_t number[2] = {0x39, 0x30};  // 12345
        // Enter brings up the box, Left closes it and Escape leaves the editor, so a text of n
        // characters takes n + 3 keys.
        Run(Script({typed, EnterKey, Left, EscapeKey}));
        MoveCursor(con, 20, 8);
        EXPECT_FALSE(EditNumber(con, NumberField{number, 6})) << typed;
        EXPECT_EQ(number[0] | (number[1] << 8), 12345) << typed;
        ASSERT_EQ(snapshots.size(), std::strlen(typed) + 3) << typed;
        // Entries 0 to n - 1 come before the typed characters and entry n before Enter, so n + 1
        // is the box waiting for its key.
        const Page& box = snapshots[std::strlen(typed) + 1].Screen;
        EXPECT_TRUE(Row(box, 12).find("Please enter a number from -32768 to 65535") != std::string::npos) << Row(box, 12);
        EXPECT_EQ(Text(snapshots.back().Screen, 8, 20, 19 + static_cast<int>(std::strlen(typed))), typed) << typed;
        // The cursor is behind the text, or on the sixth cell when the text fills the field:
        // column 23 for "abc", 25 for "-32769". Had Left reached the editor, it would be one
        // column further left.
        EXPECT_EQ(snapshots.back().CursorColumn, 19 + std::min<int>(static_cast<int>(std::strlen(typed)) + 1, 6)) << typed;
        EXPECT_EQ(terminal->KeysLeft(), 0u);
    }
    // Corrected after the box, the number is stored.
    std::uint8_t number[2] = {0, 0};
    // The first Enter is refused and the second closes the box; Backspace then shortens 70000 to
    // 7000, which the last Enter stores.
    Run(Script({"70000", EnterKey, EnterKey, BackspaceKey, EnterKey}));
    EXPECT_TRUE(EditNumber(con, NumberField{number, 5}));
    EXPECT_EQ(number[0] | (number[1] << 8), 7000);
}

// -5 is edited as 65531, five characters in a field of three cells; shortening that text must not
// leave its old characters standing behind the field.
TEST_F(EditorTest, ALongNumberTextShortenedLeavesNothingBehindTheField) {
    // blankFrom is the first column behind both the text and the three-cell field that starts at
    // 20. Four characters in "6531" give 24; "165" and "7" give 23, since the field keeps its
    // three cells however short the text is.
    struct Case { Keys keys; const char* second; int blankFrom; };
    const Case cases[] = {
        {Script({Del, EscapeKey}), "6531 ", 24},
        {Script({Home, "1", EscapeKey}), "165  ", 23},
        {Script({"7", EscapeKey}), "7░░  ", 23},
    };
    for (const Case& c : cases) {
        con.Page = Page{};
        snapshots.clear();
        std::uint8_t number[2] = {0xFB, 0xFF};
        Run(c.keys);
        MoveCursor(con, 20, 8);
        EditNumber(con, NumberField{number, 3, true});  // read 0 to 65535: 65531, wider than the field
        // One snapshot for each key, so the last one shows the field after the edit, just before
        // Escape is read.
        ASSERT_EQ(snapshots.size(), c.keys.size());
        EXPECT_EQ(Text(snapshots[0].Screen, 8, 20, 24), "65531");
        const Snapshot& second = snapshots.back();
        EXPECT_EQ(Text(second.Screen, 8, 20, 24), c.second);
        EXPECT_TRUE(AttrIs(second.Screen, 8, 20, c.blankFrom - 1, 0x71)) << c.second;
        // The cells given up must lose the editing colour too, not just their characters.
        EXPECT_TRUE(AttrIs(second.Screen, 8, c.blankFrom, 24, 0x13)) << c.second;
        EXPECT_EQ(number[0] | (number[1] << 8), 0xFFFB);
    }
}

TEST_F(EditorTest, ToggleFlagFlipsAndMarksTheChange) {
    struct Case { std::uint8_t before, after; };
    // Any value other than 0 counts as set, so 5 goes to 0 and is not flipped bit by bit.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{5, 0}}) {
        std::uint8_t flag = c.before;
        EXPECT_TRUE(ToggleFlag(YesNoField{&flag}));
        EXPECT_EQ(flag, c.after);
    }
}

TEST_F(EditorTest, ShowValueWritesEachKindUnpadded) {
    std::uint8_t no = 0, yes = 1, odd = 0xFF;
    TextVar<20> text("abc");
    // Low byte first: top is 0x7FFF or 32767, bottom is 0x8000 or -32768, the two ends of the
    // signed range.
    std::uint8_t minus5[2] = {0xFB, 0xFF}, top[2] = {0xFF, 0x7F}, bottom[2] = {0x00, 0x80};
    struct Case { Binding value; const char* kind; const char* shown; };
    // "No " carries its own blank, which makes it as wide as "Yes". -32768 is shown in full
    // although its field is five cells wide, and a flag without an address shows nothing.
    const Case cases[] = {
        {YesNoField{&no}, "B", "No "}, {YesNoField{&yes}, "B", "Yes"}, {YesNoField{&odd}, "B", "Yes"},
        {TextField{text.Bytes, 20}, "S20", "abc"}, {TextField{text.Bytes, 8, true}, "P8", "***"},
        {NumberField{minus5, 3}, "N3", "-5"}, {NumberField{top, 5}, "N5", "32767"}, {NumberField{bottom, 5}, "N5", "-32768"},
        {Action{}, "X", ""}, {Heading{}, "", ""}, {YesNoField{nullptr}, "B", ""}, {Line{}, "line", ""},
    };
    for (const Case& c : cases) {
        con.Page = Page{};
        SetCurrentColours(con, 0x13);
        MoveCursor(con, 1, 1);
        // The marks make every written cell visible: a value padded with blanks would wipe out
        // marks behind it.
        WriteText(con, "##########");
        MoveCursor(con, 1, 1);
        ShowValue(con, c.value);
        const std::string shown = c.shown;
        EXPECT_EQ(Text(con.Page, 1, 1, 10), shown + std::string(10 - shown.size(), '#')) << c.kind;
        EXPECT_EQ(CursorColumn(con), 1 + static_cast<int>(shown.size()));
    }
}

}  // namespace
}  // namespace ruvo::tui::testing
