// The list editors driven through the headless terminal: what the keys do to the list, what ends
// up in the file, and what the screen shows on the way.

#include "editor/list_reports.h"
#include "runtime/strings.h"
#include "list_fixture.h"

namespace ruvo::editor::testing {
namespace {

using store::EchoFeed;
using store::FileFeed;
using store::Nodelink;
using store::NodelinkAkas;
using store::ProtectedArea;

// Boxes show their lines without the ";" that separates them.
constexpr std::string_view EchoEmpty = "No echomail feeds are defined, use INS to create one";

// An ECHOFEED.DAT of feeds addressed A1..An.
std::string EchoFile(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) {
        const std::string number = std::to_string(i);
        bytes += Bytes(Feed<EchoFeed>(std::string("A").append(number), std::string("Feed ").append(number)));
    }
    return bytes;
}

// The addresses in ECHOFEED.DAT, each followed by "*" when its name is "CUR".
std::string Order(const std::string& bytes) {
    std::string out;
    for (const EchoFeed& r : Records<EchoFeed>(bytes)) {
        if (!out.empty()) out += " ";
        out += r.Address.Get();
        if (r.Name.Get() == "CUR") out += "*";
    }
    return out;
}

class EchoFeedsTest : public ListEditorTest {
protected:
    std::string File() const { return Path("ECHOFEED.DAT"); }
    // Names the current record "CUR" (the bar is on item 1), leaves and saves.
    void MarkCurrentAndSave() {
        Keys({Down});
        Edit("CUR");
        Keys({Esc, Enter});
    }
};

TEST_F(EchoFeedsTest, NoFileShowsTheEmptyMessageAndLeavingAtOnceAsksNothing) {
    Keys({Esc, Esc});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing(EchoEmpty), 1);
    EXPECT_EQ(WaitsShowing("Save changes?"), 0);
    EXPECT_FALSE(Exists(File()));
    // The form of the empty record was up behind the box, and the status line showed the keys.
    EXPECT_NE(Text(screens[1]).find("Echo Feeds"), std::string::npos);
    EXPECT_NE(platform::RowBytes(screens[1], 1).find("Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Report F10=Browse Esc=Done"),
              std::string::npos);
}

