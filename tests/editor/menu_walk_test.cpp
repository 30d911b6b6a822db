// A walk through every settings menu that edits rows of each kind, checked against the bytes of
// RUVO.DAT; the cascade of the positioned windows; the status line of the main menu.
#include <set>

#include "editor_support.h"
#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "store/flags.h"
#include "store/records.h"

namespace ruvo::editor::testing {
namespace {

using store::GlobalConfig;

// The offsets at which two records differ.
std::set<std::size_t> Changed(const std::string& a, const std::string& b) {
    std::set<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) offsets.insert(i);
    return offsets;
}

TEST_F(EditorTest, AWalkThroughEveryMenuChangesExactlyTheEditedFields) {
    GlobalConfig expected = WriteDefaults();
    const std::string before = Bytes(expected);

    // Main: Global.
    Keys({Enter});
    //   Global: General.
    Keys({Enter});
    EnterText("Joe Sysop");                  // Sysop (S35)
    Keys({Down, Enter});                     // Msg attributes...
    Keys({Enter, Down, Enter, Esc});         //   Local off, Kill/Sent on
    Keys({Down});
    EnterText("40000");                      // Pointnet (N5), 0 to 65535
    Keys({Down, Enter});                     // Create backup (B)
    Keys({Esc});
    //   Global: Filenames.
    Keys({Down, Enter});
    EnterText("C:\\SQUISH\\SQUISH.CFG");     // Squish
    Keys({Esc});
    //   Global: Template.
    Keys({Down, Enter});
    EnterText("EchoArea %t %p");             // EchoArea: shorter than the default
    Keys({Esc});
    //   Global: Log.
    Keys({Down, Enter});
    Keys({Down});
    EnterText("3");                          // Level (N1)
    Keys({Down, Enter});                     // FD style
    Keys({Esc, Esc});
    // Main: Areas.
    Keys({Down, Enter});
    Keys({Enter});                           //   Echomail
    Keys({Enter});
    Type(std::string(39, 'A') + "BC");       //   41 characters into "Alias" (S40)
    Keys({Enter, Esc});
    Keys({Down, Enter});                     //   File
    Keys({Down});
    EnterText("/fido/files");                //   New areas path
    Keys({Esc, Esc});
    // Main: Message.
    Keys({Down, Enter});
    Keys({Enter});                           // Create copies of messages
    Keys({Down, Down});
    EnterText("Robot");                      // Fake name
    Keys({Esc});
    // Main: Files.
    Keys({Down, Enter});
    Keys({Enter, Esc});                      // Check CRC off
    // Main: Announce.
    Keys({Down, Enter});
    EnterText("Everybody");                  // To
    Keys({Esc});
    // Main: Generate.
    Keys({Down, Enter});
    Keys({Enter});                           // the heading MSGAREA.CTL: nothing
    Keys({Down});
    EnterText("%T");                         // Area
    Keys({Down, Enter});                     // Extra... "Msg Extra"
    EnterText("line one");
    Keys({Down, Down});
    EnterText("line three");
    Keys({Esc});
    Keys({Down, Down, Down, Enter});         // Extra... "File Extra"
    EnterText("file line");
    Keys({Esc, Esc});
    // Main: Manager, Security.
    Keys({Down, Enter});
    Keys({Down, Down, Down, Enter});
    Keys({Enter});                           // Validate name
    Keys({Down, Down, Down, Down, Enter});   // Ignore msgs from...
    EnterText("Bad Guy");
    Keys({Esc});
    Keys({Down, Enter});                     // Open system
    Keys({Down});
    EnterText("12");                         // Level (N3)
    Keys({Down});
    EnterText("ABC");                        // Keys (S26)
    Keys({Down, Enter});                     // Msg.attributes...
    Keys({Down, Down, Down, Enter, Esc});    //   Crash on
    Keys({Down, Enter});                     // Disable query
    Keys({Esc, Esc});
    // Main: Escape, "Save changes?" Yes.
    Keys({Esc, Enter});

    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Term.KeysLeft(), 0u);

