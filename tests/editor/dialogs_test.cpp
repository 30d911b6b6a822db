// The flag, forward-list and extra-line dialogs: what comes back in the caller's word or block,
// and whether they say so; the shape of the menus, record forms and dialog lists.
#include <cstring>
#include <functional>

#include "editor/dialogs.h"
#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "editor_support.h"

namespace ruvo::editor::testing {
namespace {

// Fixture for the tests that open a dialog or build a row list on the console. Keys are queued on
// the headless terminal first, then the dialog runs until it has read them, leaving one entry in
// Moments per key read.
class DialogTest : public EditorTest {
protected:
    // The base SetUp attaches the terminal and resets the console, so the palette has to be set
    // after it, on the console the dialogs will draw on.
    void SetUp() override {
        EditorTest::SetUp();
        tui::SetPalette(con);
    }
};

// Picks the call a FlagCase makes. The two TIC kinds share EditTicFlags and differ only in the
// switch table passed to it.
enum class Dialog { Attributes, NodelinkTic, FeedTic, Management };

struct FlagCase {
    const char* Name;
    Dialog Kind;
    std::uint16_t Before;
    std::vector<Key> Keys;  // Escape is added at the end
    std::uint16_t After;
    // The expected return value, which follows the switches and not the word: 0x0101 comes back as
    // 0x0100 with false because no switch was touched, while a switch turned on and off again
    // leaves 0x0000 and still returns true.
    bool Modified;
};

// A dialog keeps the bits its table knows and drops the rest. For the attributes these are 0x0200,
// 0x0100, 0x0080 and 0x0002, so 0xFFFF comes back as 0x0382 even when Escape is the only key.
TEST_F(DialogTest, FlagDialogsRebuildTheWordFromTheirSwitches) {
    // The bar starts on the first switch and Enter toggles the one under it, so n Downs reach
    // switch n+1. In "feed TIC: Hold and Crash" two Downs and Enter set the third switch, one more
    // Down and Enter the fourth: 0x0001 gains 0x0040 and 0x0080 and becomes 0x00C1.
    const FlagCase cases[] = {
        {"attributes 0101 untouched drops Private", Dialog::Attributes, 0x0101, {}, 0x0100, false},
        {"attributes: every foreign bit cleared", Dialog::Attributes, 0xFFFF, {}, 0x0382, false},
        {"attributes: Hold on", Dialog::Attributes, 0x0000, {Down, Down, Enter}, 0x0200, true},
        {"attributes: Local off", Dialog::Attributes, 0x0101, {Enter}, 0x0000, true},
        {"nodelink TIC keeps the hidden passthru bit", Dialog::NodelinkTic, 0x0020, {}, 0x0020, false},
        {"nodelink TIC clears bits above 0x80", Dialog::NodelinkTic, 0x0321, {}, 0x0021, false},
        {"nodelink TIC: Accept files on", Dialog::NodelinkTic, 0x0000, {Down, Down, Down, Down, Down, Enter}, 0x0004, true},
        {"feed TIC keeps the hidden accept bit", Dialog::FeedTic, 0x0004, {}, 0x0004, false},
        {"feed TIC clears bits above 0x80", Dialog::FeedTic, 0x0321, {}, 0x0021, false},
        {"feed TIC: passthru on", Dialog::FeedTic, 0x0000, {Down, Down, Down, Down, Down, Down, Enter}, 0x0020, true},
        {"feed TIC: Hold and Crash", Dialog::FeedTic, 0x0001, {Down, Down, Enter, Down, Enter}, 0x00C1, true},
        {"management: foreign bits cleared", Dialog::Management, 0xFFFF, {}, 0x001F, false},
        {"management: forward requests on and off again", Dialog::Management, 0x0000, {Down, Down, Down, Enter, Enter}, 0x0000, true},
        {"management: manage and exclude", Dialog::Management, 0x0000, {Enter, Down, Down, Down, Down, Enter}, 0x0009, true},
    };
    for (const FlagCase& c : cases) {
        // The whole key sequence must be queued before the call below, as the dialog returns only
        // once it has read its closing Escape.
        for (Key k : c.Keys) Term.Press(k);
        Term.Press(Esc);
        store::Word16LE word;
        word.Set(c.Before);
        bool changed = false;
        switch (c.Kind) {
        case Dialog::Attributes: changed = EditAttributes(con, word); break;
        case Dialog::NodelinkTic: changed = EditTicFlags(con, word, store::NodelinkTicDialog); break;
        case Dialog::FeedTic: changed = EditTicFlags(con, word, store::FeedTicDialog); break;
        case Dialog::Management: changed = EditManagement(con, word); break;
        }
        EXPECT_EQ(word.Get(), c.After) << c.Name;
        EXPECT_EQ(changed, c.Modified) << c.Name;
        // The terminal is shared by all cases, so a key left unread here would be taken by the
        // next case's dialog.
        EXPECT_EQ(Term.KeysLeft(), 0u) << c.Name;
        // Depth 0 means that the dialog has taken its own screen off the stack again.
        EXPECT_EQ(tui::ScreenDepth(con), 0u) << c.Name;
    }
}

TEST_F(DialogTest, TheFlagDialogShowsItsSwitchesCentred) {
    store::Word16LE word;
    // 0x0100 is Local and 0x0002 is Crash, so the first and last switches read Yes and Kill/Sent
    // (0x0080) reads No.
    word.Set(0x0102);
    Keys({Esc});
    EditAttributes(con, word);
    // One key gives one picture. ASSERT stops the test here, since the next line indexes Moments.
    ASSERT_EQ(Moments.size(), 1u);
    const Page& p = Moments[0].Screen;
    // Four switches, captions up to 9 characters: innerWidth 13; centred, the frame spans
    // columns 33-49 and rows 10-15, captions at column 35, values at column 45.
    EXPECT_EQ(p.At(33, 10).Char, 0xDB);
    EXPECT_EQ(p.At(49, 15).Char, 0xDB);
    EXPECT_EQ(platform::RowBytes(p, 10).substr(37, 12), " Attributes ");
    // At counts columns from 1 but the row string counts from 0, so index 34 is column 35. The
    // value starts 10 characters later, at column 45.
    EXPECT_EQ(platform::RowBytes(p, 11).substr(34, 14), "Local     Yes ");
    EXPECT_EQ(platform::RowBytes(p, 12).substr(34, 14), "Kill/Sent No  ");
    EXPECT_EQ(platform::RowBytes(p, 14).substr(34, 14), "Crash     Yes ");
    EXPECT_TRUE(Shows(p, " Attributes "));
}

TEST_F(DialogTest, ForwardListsComeBackWholeWithTheEditedEntry) {
    store::EchoFeed feed{};
    feed.ForwardLists[0].Set("@C:\\FIDO\\AREAS.BBS extra");
    feed.ForwardLists[1].Set("old entry that is long");
    // These bytes are unseen while Len is 0, but the copy in expected holds them too, so the
    // dialog must hand them back unchanged.
    std::memset(feed.ForwardLists[2].Text, 'q', 60);  // bytes behind an empty entry
    feed.ForwardLists[2].Len = 0;
    // Copied only after all three entries are filled, so that expected differs from feed in the
    // edited entry alone.
    store::EchoFeed expected = feed;
    expected.ForwardLists[1].Set("@AREAS.BBS");

    Keys({Down});
    EnterText("@AREAS.BBS");
    Keys({Esc});
    EXPECT_TRUE(EditForwardLists(con, feed.ForwardLists));
    // Compares the whole record, not just the lists: a stray write to another field fails, and so
    // does a tail behind the shorter new text that differs from what Set leaves there.
    EXPECT_EQ(std::memcmp(&feed, &expected, sizeof feed), 0);
    ASSERT_FALSE(Moments.empty());
    EXPECT_TRUE(Shows(Moments[0].Screen, " Forward Lists "));
    EXPECT_TRUE(Shows(Moments[0].Screen, "@C:\\FIDO\\AREAS.BBS extra"));
    EXPECT_EQ(platform::RowBytes(Moments[0].Screen, 25).substr(0, 40), "Precede file specification with @ for AR");
}

TEST_F(DialogTest, ExtraLinesEditOnlyTheBlockTheyAreGiven) {
    store::GlobalConfig& c = Settings;
    store::ApplyDefaults(c, "./");
    // This block and the next get text of their own, so that an edit landing in the wrong block,
    // or a block being cleared, shows up in the byte comparison.
    c.FileAreaCtlExtra.Line[4].Set("file five");
    c.IgnoreFromList.Line[0].Set("someone");
    const store::GlobalConfig before = c;
    // Nine Downs from row 1 reach row 10, which is Line[9].
    DownBy(9);
    EnterText("line ten");
    Keys({Esc});
    EditExtraLines(con, c.MsgAreaCtlExtra, "Msg Extra");
    store::GlobalConfig expected = before;
    expected.MsgAreaCtlExtra.Line[9].Set("line ten");
    EXPECT_EQ(Bytes(c), Bytes(expected));
    EXPECT_TRUE(Shows(Moments[0].Screen, " Msg Extra "));
    // A new dialog shows the block it is given, not the last one shown.
    Keys({Esc});
    EditExtraLines(con, c.FileAreaCtlExtra, "File Extra");
    EXPECT_TRUE(Shows(Moments.back().Screen, "file five"));
    EXPECT_FALSE(Shows(Moments.back().Screen, "line ten"));
    // The second dialog was only opened and closed, so the record must still equal the one
    // expected after the first edit.
    EXPECT_EQ(Bytes(c), Bytes(expected));
}

// The tables over one set of records, as the editor binds them.
struct Tables {
    store::GlobalConfig C{};
    store::EchoFeed Echo{};
    store::FileFeed File{};
    store::Nodelink Link{};
    store::NodelinkAkas Akas{};
    store::ProtectedArea Area{};
    store::ShortString<60> Forward[3]{};
    store::Lines<24, 10> Extra{};
    std::uint8_t Switches[16]{};
};

// A row's kind as its letter: S text, P password, N number, B yes/no, X action, "" heading.
std::string Kind(const tui::Row& row) {
    // Passwords are text fields with a flag set, not a type of their own, so the flag decides
    // between P and S.
    if (const auto* text = std::get_if<tui::TextField>(&row.Value)) return text->Password ? "P" : "S";
    if (std::holds_alternative<tui::NumberField>(row.Value)) return "N";
    if (std::holds_alternative<tui::YesNoField>(row.Value)) return "B";
    if (std::holds_alternative<tui::Action>(row.Value)) return "X";
    return "";
}

TEST_F(DialogTest, ListsHaveTheirRowCounts) {
    Tables t;
    store::GlobalConfig& c = t.C;
    // Headings count as rows too: the 7 of GenerateRows include the one at its index 0.
    const std::pair<tui::Rows, int> counts[] = {
        {MainRows(con, c, "./"), 7}, {GlobalRows(con, c), 4}, {GeneralRows(con, c), 12}, {FilenamesRows(c), 10}, {TemplateRows(c), 5},
        {LogRows(c), 3}, {AreasRows(con, c), 2}, {EchomailRows(c), 3}, {FileAreaRows(c), 3}, {MessageRows(c), 14},
        {FilesRows(c), 7}, {AnnounceRows(c), 7}, {GenerateRows(con, c), 7}, {SecurityRows(con, c, "./"), 16}, {ManagerRows(con, c, "./"), 4},
        {EchoFeedRows(con, t.Echo), 13}, {FileFeedRows(con, t.File), 13}, {NodelinkRows(con, t.Link, t.Akas), 10},
        {ProtectedAreaRows(t.Area), 4}, {SwitchRows(store::AttributeDialog, t.Switches), 4},
        {SwitchRows(store::ManagementDialog, t.Switches), 5}, {SwitchRows(store::NodelinkTicDialog, t.Switches), 7},
        {SwitchRows(store::FeedTicDialog, t.Switches), 7}, {ForwardListRows(t.Forward), 3},
        {ExtraLineRows(t.Extra), 10}, {AkaRows(t.Akas), 10},
    };
    int n = 0;
    for (const auto& [rows, count] : counts) EXPECT_EQ(static_cast<int>(rows.size()), count) << "list " << n++;
}

// Every text row's width is the capacity of the field it points at: the length byte, then
// exactly that many bytes up to the next field of the record.
TEST_F(DialogTest, TextRowsAreNeverWiderThanTheirFields) {
    Tables t;
    // A list of rows with the start and size of the record its text fields should point into. The
    // rows hold pointers into t, so t has to outlive them.
    struct Record {
        tui::Rows Rows;
        const std::uint8_t* Base;
        std::size_t Size;
    };
    auto base = [](const auto& r) { return reinterpret_cast<const std::uint8_t*>(&r); };
    const Record records[] = {
        {EchoFeedRows(con, t.Echo), base(t.Echo), sizeof t.Echo},
        {FileFeedRows(con, t.File), base(t.File), sizeof t.File},
        {NodelinkRows(con, t.Link, t.Akas), base(t.Link), sizeof t.Link},
        {ProtectedAreaRows(t.Area), base(t.Area), sizeof t.Area},
        {ForwardListRows(t.Forward), base(t.Forward), sizeof t.Forward},
        {ExtraLineRows(t.Extra), base(t.Extra), sizeof t.Extra},
        {AkaRows(t.Akas), base(t.Akas), sizeof t.Akas},
        {GeneralRows(con, t.C), base(t.C), sizeof t.C},
        {SecurityRows(con, t.C, "./"), base(t.C), sizeof t.C},
        {GenerateRows(con, t.C), base(t.C), sizeof t.C},
    };
    for (const Record& r : records) {
        for (const tui::Row& row : r.Rows) {
            const auto* text = std::get_if<tui::TextField>(&row.Value);
            if (!text) continue;
            auto offset = static_cast<std::size_t>(text->Text.At - r.Base);
            // The 1 is the length byte in front of the text. For the last of three 60-character
            // forward lists the sum is 122 + 1 + 60 = 183, exactly the size of the array, so a
            // capacity one larger would fail.
            EXPECT_LE(offset + 1 + text->Text.Capacity, r.Size) << row.Caption;
        }
    }
    // Spot checks against the fields themselves.
    auto spec = [](const tui::Rows& rows, int n) {
        const tui::Row& row = rows[static_cast<std::size_t>(n - 1)];
        return Kind(row) + std::to_string(tui::ValueWidth(row.Value));
    };
    EXPECT_EQ(spec(EchoFeedRows(con, t.Echo), 1), "S20");
    EXPECT_EQ(spec(EchoFeedRows(con, t.Echo), 3), "P8");
    EXPECT_EQ(spec(EchoFeedRows(con, t.Echo), 8), "S26");
    EXPECT_EQ(spec(ProtectedAreaRows(t.Area), 1), "S60");
    EXPECT_EQ(spec(ForwardListRows(t.Forward), 3), "S60");
    EXPECT_EQ(spec(ExtraLineRows(t.Extra), 10), "S24");
    EXPECT_EQ(spec(AkaRows(t.Akas), 1), "S20");
    EXPECT_EQ(spec(GeneralRows(con, t.C), 1), "S35");
    EXPECT_EQ(spec(GeneralRows(con, t.C), 12), "N1");
    EXPECT_EQ(spec(SecurityRows(con, t.C, "./"), 8), "S26");
    // Text.At points at the length byte, the start of the string object, and not at its first
    // character. The offset sum above relies on this.
    EXPECT_EQ(std::get<tui::TextField>(ForwardListRows(t.Forward)[1].Value).Text.At, base(t.Forward[1]));
    EXPECT_EQ(std::get<tui::TextField>(AkaRows(t.Akas)[9].Value).Text.At, base(t.Akas.Akas[9]));
}

TEST_F(DialogTest, GeneratedCaptionsAndSharedTicRows) {
    Tables t;
    const tui::Rows extra = ExtraLineRows(t.Extra), akas = AkaRows(t.Akas), fwd = ForwardListRows(t.Forward);
    // Numbers are padded to two places in the lists of ten so that they line up with "10"; the
    // three forward lists need no padding.
    EXPECT_EQ(extra[0].Caption, " 1");
    EXPECT_EQ(extra[8].Caption, " 9");
    EXPECT_EQ(extra[9].Caption, "10");
    EXPECT_EQ(akas[0].Caption, " 1");
    EXPECT_EQ(akas[9].Caption, "10");
    EXPECT_EQ(fwd[0].Caption, "1");
    EXPECT_EQ(fwd[2].Caption, "3");
    // Both lists are built over the same Switches array, which is what makes the addresses
    // compared below meaningful.
    const tui::Rows node = SwitchRows(store::NodelinkTicDialog, t.Switches), feed = SwitchRows(store::FeedTicDialog, t.Switches);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(node[i].Caption, feed[i].Caption);
        // Equal captions are not enough: the shared rows must also drive the same switch, or one
        // dialog would set a different flag under the same name.
        EXPECT_EQ(std::get<tui::YesNoField>(node[i].Value).Flag.At, std::get<tui::YesNoField>(feed[i].Value).Flag.At);
    }
    EXPECT_EQ(node[5].Caption, "Accept files");
    EXPECT_EQ(feed[6].Caption, "Create `passthru' areas");
    // 0xC0 and 0xC3 are the code page 437 line pieces that hang a row under the one above it. The
    // space after each also ends the hex escape.
    EXPECT_EQ(GeneralRows(con, t.C)[1].Caption, "\xC0 Msg attributes...");
    EXPECT_EQ(SecurityRows(con, t.C, "./")[6].Caption, "\xC3 Level");
    EXPECT_EQ(Kind(GenerateRows(con, t.C)[0]), "");
    EXPECT_EQ(EchoFeedRows(con, t.Echo)[2].Help, "Your password for this echomail feed's system");
}

}  // namespace
}  // namespace ruvo::editor::testing