// With an empty list these keys do nothing but bring the empty-list message back; Enter on a
// row edits nothing, since what was typed there would belong to no record.
TEST_F(EchoFeedsTest, EmptyListKeysOnlyShowTheMessageAgain) {
    const struct {
        const char* name;
        std::vector<Key> keys;
    } cases[] = {
        {"Del", {Del}},           {"PgUp", {PgUp}},         {"PgDn", {PgDn}},         {"F4", {F4}},
        {"F10", {F10}},           {"attributes", {Down, Down, Down, Enter}},
        {"forward list", {Down, Down, Down, Down, Down, Enter}},
        {"a text", {Enter}},      {"a yes/no", {Down, Down, Down, Down, Enter}},
        {"a number", {Down, Down, Down, Down, Down, Down, Enter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens.clear();
        Keys({Esc});
        for (Key k : c.keys) terminal->Press(k);
        Keys({Esc, Esc});
        Run(EditEchoFeeds);
        EXPECT_EQ(WaitsShowing(EchoEmpty), 2);
        EXPECT_EQ(WaitsShowing("Attributes"), 0);
        EXPECT_EQ(WaitsShowing("Forward Lists"), 0);
        EXPECT_EQ(WaitsShowing(" Browse "), 0);
        EXPECT_FALSE(Exists(File()));
        EXPECT_FALSE(Exists(Path("ECHOFEED.TXT")));
        EXPECT_EQ(Text(screens.back()).find("Yes"), std::string::npos);  // "Can create areas" still No
    }
}

TEST_F(EchoFeedsTest, InsDismissingTheEmptyMessageGoesOnToInsert) {
    Keys({Ins});  // dismisses the box and goes on to the form as Ins
    Edit("1:2/3");
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing(EchoEmpty), 1);
    auto records = Records<EchoFeed>(ReadBytes(File()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Name.Get(), "Areafix");
    EXPECT_EQ(records[0].Address.Get(), "1:2/3");
    // A new record is zeros but for the name and what was typed.
    EchoFeed expected{};
    expected.Name.Set("Areafix");
    expected.Address.Set("1:2/3");
    EXPECT_EQ(Bytes(records[0]), Bytes(expected));
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(EchoFeedsTest, InsPutsTheNewRecordInFrontOfTheCurrentOne) {
    const struct {
        int pgDns;
        const char* order;
    } cases[] = {
        {0, "9:9/9* A1 A2 A3 A4 A5"},
        {2, "A1 A2 9:9/9* A3 A4 A5"},
        {4, "A1 A2 A3 A4 9:9/9* A5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pgDns);
        WriteBytes(File(), EchoFile(5));
        for (int i = 0; i < c.pgDns; ++i) Keys({PgDn});
        Keys({Ins});
        Edit("9:9/9");  // the new record is current
        MarkCurrentAndSave();
        Run(EditEchoFeeds);
        EXPECT_EQ(Order(ReadBytes(File())), c.order);
    }
}

TEST_F(EchoFeedsTest, DelRemovesTheCurrentRecordAndTheOneBeforeBecomesCurrent) {
    const struct {
        int records, pgDns;
        const char* order;
    } cases[] = {
        {5, 0, "A2* A3 A4 A5"},  // the first: the old second is current and first
        {5, 2, "A1 A2* A4 A5"},  // a middle one: the one before
        {5, 4, "A1 A2 A3 A4*"},  // the last: the one before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pgDns);
        WriteBytes(File(), EchoFile(c.records));
        for (int i = 0; i < c.pgDns; ++i) Keys({PgDn});
        Keys({Del, Up, Enter});  // Yes: the bar starts on No
        MarkCurrentAndSave();
        Run(EditEchoFeeds);
        EXPECT_EQ(Order(ReadBytes(File())), c.order);
    }
}

TEST_F(EchoFeedsTest, DelOfTheOnlyRecordEmptiesTheList) {
    WriteBytes(File(), EchoFile(1));
    Keys({Del, Up, Enter});
    Keys({Esc});  // the empty-list message
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing("Delete this Echo Feed?"), 2);  // Up, Enter
    EXPECT_EQ(WaitsShowing(EchoEmpty), 1);
    EXPECT_TRUE(Exists(File()));
    EXPECT_EQ(ReadBytes(File()), "");
    // From then on the form shows an empty record, not what the deleted one held.
    ASSERT_EQ(screens.size(), 6u);
    for (std::size_t wait : {4u, 5u}) {
        EXPECT_EQ(Text(screens[wait]).find("Feed 1"), std::string::npos) << wait;
        EXPECT_NE(Text(screens[wait]).find("Echo Feeds"), std::string::npos) << wait;
    }
}

// PgUp on the first record and PgDn on the last say so on the help line, until the next key.
TEST_F(EchoFeedsTest, PgUpOnTheFirstAndPgDnOnTheLastSaySo) {
    WriteBytes(File(), EchoFile(3));
    Keys({PgUp, PgDn, PgDn, PgDn, Esc});
    Run(EditEchoFeeds);
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_EQ(platform::RowBytes(screens[1], 25).find("This is the first record"), 0u);
    EXPECT_EQ(platform::RowBytes(screens[2], 25).find("This is the first record"), std::string::npos);
    EXPECT_EQ(platform::RowBytes(screens[3], 25).find("This is the last record"), std::string::npos);
    EXPECT_EQ(platform::RowBytes(screens[4], 25).find("This is the last record"), 0u);
}

// A save says what it wrote on the top line, with the file's whole path, until the next key.
TEST_F(EchoFeedsTest, ASaveSaysWhatItWrote) {
    WriteBytes(File(), EchoFile(3));
    Keys({Down});
    Edit("Said");
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    const std::string wrote = "Wrote " + std::filesystem::absolute(File()).lexically_normal().string() + ", 3 records";
    EXPECT_EQ(runtime::TrimLeft(platform::RowBytes(con.Page, 1)), wrote.substr(0, 80));
    ASSERT_TRUE(con.BehindTopNote.has_value());
    Keys({Esc});
    (void)tui::WaitKey(con);
    EXPECT_FALSE(con.BehindTopNote.has_value());
    EXPECT_EQ(platform::RowBytes(con.Page, 1).find("Wrote"), std::string::npos);
}

// No, Enter alone (the bar starts on No) and Escape all keep the record.
TEST_F(EchoFeedsTest, NoToTheDeleteQuestionChangesNothing) {
    for (const std::vector<platform::Key>& answer : {std::vector<platform::Key>{Enter}, {Up, Down, Enter}, {Esc}, {Up, Esc}}) {
        SCOPED_TRACE(answer.size());
        WriteBytes(File(), EchoFile(3));
        Keys({PgDn, Del});
        for (const platform::Key k : answer) Keys({k});
        Keys({Esc});
        Run(EditEchoFeeds);
        EXPECT_EQ(WaitsShowing("Save changes?"), 0);
        EXPECT_EQ(ReadBytes(File()), EchoFile(3));
    }
}

// Escape at "Save changes?" goes back to the record shown, the edit kept: a later Yes saves it.
TEST_F(EchoFeedsTest, EscapeAtSaveChangesGoesBackToTheRecord) {
    WriteBytes(File(), EchoFile(3));
    Keys({PgDn, Down});
    Edit("Kept");
    Keys({Esc, Esc});  // "Save changes?", then back
    Keys({Esc, Enter});  // and again: Yes
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing("Save changes?"), 2);
    const auto records = Records<EchoFeed>(ReadBytes(File()));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Name.Get(), "Kept");
}

// Typed capitals on the record form are letters: S, R, I, Q and > neither delete, insert, step
// nor export. Only D stands in for F10.
TEST_F(EchoFeedsTest, TypedCapitalsOnTheFormAreLetters) {
    WriteBytes(File(), EchoFile(3));
    Type("SRIQ>");
    Keys({Esc});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing("Delete this Echo Feed?"), 0);
    EXPECT_EQ(WaitsShowing("Save changes?"), 0);
    EXPECT_EQ(WaitsShowing(" Browse "), 0);
    EXPECT_FALSE(Exists(Path("ECHOFEED.TXT")));
    EXPECT_EQ(ReadBytes(File()), EchoFile(3));

    screens.clear();
    Type("D");
    Keys({Esc, Esc});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing(" Browse "), 1);
}