    store::GlobalConfig& e = expected;
    e.SysopName.Set("Joe Sysop");
    e.SysopAttributes.Set(0x0080);  // the Private bit goes with the dialog
    e.Pointnet.Set(static_cast<std::int16_t>(40000));
    e.CreateBackup.Value = 1;
    e.SquishConfigFile.Set("C:\\SQUISH\\SQUISH.CFG");
    e.EchoAreaTemplate.Set("EchoArea %t %p");  // the old bytes behind the new length stay
    e.LogLevel.Set(3);
    e.FrontDoorLogStyle.Value = 1;
    e.EchoAliases.Set(std::string(39, 'A') + "C");  // the 41st character pushed the 40th out
    e.NewFileAreasPath.Set("/fido/files");
    e.CopyMessages.Value = 1;
    e.FakeName.Set("Robot");
    e.CheckCrc.Value = 0;
    e.AnnounceTo.Set("Everybody");
    e.MsgAreaCtlTemplate.Set("%T");
    e.MsgAreaCtlExtra.Line[0].Set("line one");
    e.MsgAreaCtlExtra.Line[2].Set("line three");
    e.FileAreaCtlExtra.Line[0].Set("file line");
    e.ValidateName.Value = 1;
    e.IgnoreFromList.Line[0].Set("Bad Guy");
    e.OpenSystem.Value = 1;
    e.OpenSystemLevel.Set(12);
    e.OpenSystemKeys.Set("ABC");
    e.OpenSystemAttributes.Set(0x0102);
    e.DisableQuery.Value = 1;

    const std::string after = ReadFile(ConfigFile());
    ASSERT_EQ(after.size(), 6428u);
    EXPECT_EQ(Changed(before, after), Changed(before, Bytes(expected)));
    EXPECT_EQ(after, Bytes(expected));
    // The full Alias field, and the field behind it untouched.
    EXPECT_EQ(static_cast<unsigned char>(after[0]), 40);
    EXPECT_EQ(after.substr(41, 36), before.substr(41, 36));
}

// The frame of a window: full blocks down both sides, half blocks along the top and bottom.
::testing::AssertionResult FrameAt(const Page& page, int x1, int y1, int x2, int y2) {
    auto bad = [&](int x, int y, std::uint8_t want) {
        return ::testing::AssertionFailure() << "cell (" << x << "," << y << ") holds "
                                             << int(page.At(x, y).Char) << ", not " << int(want);
    };
    // The title's trailing blank takes the top right corner.
    for (int y = y1; y <= y2; ++y) {
        if (page.At(x1, y).Char != 0xDB) return bad(x1, y, 0xDB);
        if (y > y1 && page.At(x2, y).Char != 0xDB) return bad(x2, y, 0xDB);
    }
    for (int x = x1 + 1; x < x2; ++x)
        if (page.At(x, y2).Char != 0xDC) return bad(x, y2, 0xDC);
    if (page.At(x1 + 1, y1).Char != 0xDF) return bad(x1 + 1, y1, 0xDF);
    // Nothing of the frame beyond its right edge and below its bottom row (the shadow only).
    if (page.At(x2 + 1, y1).Char == 0xDB) return bad(x2 + 1, y1, 0xB0);
    if (page.At(x1, y2 + 1).Char == 0xDB) return bad(x1, y2 + 1, 0xB0);
    return ::testing::AssertionSuccess();
}

TEST_F(EditorTest, ThePositionedMenusCascadeFromTheTopLeft) {
    WriteDefaults();
    Keys({Enter, Esc});                      // Global, back
    Keys({Down, Enter, Esc});                // Areas, back
    DownBy(5);
    Keys({Enter, Esc});                      // Manager, back
    Keys({Esc});
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Moments.size(), 13u);
    const Page& main = Moments[0].Screen;
    const Page& global = Moments[1].Screen;
    const Page& areas = Moments[4].Screen;
    const Page& manager = Moments[11].Screen;
    EXPECT_TRUE(FrameAt(main, 3, 4, 15, 12));
    EXPECT_TRUE(FrameAt(global, 5, 6, 18, 11));
    EXPECT_TRUE(FrameAt(areas, 5, 7, 17, 10));
    EXPECT_TRUE(FrameAt(manager, 5, 11, 19, 16));
    EXPECT_EQ(platform::RowBytes(main, 4).substr(9, 6), " Main ");
    EXPECT_EQ(platform::RowBytes(global, 6).substr(10, 8), " Global ");
    EXPECT_EQ(platform::RowBytes(manager, 11).substr(10, 9), " Manager ");
    // Captions start one column inside the frame; the bar is on the first row.
    EXPECT_EQ(platform::RowBytes(global, 7).substr(6, 8), "General ");
    EXPECT_EQ(global.At(7, 7).Attr, con.Palette.BarText + 16 * con.Palette.BarBack);
    // The main menu under the submenu is dimmed.
    EXPECT_EQ(global.At(5, 5).Attr, tui::DimAttr);
}

