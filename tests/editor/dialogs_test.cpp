// The flag, forward-list and extra-line dialogs: what comes back in the caller's word or block,
// and ModifiedFlag; the shape of the eleven record and dialog lists.
#include <cstring>
#include <functional>

#include "editor/dialogs.h"
#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "editor_support.h"

namespace ruvo::editor::testing {
namespace {

class DialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        tui::SetPalette();
        BuildMenuTree();
        BuildRecordForms();
    }
};

enum class Dialog { Attributes, NodelinkTic, FeedTic, Management };

struct FlagCase {
    const char* Name;
    Dialog Kind;
    std::uint16_t Before;
    std::vector<Key> Keys;  // Escape is added at the end
    std::uint16_t After;
    bool Modified;
};

TEST_F(DialogTest, FlagDialogsRebuildTheWordFromTheirSwitches) {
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
        tui::ModifiedFlag = false;
        for (Key k : c.Keys) Term.Press(k);
        Term.Press(Esc);
        store::Word16LE word;
        word.Set(c.Before);
        switch (c.Kind) {
        case Dialog::Attributes: EditAttributes(word); break;
        case Dialog::NodelinkTic: EditTicFlags(word, NodelinkTicItems); break;
        case Dialog::FeedTic: EditTicFlags(word, FeedTicItems); break;
        case Dialog::Management: EditManagement(word); break;
        }
        EXPECT_EQ(word.Get(), c.After) << c.Name;
        EXPECT_EQ(tui::ModifiedFlag, c.Modified) << c.Name;
        EXPECT_EQ(Term.KeysLeft(), 0u) << c.Name;
        EXPECT_EQ(tui::ScreenDepth(), 0u) << c.Name;
    }
}

TEST_F(DialogTest, TheFlagDialogShowsItsSwitchesCentred) {
    store::Word16LE word;
    word.Set(0x0102);
    Keys({Esc});
    EditAttributes(word);
    ASSERT_EQ(Moments.size(), 1u);
    const Page& p = Moments[0].Screen;
    // Four switches, captions up to 9 characters: innerWidth 13; centred, the frame spans
    // columns 33-49 and rows 10-15, captions at column 35, values at column 45.
    EXPECT_EQ(p.At(33, 10).Char, 0xDB);
    EXPECT_EQ(p.At(49, 15).Char, 0xDB);
    EXPECT_EQ(platform::RowBytes(p, 10).substr(37, 12), " Attributes ");
    EXPECT_EQ(platform::RowBytes(p, 11).substr(34, 14), "Local     Yes ");
    EXPECT_EQ(platform::RowBytes(p, 12).substr(34, 14), "Kill/Sent No  ");
    EXPECT_EQ(platform::RowBytes(p, 14).substr(34, 14), "Crash     Yes ");
    EXPECT_TRUE(Shows(p, " Attributes "));
}

TEST_F(DialogTest, ForwardListsComeBackWholeWithTheEditedEntry) {
    store::EchoFeed feed{};
    feed.ForwardLists[0].Set("@C:\\FIDO\\AREAS.BBS extra");
    feed.ForwardLists[1].Set("old entry that is long");
    std::memset(feed.ForwardLists[2].Text, 'q', 60);  // bytes behind an empty entry
    feed.ForwardLists[2].Len = 0;
    store::EchoFeed expected = feed;
    expected.ForwardLists[1].Set("@AREAS.BBS");

    Keys({Down});
    EnterText("@AREAS.BBS");
    Keys({Esc});
    tui::ModifiedFlag = false;
    EditForwardLists(feed.ForwardLists);
    EXPECT_EQ(std::memcmp(&feed, &expected, sizeof feed), 0);
    EXPECT_TRUE(tui::ModifiedFlag);
    ASSERT_FALSE(Moments.empty());
    EXPECT_TRUE(Shows(Moments[0].Screen, " Forward Lists "));
    EXPECT_TRUE(Shows(Moments[0].Screen, "@C:\\FIDO\\AREAS.BBS extra"));
    EXPECT_EQ(platform::RowBytes(Moments[0].Screen, 25).substr(0, 40), "Preceed file specification with @ for AR");
}