// Stepping and browsing change nothing: leaving asks nothing.
TEST_F(EchoFeedsTest, AnUnchangedListAsksNothing) {
    WriteBytes(File(), EchoFile(3));
    screens.clear();
    Keys({PgDn, F10, Esc, PgUp, Esc});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing("Save changes?"), 0);
    EXPECT_EQ(ReadBytes(File()), EchoFile(3));
}

TEST_F(EchoFeedsTest, PgUpAndPgDnStopAtTheEndsAndTheFormComesBackOnItsFirstItem) {
    const struct {
        std::vector<Key> keys;
        const char* order;
    } cases[] = {
        {{Down, Down, PgUp}, "A1* A2 A3"},
        {{PgDn, PgDn, Down, Down, PgDn, PgDn}, "A1 A2 A3*"},
        {{PgDn, PgDn, PgUp}, "A1 A2* A3"},
    };
    for (const auto& c : cases) {
        WriteBytes(File(), EchoFile(3));
        for (Key k : c.keys) terminal->Press(k);
        MarkCurrentAndSave();  // Down from item 1 to the name
        Run(EditEchoFeeds);
        EXPECT_EQ(Order(ReadBytes(File())), c.order);
    }
}

TEST_F(EchoFeedsTest, BrowseStartsOnTheCurrentRecord) {
    const struct {
        const char* name;
        std::vector<Key> keys;
        const char* order;
    } cases[] = {
        {"Esc keeps the fourth", {Esc}, "A1 A2 A3 A4* A5"},
        {"Enter on line 1", {Up, Up, Up, Enter}, "A1* A2 A3 A4 A5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(), EchoFile(5));
        screens.clear();
        Keys({PgDn, PgDn, PgDn, Down, F10});
        for (Key k : c.keys) terminal->Press(k);
        MarkCurrentAndSave();
        Run(EditEchoFeeds);
        EXPECT_EQ(Order(ReadBytes(File())), c.order);

        // The first wait in the browse list: the fourth line under the bar, the status line blank.
        const platform::Page* browse = nullptr;
        for (const auto& page : screens)
            if (Text(page).find(" Browse ") != std::string::npos) {
                browse = &page;
                break;
            }
        ASSERT_NE(browse, nullptr);
        EXPECT_EQ(platform::RowBytes(*browse, 1), std::string(80, ' '));
        const std::string fourth = EchoFeedBrowseLine(Feed<EchoFeed>("A4", "Feed 4"));
        int row = 0;
        for (int r = 1; r <= 25; ++r)
            if (platform::RowBytes(*browse, r).find(fourth) != std::string::npos) row = r;
        ASSERT_NE(row, 0);
        const int column = static_cast<int>(platform::RowBytes(*browse, row).find(fourth)) + 1;
        EXPECT_EQ(browse->At(column, row).Attr, 0x70);  // the bar
        EXPECT_NE(browse->At(column, row - 1).Attr, 0x70);
    }
}

// A list longer than 17 lines (the heading takes the window's 18th) scrolls: the current record
// starts on the window's last row.
TEST_F(EchoFeedsTest, ALongBrowseListScrolls) {
    WriteBytes(File(), EchoFile(30));
    for (int i = 1; i < 25; ++i) Keys({PgDn});
    Keys({F10, Up, Enter});
    MarkCurrentAndSave();
    Run(EditEchoFeeds);
    EXPECT_EQ(Records<EchoFeed>(ReadBytes(File()))[23].Name.Get(), "CUR");  // Up, Enter: the 24th

    const platform::Page& browse = screens[25];  // after 24 waits for PgDn and one for F10
    auto rowOf = [&](int feed) {
        const std::string number = std::to_string(feed);
        const std::string line =
            EchoFeedBrowseLine(Feed<EchoFeed>(std::string("A").append(number), std::string("Feed ").append(number)));
        for (int r = 1; r <= 25; ++r)
            if (platform::RowBytes(browse, r).find(line) != std::string::npos) return r;
        return 0;
    };
    ASSERT_NE(rowOf(25), 0);
    EXPECT_EQ(rowOf(9), rowOf(25) - 16);  // 17 rows: the 9th to the 25th
    EXPECT_EQ(rowOf(8), 0);
    EXPECT_EQ(rowOf(26), 0);
    const int column = static_cast<int>(platform::RowBytes(browse, rowOf(25)).find("A25 ")) + 1;
    EXPECT_EQ(browse.At(column, rowOf(25)).Attr, 0x70);  // the bar
}

TEST_F(EchoFeedsTest, RecordsWithoutAnAddressAreLeftOutOfTheFile) {
    EchoFeed blank = Feed<EchoFeed>("   ", "Blank");
    WriteBytes(File(), Bytes(Feed<EchoFeed>("A1", "One")) + Bytes(blank));
    Keys({Ins, Esc, Enter});  // a new feed, never given an address
    EditEchoFeeds(con, configDir);  // not Run: the top line says what was left out
    EXPECT_EQ(ReadBytes(File()), Bytes(Feed<EchoFeed>("A1", "One")));
    EXPECT_EQ(runtime::TrimLeft(platform::RowBytes(con.Page, 1)), "ECHOFEED.DAT: 2 records without an address were not saved");
}

// The form of an empty list takes no typing: Enter brings the message back each time, the text
// typed goes into no field, and there is nothing to save.
TEST_F(EchoFeedsTest, TypingIntoTheEmptyFormStoresNothingAndAsksNothing) {
    Keys({Esc});
    Edit("1:2/3");  // Enter: the message; its first character closes it, the rest is no key of the form
    Keys({Esc, Esc});
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing(EchoEmpty), 3);
    EXPECT_EQ(WaitsShowing("1:2/3"), 0);
    EXPECT_EQ(WaitsShowing("Save changes?"), 0);
    EXPECT_FALSE(Exists(File()));
}