TEST_F(EditorTest, OnlyTheMainMenuShowsF10ExportAndItComesBack) {
    WriteDefaults();
    Keys({Down, Down, Down, Enter});         // Files
    Keys({Esc});                             // back: the bar stays on "Files"
    Keys({Esc});
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Moments.size(), 6u);
    const Page& main = Moments[0].Screen;
    const Page& files = Moments[4].Screen;
    const Page& back = Moments[5].Screen;
    EXPECT_EQ(platform::RowBytes(main, 1).substr(70), "F10=Report");
    EXPECT_EQ(platform::RowBytes(files, 1), std::string(80, ' '));
    EXPECT_TRUE(Shows(files, " Files "));
    EXPECT_EQ(platform::RowBytes(files, 25).substr(0, 27), "Check CRC on incoming files");
    EXPECT_EQ(platform::RowBytes(back, 1).substr(70), "F10=Report");
    const std::uint8_t bar = con.Palette.BarText + 16 * con.Palette.BarBack;
    EXPECT_EQ(back.At(5, 8).Attr, bar);  // "Files", the fourth row of "Main"
    EXPECT_FALSE(Shows(back, "Check CRC"));
}

TEST_F(EditorTest, TheManagerSubmenuKeepsItsBarUntilItCloses) {
    WriteDefaults();
    DownBy(6);
    Keys({Enter});                           // Manager
    DownBy(3);
    Keys({Enter});                           // Security
    Keys({Esc});                             // back in Manager on "Security"
    Keys({Esc});                             // close Manager
    Keys({Enter});                           // open it again: "Echo feeds"
    Keys({Esc, Esc});
    ASSERT_EQ(Run(), 0);
    const std::uint8_t bar = con.Palette.BarText + 16 * con.Palette.BarBack;
    const Moment* security = FirstShowing("Validate name");
    ASSERT_NE(security, nullptr);
    // The moment after the Security form closed: the bar on "Security", row 4 of "Manager".
    std::size_t i = static_cast<std::size_t>(security - Moments.data());
    ASSERT_LT(i + 2, Moments.size());
    EXPECT_EQ(Moments[i + 1].Screen.At(7, 15).Attr, bar);
    EXPECT_EQ(Moments[i + 3].Screen.At(7, 12).Attr, bar);  // opened again: "Echo feeds"
}

TEST_F(EditorTest, ChangesInsideAListEditorAreNoChangesOfRuvoDat) {
    const std::string before = Bytes(WriteDefaults());
    DownBy(6);
    Keys({Enter});                           // Manager
    DownBy(3);
    Keys({Enter});                           // Security
    DownBy(15);
    Keys({Enter});                           // Protected areas...
    Keys({Typed(' ')});                      //   "No protected areas are defined ..."
    Keys({key::Ins});             //   a new record
    EnterText("MY.AREA");                    //   its Tag
    Keys({Esc, Enter});                      //   "Save changes?" of the list: Yes
    Keys({Esc, Esc, Esc});                   // Security, Manager, Main: no question
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Term.KeysLeft(), 0u);
    EXPECT_EQ(ReadFile(ConfigFile()), before);
    EXPECT_EQ(ReadFile(ConfigDir / "PROTAREA.DAT").size(), sizeof(store::ProtectedArea));
    int asked = 0;
    for (const Moment& m : Moments) asked += Shows(m.Screen, "Save changes?");
    EXPECT_EQ(asked, 1);  // the list editor's own question, answered with one Enter
}

}  // namespace
}  // namespace ruvo::editor::testing