TEST_F(DialogTest, ExtraLinesEditOnlyTheBlockTheyAreGiven) {
    store::GlobalConfig& c = store::Config;
    store::ApplyDefaults(c);
    c.FileAreaCtlExtra.Line[4].Set("file five");
    c.IgnoreFromList.Line[0].Set("someone");
    const store::GlobalConfig before = c;
    DownBy(9);
    EnterText("ten");
    Keys({Esc});
    EditExtraLines(c.MsgAreaCtlExtra, "Msg Extra");
    store::GlobalConfig expected = before;
    expected.MsgAreaCtlExtra.Line[9].Set("ten");
    EXPECT_EQ(Bytes(c), Bytes(expected));
    EXPECT_TRUE(Shows(Moments[0].Screen, " Msg Extra "));
    // The scratch holds the last block shown; a new dialog reloads it.
    Keys({Esc});
    EditExtraLines(c.FileAreaCtlExtra, "File Extra");
    EXPECT_TRUE(Shows(Moments.back().Screen, "file five"));
    EXPECT_FALSE(Shows(Moments.back().Screen, "ten"));
    EXPECT_EQ(Bytes(c), Bytes(expected));
}

// Rows of a list: caption, TypeSpec, help, and whether it has a value.
struct RowView {
    std::string Caption, Spec, Help;
    void* Value;
};
std::vector<RowView> Rows(const tui::ItemList& list) {
    std::vector<RowView> rows;
    for (const tui::MenuItem* i = list.First; i; i = i->Next)
        rows.push_back({std::string(runtime::HeapText(i->Caption)), std::string(runtime::HeapText(i->TypeSpec)),
                        std::string(runtime::HeapText(i->Help)), i->Value});
    return rows;
}

TEST_F(DialogTest, ListsHaveTheirRowCounts) {
    const std::pair<const tui::ItemList*, int> counts[] = {
        {&MainItems, 7}, {&GlobalItems, 4}, {&GeneralItems, 12}, {&FilenamesItems, 10}, {&TemplateItems, 5},
        {&LogItems, 3}, {&AreasItems, 2}, {&EchomailItems, 3}, {&FileAreaItems, 3}, {&MessageItems, 14},
        {&FilesItems, 7}, {&AnnounceItems, 7}, {&GenerateItems, 7}, {&SecurityItems, 16}, {&ManagerItems, 4},
        {&EchoFeedItems, 13}, {&FileFeedItems, 13}, {&NodelinkItems, 10}, {&ProtectedAreaItems, 4},
        {&AttributeItems, 4}, {&ManagementItems, 5}, {&NodelinkTicItems, 7}, {&FeedTicItems, 7},
        {&ForwardListItems, 3}, {&ExtraLineItems, 10}, {&AkaItems, 10},
    };
    int n = 0;
    for (auto [list, count] : counts) EXPECT_EQ(list->Count, count) << "list " << n++;
}