// Yes saves the change; No keeps the file as it was.
TEST_F(EchoFeedsTest, YesSavesAndNoLeavesTheFile) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        WriteBytes(File(), EchoFile(2));
        Edit("8:8/8");
        Keys({Esc});
        if (save) {
            Keys({Enter});
        } else {
            Keys({Down, Enter});
        }
        Run(EditEchoFeeds);
        EXPECT_EQ(Order(ReadBytes(File())), save ? "8:8/8 A2" : "A1 A2");
        if (!save) {
            EXPECT_EQ(ReadBytes(File()), EchoFile(2));
        }
    }
}

// Whatever a record holds beyond the fields the form shows comes back unchanged.
TEST_F(EchoFeedsTest, ReservedAndLinkBytesAreKept) {
    EchoFeed r = Feed<EchoFeed>("2:5020/1", "Uplink");
    std::memset(r.Reserved466.Bytes, 0xA5, sizeof r.Reserved466.Bytes);
    std::memset(r.Next.Bytes, 0x11, 4);
    std::memset(r.Prev.Bytes, 0x22, 4);
    WriteBytes(File(), Bytes(r));
    Keys({Down});
    Edit("Renamed");
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    r.Name.Set("Renamed");
    EXPECT_EQ(ReadBytes(File()), Bytes(r));
}