namespace ruvo::editor::testing {
namespace {

// F1 wherever the editor waits: the box names the place's keys; the key that closes it does
// nothing else, and the screen comes back exactly as it was.
TEST_F(EditorTest, F1ShowsTheKeysOfEachPlaceAndPutsTheScreenBack) {
    const Key F1 = key::F1;
    struct Case {
        const char* place;
        std::vector<Key> to, back;  // the keys that reach the place, and those that end the run
        const char* title;
        const char* line;
    };
    const std::vector<Key> toEchoFeeds{Down, Down, Down, Down, Down, Down, Enter, Enter};
    auto then = [](std::vector<Key> a, std::initializer_list<Key> b) {
        a.insert(a.end(), b);
        return a;
    };
    const Case cases[] = {
        {"main menu", {}, {Esc}, " Main menu keys ", "write the settings report RUVOCFG.TXT"},
        {"menu", {Enter}, {Esc, Esc}, " Menu keys ", "open the entry under the bar"},
        {"form", {Enter, Enter}, {Esc, Esc, Esc}, " Form keys ", "switch a Yes/No value"},
        {"line editor", {Enter, Enter, Enter}, {Esc, Esc, Esc, Esc}, " Editing keys ", "store the text"},
        {"list editor", toEchoFeeds, {Esc, Esc, Esc}, " List editor keys ", "browse the list and pick a record"},
        {"browse list", then(toEchoFeeds, {F10}), {Esc, Esc, Esc, Esc}, " Browse keys ",
         "search: the bar goes to the next line that holds the"},
        {"question", {Enter, Enter, Down, Down, Down, Enter, Esc, Esc, Esc}, {Down, Enter}, " Question keys ",
         "click Yes or No: answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Moments.clear();
        WriteDefaults();
        store::EchoFeed feed{};
        feed.Address.Set("2:5020/1");
        WriteFile(ConfigDir / "ECHOFEED.DAT", std::string(reinterpret_cast<const char*>(&feed), sizeof feed));
        for (Key k : c.to) Keys({k});
        Keys({F1, Enter});
        for (Key k : c.back) Keys({k});
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(Term.KeysLeft(), 0u);
        const Moment* box = FirstShowing(c.title);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(Shows(box->Screen, c.line));
        const std::size_t i = static_cast<std::size_t>(box - Moments.data());
        ASSERT_GT(i, 0u);
        ASSERT_LT(i + 1, Moments.size());
        EXPECT_TRUE(Moments[i - 1].Screen == Moments[i + 1].Screen);
        EXPECT_EQ(ReadFile(ConfigDir / "ECHOFEED.DAT").size(), sizeof feed);
    }
}

}  // namespace
}  // namespace ruvo::editor::testing

namespace ruvo::editor::testing {
namespace {

// Every row of every menu, form and dialog has a help line that says what it is for, on a
// record of zeros as on one with values the check refuses (their note then takes the line).
TEST(EveryRow, HasAHelpLine) {
    tui::Console con;
    store::GlobalConfig c{};
    store::EchoFeed echo{};
    store::FileFeed file{};
    store::Nodelink link{};
    store::NodelinkAkas akas{};
    store::ProtectedArea area{};
    std::array<std::uint8_t, 16> switches{};
    const std::pair<const char*, tui::Rows> windows[] = {
        {"Main", MainRows(con, c, "/tmp/")},
        {"Global", GlobalRows(con, c)},
        {"General", GeneralRows(con, c)},
        {"Filenames", FilenamesRows(c)},
        {"Template", TemplateRows(c)},
        {"Log", LogRows(c)},
        {"Areas", AreasRows(con, c)},
        {"Echomail", EchomailRows(c)},
        {"File", FileAreaRows(c)},
        {"Message", MessageRows(c)},
        {"Files", FilesRows(c)},
        {"Announce", AnnounceRows(c)},
        {"Generate", GenerateRows(con, c)},
        {"Security", SecurityRows(con, c, "/tmp/")},
        {"Manager", ManagerRows(con, c, "/tmp/")},
        {"Echo Feeds", EchoFeedRows(con, echo)},
        {"File Feeds", FileFeedRows(con, file)},
        {"NodeLinks", NodelinkRows(con, link, akas)},
        {"Protected Areas", ProtectedAreaRows(area)},
        {"Attributes", SwitchRows(store::AttributeDialog, switches.data())},
        {"Management", SwitchRows(store::ManagementDialog, switches.data())},
        {"Nodelink flags", SwitchRows(store::NodelinkTicDialog, switches.data())},
        {"Feed flags", SwitchRows(store::FeedTicDialog, switches.data())},
        {"Forward Lists", ForwardListRows(echo.ForwardLists)},
        {"Extra", ExtraLineRows(c.MsgAreaCtlExtra)},
        {"Akas", AkaRows(akas)},
    };
    for (const auto& [title, rows] : windows) {
        EXPECT_FALSE(rows.empty()) << title;
        for (const tui::Row& row : rows) {
            const std::string help = row.LiveHelp ? row.LiveHelp() : row.Help;
            EXPECT_FALSE(help.empty()) << title << " > " << row.Caption;
            EXPECT_LE(help.size(), std::size_t{80}) << title << " > " << row.Caption;
            EXPECT_NE(help, row.Caption) << title;
        }
    }
    // A value an older tool stored that the check refuses: the note takes the help line.
    // The value is quoted as the page shows its bytes (u-umlaut is byte 0x81 there), not as UTF-8.
    akas.Akas[0].Set("2:5020/\x81");
    EXPECT_EQ(AkaRows(akas)[0].LiveHelp(), "Not valid, kept until changed: \"2:5020/\x81\" is not a network address (zone:net/node, each 0 to 65535)");
}

}  // namespace
}  // namespace ruvo::editor::testing