// Every text row's width is the capacity of the field it points at: the length byte, then
// exactly that many bytes up to the next field of the record.
TEST_F(DialogTest, TextRowsAreNeverWiderThanTheirFields) {
    struct Record {
        const tui::ItemList* List;
        const std::uint8_t* Base;
        std::size_t Size;
    };
    const Record records[] = {
        {&EchoFeedItems, reinterpret_cast<const std::uint8_t*>(&EchoFeedScratch), sizeof EchoFeedScratch},
        {&FileFeedItems, reinterpret_cast<const std::uint8_t*>(&FileFeedScratch), sizeof FileFeedScratch},
        {&NodelinkItems, reinterpret_cast<const std::uint8_t*>(&NodelinkScratch), sizeof NodelinkScratch},
        {&ProtectedAreaItems, reinterpret_cast<const std::uint8_t*>(&ProtectedAreaScratch), sizeof ProtectedAreaScratch},
        {&ForwardListItems, reinterpret_cast<const std::uint8_t*>(ForwardListScratch), sizeof ForwardListScratch},
        {&ExtraLineItems, reinterpret_cast<const std::uint8_t*>(&ExtraLineScratch), sizeof ExtraLineScratch},
        {&AkaItems, reinterpret_cast<const std::uint8_t*>(&AkaScratch), sizeof AkaScratch},
        {&GeneralItems, reinterpret_cast<const std::uint8_t*>(&store::Config), sizeof store::Config},
        {&SecurityItems, reinterpret_cast<const std::uint8_t*>(&store::Config), sizeof store::Config},
        {&GenerateItems, reinterpret_cast<const std::uint8_t*>(&store::Config), sizeof store::Config},
    };
    // Field sizes by offset, from the record layouts (the texts the rows point at).
    for (const Record& r : records) {
        for (const RowView& row : Rows(*r.List)) {
            if (row.Spec.empty() || (row.Spec[0] != 'S' && row.Spec[0] != 'P')) continue;
            auto offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(row.Value) - r.Base);
            std::size_t width = static_cast<std::size_t>(std::stoi(row.Spec.substr(1)));
            EXPECT_LE(offset + 1 + width, r.Size) << row.Caption;
        }
    }
    // Spot checks against the fields themselves.
    auto spec = [](const tui::ItemList& list, int n) {
        return std::string(runtime::HeapText(tui::NthItem(list, n)->TypeSpec));
    };
    EXPECT_EQ(spec(EchoFeedItems, 1), "S20");
    EXPECT_EQ(spec(EchoFeedItems, 3), "P8");
    EXPECT_EQ(spec(EchoFeedItems, 8), "S26");
    EXPECT_EQ(spec(ProtectedAreaItems, 1), "S60");
    EXPECT_EQ(spec(ForwardListItems, 3), "S60");
    EXPECT_EQ(spec(ExtraLineItems, 10), "S24");
    EXPECT_EQ(spec(AkaItems, 1), "S20");
    EXPECT_EQ(spec(GeneralItems, 1), "S35");
    EXPECT_EQ(spec(GeneralItems, 12), "N1");
    EXPECT_EQ(spec(SecurityItems, 8), "S26");
    EXPECT_EQ(tui::NthItem(ForwardListItems, 2)->Value, &ForwardListScratch[1]);
    EXPECT_EQ(tui::NthItem(AkaItems, 10)->Value, &AkaScratch.Akas[9]);
}

TEST_F(DialogTest, GeneratedCaptionsAndSharedTicRows) {
    std::vector<RowView> extra = Rows(ExtraLineItems), akas = Rows(AkaItems), fwd = Rows(ForwardListItems);
    EXPECT_EQ(extra[0].Caption, " 1");
    EXPECT_EQ(extra[8].Caption, " 9");
    EXPECT_EQ(extra[9].Caption, "10");
    EXPECT_EQ(akas[0].Caption, " 1");
    EXPECT_EQ(akas[9].Caption, "10");
    EXPECT_EQ(fwd[0].Caption, "1");
    EXPECT_EQ(fwd[2].Caption, "3");
    std::vector<RowView> node = Rows(NodelinkTicItems), feed = Rows(FeedTicItems);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(node[i].Caption, feed[i].Caption);
        EXPECT_EQ(node[i].Value, feed[i].Value);
    }
    EXPECT_EQ(node[5].Caption, "Accept files");
    EXPECT_EQ(feed[6].Caption, "Create `passthru' areas");
    EXPECT_EQ(Rows(GeneralItems)[1].Caption, "\xC0 Msg attributes...");
    EXPECT_EQ(Rows(SecurityItems)[6].Caption, "\xC3 Level");
    EXPECT_EQ(Rows(GenerateItems)[0].Spec, "");
    EXPECT_EQ(Rows(EchoFeedItems)[2].Help, "Your password for this echomail feed's system");
}

}  // namespace
}  // namespace ruvo::editor::testing