// The dialogs work on the record in the current node: what they change is there in the file.
TEST_F(EchoFeedsTest, DialogsEditTheCurrentRecord) {
    EchoFeed first = Feed<EchoFeed>("A1"), second = Feed<EchoFeed>("A2");
    second.Attributes.Set(0x0101);
    WriteBytes(File(), Bytes(first) + Bytes(second));
    Keys({PgDn});
    DownBy(3);
    Keys({Enter, Down, Enter, Esc});  // Kill/Sent on; Private is dropped by the dialog
    DownBy(2);
    Keys({Enter, Enter});
    Type("@AREAS.BBS");
    Keys({Enter, Esc});
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    auto records = Records<EchoFeed>(ReadBytes(File()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Attributes.Get(), 0x0180);
    EXPECT_EQ(records[1].ForwardLists[0].Get(), "@AREAS.BBS");
    EXPECT_EQ(Bytes(records[0]), Bytes(first));
}

TEST_F(EchoFeedsTest, F4WritesTheReportAndTheEditorGoesOn) {
    WriteBytes(File(), EchoFile(3));
    Keys({PgDn, F4, Esc});
    Run(EditEchoFeeds);
    store::RecordList<EchoFeed> list;
    ASSERT_EQ(store::ReadListFile(File(), list), store::ReadStatus::Ok);
    EXPECT_EQ(ReadBytes(Path("ECHOFEED.TXT")), EchoFeedReport(list, ReportEncoding::Dos));
    EXPECT_EQ(WaitsShowing("Save changes?"), 0);
}

TEST_F(EchoFeedsTest, AReportThatCannotBeCreatedIsSaid) {
    WriteBytes(File(), EchoFile(1));
    std::filesystem::create_directory(Path("ECHOFEED.TXT"));
    Keys({F4, Esc, Esc});  // the box; leave
    Run(EditEchoFeeds);
    EXPECT_EQ(WaitsShowing("Unable to create `ECHOFEED.TXT'"), 1);
    EXPECT_EQ(WaitsShowing("Wrote"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Path("ECHOFEED.TXT")));
}

// After F4 the help line says where the report went and how many records it holds, until the
// next key; then the row's help is back.
TEST_F(EchoFeedsTest, F4SaysWhereTheReportWent) {
    for (int records : {1, 3}) {
        SCOPED_TRACE(records);
        WriteBytes(File(), EchoFile(records));
        screens.clear();
        Keys({F4, Down, Esc});
        Run(EditEchoFeeds);
        ASSERT_EQ(screens.size(), 3u);
        const std::string said = "Wrote " + dir + "/ECHOFEED.TXT, " + std::to_string(records) + (records == 1 ? " record" : " records");
        EXPECT_EQ(platform::RowBytes(screens[1], 25).substr(0, said.size() + 1), said + " ");
        EXPECT_EQ(WaitsShowing("Wrote"), 1);
        EXPECT_NE(platform::RowBytes(screens[2], 25).find("Name of this echomail feed"), std::string::npos);
    }
}

// In a long working directory the help line keeps the report's name and count: the start of the
// path gives way.
TEST_F(EchoFeedsTest, ALongPathGivesWayOnTheHelpLine) {
    WriteBytes(File(), EchoFile(2));
    const std::string deep = dir + "/" + std::string(70, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    Keys({F4, Esc});
    Run(EditEchoFeeds);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    ASSERT_GE(screens.size(), 2u);
    const std::string what = deep + "/ECHOFEED.TXT, 2 records";
    EXPECT_EQ(platform::RowBytes(screens[1], 25), "Wrote ..." + what.substr(what.size() - 71));
}

// A report that cannot be written whole is removed and said; the editor goes on.
TEST_F(EchoFeedsTest, AReportThatCannotBeWrittenIsRemoved) {
    WriteBytes(File(), EchoFile(3));
    test::FileSizeLimit limit(100);
    Keys({F4, Esc, PgDn, Down});
    Edit("Still here");
    Keys({Esc, Down, Enter});
    Run(EditEchoFeeds);
    limit.Lift();
    EXPECT_EQ(WaitsShowing("Unable to write `ECHOFEED.TXT'"), 1);
    EXPECT_FALSE(Exists(Path("ECHOFEED.TXT")));
    EXPECT_GT(WaitsShowing("Save changes?"), 0);  // the editor went on
    EXPECT_EQ(ReadBytes(File()), EchoFile(3));
}

// A list file that exists only in another letter case is read and written back under its own name.
TEST_F(EchoFeedsTest, AFileInAnotherLetterCaseIsTheFile) {
    WriteBytes(Path("echofeed.dat"), EchoFile(2));
    Keys({PgDn, Down});
    Edit("CUR");
    Keys({Esc, Enter});
    Run(EditEchoFeeds);
    EXPECT_FALSE(Exists(File()));
    EXPECT_EQ(Order(ReadBytes(Path("echofeed.dat"))), "A1 A2*");
}

// A browse line longer than the screen allows (a long forward-list file name) is cut so that the
// box stays on the screen.
TEST_F(EchoFeedsTest, ALongBrowseLineIsCutToTheScreen) {
    EchoFeed feed = Feed<EchoFeed>("A1", "Long");
    feed.ForwardLists[0].Set("@" + std::string(59, 'F'));
    WriteBytes(File(), Bytes(feed));
    Keys({F10, Esc, Esc});
    Run(EditEchoFeeds);
    const std::string line = EchoFeedBrowseLine(feed);
    ASSERT_GT(line.size(), 80u);
    const platform::Page& browse = screens[1];
    int row = 0;
    for (int r = 1; r <= 25; ++r)
        if (platform::RowBytes(browse, r).find(line.substr(0, 75)) != std::string::npos) row = r;
    ASSERT_NE(row, 0);
    const std::string bytes = platform::RowBytes(browse, row);
    EXPECT_EQ(bytes.find(line.substr(0, 76)), std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.find(line.substr(0, 75)) + 77]), 0xDB);  // the frame
    EXPECT_EQ(platform::RowBytes(browse, row + 1).find('F'), std::string::npos);  // nothing wrapped
}

// A file that is not a whole number of records (or cannot be read) opens nothing and is left as
// it is.
TEST_F(ListEditorTest, ADamagedListFileIsNotOpened) {
    const struct {
        const char* file;
        void (*editor)(tui::Console&, const std::string&);
        std::size_t unit;
    } cases[] = {
        {"ECHOFEED.DAT", EditEchoFeeds, sizeof(EchoFeed)},
        {"FILEFEED.DAT", EditFileFeeds, sizeof(FileFeed)},
        {"NODELINK.DAT", EditNodelinks, sizeof(Nodelink) + sizeof(NodelinkAkas)},
        {"PROTAREA.DAT", EditProtectedAreas, sizeof(ProtectedArea)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string damaged(c.unit + 100, '\x41');
        WriteBytes(Path(c.file), damaged);
        screens.clear();
        Keys({Esc});
        Run(c.editor);
        EXPECT_EQ(WaitsShowing("Unable to read `" + std::string(c.file) + "'"), 1);
        EXPECT_EQ(screens.size(), 1u);
        EXPECT_EQ(ReadBytes(Path(c.file)), damaged);

        // A directory where the file should be cannot be read either.
        std::filesystem::remove(Path(c.file));
        std::filesystem::create_directory(Path(c.file));
        screens.clear();
        Keys({Esc});
        Run(c.editor);
        EXPECT_EQ(WaitsShowing("Unable to read `" + std::string(c.file) + "'"), 1);
        EXPECT_TRUE(std::filesystem::is_directory(Path(c.file)));
    }
}

// A file-size limit makes the save fail: the old file stays whole, the editor stays open with the
// list, and the next leaving asks again.
TEST_F(EchoFeedsTest, ASaveThatCannotWriteKeepsTheEditorOpen) {
    WriteBytes(File(), EchoFile(2));
    test::FileSizeLimit limit(1000);

    std::string fileDuringError;
    std::size_t errorWait = 0;
    beforeRead = [&](std::size_t n) {
        if (errorWait == 0 && Text(screens.back()).find("Unable to write `ECHOFEED.DAT'") != std::string::npos) {
            errorWait = n;
            fileDuringError = ReadBytes(File());
            limit.Lift();  // the next save can write
        }
    };
    Edit("8:8/8");
    Keys({Esc, Enter});  // Yes: the write fails
    Keys({Esc});         // the error box; back in the form
    Keys({PgDn, Down});
    Edit("Second");
    Keys({Esc, Enter});  // asked again; now it works
    Run(EditEchoFeeds);
    limit.Lift();

    ASSERT_NE(errorWait, 0u);
    EXPECT_EQ(fileDuringError, EchoFile(2));
    // Back in the form after the box, with the edited record on it.
    EXPECT_NE(Text(screens[errorWait]).find("8:8/8"), std::string::npos);
    EXPECT_EQ(WaitsShowing("Save changes?"), 2);
    auto records = Records<EchoFeed>(ReadBytes(File()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Address.Get(), "8:8/8");
    EXPECT_EQ(records[1].Name.Get(), "Second");
    // No temporary file is left, and the backup is the file from before both saves.
    EXPECT_EQ(test::Listing(dir), "ECHOFEED.BAK ECHOFEED.DAT ");
    EXPECT_EQ(ReadBytes(Path("ECHOFEED.BAK")), EchoFile(2));
}

TEST_F(ListEditorTest, NodelinkAkasComeThroughLoadEditAndSave) {
    Nodelink link = Feed<Nodelink>("2:5020/9", "Sysop One");
    std::memset(link.Reserved146.Bytes, 0x5A, sizeof link.Reserved146.Bytes);
    std::memset(link.AkaLink.Bytes, 0x33, 4);
    NodelinkAkas akas{};
    akas.Akas[0].Set("2:5020/90");
    akas.Akas[2].Set("1:2/3 trailing");
    const std::string file = Path("NODELINK.DAT");
    WriteBytes(file, Bytes(link, akas) + Bytes(Feed<Nodelink>("2:5020/10"), NodelinkAkas{}));

    // Another field edited: the aka block comes back as it was.
    Keys({Down});
    Edit("Sysop Two");
    Keys({Esc, Enter});
    Run(EditNodelinks);
    link.Name.Set("Sysop Two");
    EXPECT_EQ(ReadBytes(file).substr(0, 4460), Bytes(link, akas));

    // The Akas form starts on " 1" every time it opens.
    DownBy(9);
    Keys({Enter});
    Edit("2:2/2");
    Keys({Down, Esc});
    Keys({Enter});
    Edit("2:2/1");
    Keys({Esc, Esc, Enter});
    Run(EditNodelinks);
    akas.Akas[0].Set("2:2/1");
    EXPECT_EQ(ReadBytes(file).substr(0, 4460), Bytes(link, akas));
    EXPECT_EQ(ReadBytes(file).size(), 2u * 4460);
}

TEST_F(ListEditorTest, NodelinkInsAndDelCarryTheAkaBlock) {
    const std::string file = Path("NODELINK.DAT");
    NodelinkAkas akas{};
    akas.Akas[9].Set("3:3/3");
    WriteBytes(file, Bytes(Feed<Nodelink>("A1"), akas) + Bytes(Feed<Nodelink>("A2"), NodelinkAkas{}));
    Keys({PgDn, Del, Up, Enter});  // A2 goes; A1 is current
    Keys({Ins});
    Edit("9:9/9");
    Keys({Esc, Enter});
    Run(EditNodelinks);
    Nodelink fresh{};
    fresh.Name.Set("Sysop");
    fresh.Address.Set("9:9/9");
    EXPECT_EQ(ReadBytes(file), Bytes(fresh, NodelinkAkas{}) + Bytes(Feed<Nodelink>("A1"), akas));
}

// Each editor's action items open their dialogs on the current record.
TEST_F(ListEditorTest, FileFeedAndNodelinkDialogs) {
    FileFeed feed = Feed<FileFeed>("F1");
    feed.TicFlags.Set(0x0004);  // "Accept files" is not shown in the file-feed variant and stays
    WriteBytes(Path("FILEFEED.DAT"), Bytes(feed));
    DownBy(9);
    Keys({Enter, Enter, Esc});  // "No TIC/FLE file" on
    Keys({Esc, Enter});
    Run(EditFileFeeds);
    EXPECT_EQ(Records<FileFeed>(ReadBytes(Path("FILEFEED.DAT")))[0].TicFlags.Get(), 0x0005);

    Nodelink link = Feed<Nodelink>("N1");
    link.TicFlags.Set(0x0020);  // passthru: not shown in the nodelink variant
    WriteBytes(Path("NODELINK.DAT"), Bytes(link, NodelinkAkas{}));
    DownBy(6);
    Keys({Enter, Down, Down, Enter, Esc});  // Hold on
    Keys({Down, Enter, Enter, Esc});        // "Allow to manage your areas" on
    Keys({Up, Up, Enter, Enter, Esc});      // Local on
    Keys({Esc, Enter});
    Run(EditNodelinks);
    Nodelink saved = Records<Nodelink>(ReadBytes(Path("NODELINK.DAT")))[0];
    EXPECT_EQ(saved.TicFlags.Get(), 0x00A0);
    EXPECT_EQ(saved.ManagementFlags.Get(), 0x0001);
    EXPECT_EQ(saved.Attributes.Get(), 0x0100);
}

TEST_F(ListEditorTest, ProtectedAreasOpenNoDialogAndDropAnUntaggedArea) {
    const std::string file = Path("PROTAREA.DAT");
    Keys({Esc});  // the empty-list message
    Keys({Ins});
    Keys({Down, Enter});  // FileArea: Yes
    Keys({Ins});          // a second one, never tagged
    Keys({PgDn});
    Edit("MY.AREA");
    Keys({Esc, Enter});
    EditProtectedAreas(con, configDir);  // not Run: the top line says what was left out
    EXPECT_EQ(runtime::TrimLeft(platform::RowBytes(con.Page, 1)), "PROTAREA.DAT: 1 record without a tag was not saved");
    EXPECT_EQ(WaitsShowing("No protected areas are defined, use INS to create one"), 1);
    ProtectedArea area{};
    area.Tag.Set("MY.AREA");
    area.FileArea.Set(true);
    EXPECT_EQ(ReadBytes(file), Bytes(area));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              static_cast<std::filesystem::perms>(0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }()));
}

}  // namespace
}  // namespace ruvo::editor::testing

namespace ruvo::editor::testing {
namespace {

// A browse list of 1,000 feeds: typing finds a record, Home, End, PgUp and PgDn page, and Esc
// clears a search before it closes the list.
TEST_F(EchoFeedsTest, SearchAndPagingInAThousandRecordBrowseList) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // in the browse list
        const char* text;       // typed after the keys
        std::vector<Key> after;
        int current;            // the record then current, from 1
        int bar = 0;            // the line under the bar once the text is typed (0: as current)
    };
    const Key Home = key::Home, End = key::End, Backspace = key::Backspace;
    const Case cases[] = {
        {"typing finds the record", {}, "fEEd 777", {Enter}, 777},
        {"the address, from the bar on", {PgDn, PgDn}, "a9", {Enter}, 90},
        {"backspace shortens", {}, "feed 7778", {Backspace, Enter}, 777},
        {"no line holds it: the bar stays", {PgDn}, "zz", {Enter}, 18},
        {"esc clears the search, then closes", {}, "feed 500", {Esc, Esc}, 1, 500},
        {"F3 finds the next line holding it", {}, "feed 77", {F3, F3, Enter}, 771, 77},
        {"F3 without a search text does nothing", {PgDn}, "", {F3, Enter}, 18},
        {"end, then a page up", {End, PgUp}, "", {Enter}, 983},
        {"a page down, then home", {PgDn, Home}, "", {Enter}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(), EchoFile(1000));
        screens.clear();
        Keys({F10});
        for (Key k : c.keys) terminal->Press(k);
        Type(c.text);
        for (Key k : c.after) terminal->Press(k);
        MarkCurrentAndSave();
        Run(EditEchoFeeds);
        const std::vector<EchoFeed> records = Records<EchoFeed>(ReadBytes(File()));
        ASSERT_EQ(records.size(), 1000u);
        EXPECT_EQ(records[static_cast<std::size_t>(c.current - 1)].Name.Get(), "CUR");
        if (*c.text) {
            // The wait after the last character typed: the text on the help line.
            const platform::Page& typed = screens.at(1 + c.keys.size() + std::strlen(c.text));
            EXPECT_EQ(platform::RowBytes(typed, 25).substr(0, 8 + std::strlen(c.text)), std::string("Search: ") + c.text);
            // The frame's edge counts the line under the bar.
            const std::string counter = " " + std::to_string(c.bar ? c.bar : c.current) + " of 1000 ";
            bool shown = false;
            for (int row = 3; row <= 23; ++row) shown = shown || platform::RowBytes(typed, row).find(counter) != std::string::npos;
            EXPECT_TRUE(shown) << counter;
        }
    }
}

}  // namespace
}  // namespace ruvo::editor::testing
