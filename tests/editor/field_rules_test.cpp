// The editor refuses what the field check refuses, with the words of its box, and shows a stored
// value the check refuses as it is, with a note on the help line.
#include <functional>
#include <variant>
#include <set>
#include <vector>

#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "editor_support.h"
#include "store/record_fields.h"
#include "store/records.h"
#include "tui/form.h"

namespace ruvo::editor::testing {
namespace {

using store::EchoFeed;
using store::GlobalConfig;
using store::NodelinkAkas;

class FieldRulesTest : public EditorTest {
public:  // for the cases' lambdas
    using EditorTest::con;
    using EditorTest::Settings;
    EchoFeed Feed{};
    NodelinkAkas Akas{};

    // The form of rows, the bar moved to row, the text typed into its field; when refused, the box
    // closed and the edit and the form left. True when the box with refused showed.
    bool Typed(const tui::Rows& rows, int row, std::string_view text, std::string_view refused) {
        DownBy(row - 1);
        EnterText(text);
        if (!refused.empty()) Keys({Esc, Esc});
        Keys({Esc});
        tui::RunForm(con, 0, 0, "Form", rows, 1, true);
        EXPECT_EQ(Term.KeysLeft(), 0u);
        return !refused.empty() && FirstShowing(refused) != nullptr;
    }
};

TEST_F(FieldRulesTest, EachWayOfAFieldRefusesWhatTheCheckRefuses) {
    const std::string Address = "Please enter a network address such as 2:5020/1234.5";
    struct Case {
        const char* name;
        std::function<tui::Rows(FieldRulesTest&)> rows;
        int row;
        const char* typed;
        std::string refused;  // the box; empty: stored
        std::function<long(FieldRulesTest&)> value;
        long expected;
    };
    const auto pointnet = [](FieldRulesTest& t) -> long { return static_cast<std::uint16_t>(t.Settings.Pointnet.Get()); };
    const auto dims = [](FieldRulesTest& t) -> long { return t.Settings.NodeDimensions.Get(); };
    const auto level = [](FieldRulesTest& t) -> long { return t.Settings.LogLevel.Get(); };
    const auto general = [](FieldRulesTest& t) { return GeneralRows(t.con, t.Settings); };
    const auto log = [](FieldRulesTest& t) { return LogRows(t.Settings); };
    const auto feed = [](FieldRulesTest& t) { return EchoFeedRows(t.con, t.Feed); };
    const auto akas = [](FieldRulesTest& t) { return AkaRows(t.Akas); };
    const auto address = [](FieldRulesTest& t) -> long { return t.Feed.Address.Get() == "2:2448/1" ? 1 : 0; };
    const auto feedLevel = [](FieldRulesTest& t) -> long { return static_cast<std::uint16_t>(t.Feed.Level.Get()); };
    const auto aka = [](FieldRulesTest& t) -> long { return t.Akas.Akas[1].Get() == "2:2448/9.1@fidonet" ? 1 : 0; };
    const Case cases[] = {
        {"Pointnet -5", general, 3, "-5", "Please enter a number from 0 to 65535", pointnet, 0},
        {"Pointnet 40000", general, 3, "40000", "", pointnet, 40000},
        {"Node dimensions 7", general, 12, "7", "Please enter 0, 2, 3 or 4", dims, 0},
        {"Node dimensions 1", general, 12, "1", "Please enter 0, 2, 3 or 4", dims, 0},
        {"Node dimensions 3", general, 12, "3", "", dims, 3},
        {"Log Level 0", log, 2, "0", "Please enter a number from 1 to 6", level, 0},
        {"Log Level 7", log, 2, "7", "Please enter a number from 1 to 6", level, 0},
        {"Log Level 6", log, 2, "6", "", level, 6},
        {"an address with a letter", feed, 1, "2:2448/x", Address, address, 0},
        {"an address without its net", feed, 1, "2:5", Address, address, 0},
        {"an address past 65535", feed, 1, "2:2448/70000", Address, address, 0},
        {"an address", feed, 1, "2:2448/1", "", address, 1},
        {"an address with an empty domain", feed, 1, "2:2448/1@", Address, address, 0},
        {"a level of 65535", feed, 7, "65535", "", feedLevel, 65535},
        {"a level of 1000", feed, 7, "1000", "", feedLevel, 1000},
        {"an aka with a blank", akas, 2, "2:2448/9 x", Address, aka, 0},
        {"an aka", akas, 2, "2:2448/9.1@fidonet", "", aka, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings = {};
        Feed = {};
        Akas = {};
        Moments.clear();
        const bool refused = Typed(c.rows(*this), c.row, c.typed, c.refused);
        EXPECT_EQ(refused, !c.refused.empty());
        EXPECT_EQ(c.value(*this), c.expected);
    }
}

// A value an older tool stored is shown as it is, with a note on the help line, and kept.
TEST_F(FieldRulesTest, AStoredValueTheCheckRefusesIsShownAndKept) {
    Settings.NodeDimensions.Set(7);
    Feed.Address.Set("2:2448/x");
    DownBy(11);
    Keys({Esc});
    tui::RunForm(con, 0, 0, "General", GeneralRows(con, Settings), 1, true);
    EXPECT_NE(FirstShowing("Not valid, kept until changed: 7 is not 0, 2, 3 or 4"), nullptr);
    EXPECT_EQ(Settings.NodeDimensions.Get(), 7);
    Keys({Esc});
    tui::RunForm(con, 0, 0, "Echo Feeds", EchoFeedRows(con, Feed), 1, true);
    EXPECT_NE(FirstShowing("Not valid, kept until changed: \"2:2448/x\" is not a network address"), nullptr);
    EXPECT_EQ(Feed.Address.Get(), "2:2448/x");
    // Mended, the note goes at once: the help line is the field's own again.
    Moments.clear();
    EnterText("2:2448/1");
    Keys({Esc});
    tui::RunForm(con, 0, 0, "Echo Feeds", EchoFeedRows(con, Feed), 1, true);
    EXPECT_EQ(Feed.Address.Get(), "2:2448/1");
    ASSERT_FALSE(Moments.empty());
    EXPECT_FALSE(Shows(Moments.back().Screen, "Not valid"));
    EXPECT_TRUE(Shows(Moments.back().Screen, "Node address of this echomail feed"));
}

}  // namespace
}  // namespace ruvo::editor::testing

namespace ruvo::editor::testing {
namespace {

// Every form takes its rows' captions from the field descriptions: none names a field that the
// tables lack, and every field of a record is on one row of its form.
TEST_F(FieldRulesTest, TheFormsShowEveryFieldOnceFromItsDescription) {
    const std::string dir = ConfigDir.Path + "/";
    std::vector<tui::Rows> settings = {
        GeneralRows(con, Settings), FilenamesRows(Settings), TemplateRows(Settings), LogRows(Settings),
        EchomailRows(Settings),     FileAreaRows(Settings),  MessageRows(Settings),  FilesRows(Settings),
        AnnounceRows(Settings),     GenerateRows(con, Settings), SecurityRows(con, Settings, dir), ManagerRows(con, Settings, dir),
    };
    store::Nodelink link{};
    store::ProtectedArea area{};
    store::FileFeed fileFeed{};
    const std::pair<const ruvo::store::RecordLayout*, std::vector<tui::Rows>> forms[] = {
        {&store::SettingsLayout, settings},
        {&store::EchoFeedLayout, {EchoFeedRows(con, Feed)}},
        {&store::FileFeedLayout, {FileFeedRows(con, fileFeed)}},
        {&store::NodelinkLayout, {NodelinkRows(con, link, Akas)}},
        {&store::ProtectedAreaLayout, {ProtectedAreaRows(area)}},
    };
    for (const auto& [layout, rowsOfForms] : forms) {
        std::multiset<std::string> captions;
        for (const tui::Rows& rows : rowsOfForms)
            for (const tui::Row& row : rows) {
                EXPECT_EQ(row.Caption.find("(undescribed)"), std::string::npos) << layout->FileName;
                captions.insert(row.Caption);
            }
        for (const ruvo::store::FieldSpec& field : layout->Fields)
            EXPECT_GE(captions.count(std::string(field.Caption)), 1u) << layout->FileName << " " << field.Name;
    }
}

// The rows of a menu from its heading caption on to the next heading.
tui::Rows Group(const tui::Rows& rows, std::string_view heading) {
    tui::Rows group;
    bool in = false;
    for (const tui::Row& row : rows) {
        if (std::holds_alternative<tui::Heading>(row.Value)) in = row.Caption == heading;
        if (in) group.push_back(row);
    }
    return group;
}

// The places the document's comments name are the screens': each field of RUVO.DAT has its row
// in the menu (or under the heading) its description names, and each step of a menu's path is
// the caption of the row that opens it in the menu before.
TEST_F(FieldRulesTest, EachSettingsFieldIsInTheMenuItsPlaceNames) {
    const std::string dir = ConfigDir.Path + "/";
    const tui::Rows generate = GenerateRows(con, Settings);
    const std::pair<const store::MenuPlace*, tui::Rows> menus[] = {
        {nullptr, MainRows(con, Settings, dir)},
        {&store::GlobalMenu, GlobalRows(con, Settings)},
        {&store::GeneralMenu, GeneralRows(con, Settings)},
        {&store::FilenamesMenu, FilenamesRows(Settings)},
        {&store::TemplateMenu, TemplateRows(Settings)},
        {&store::LogMenu, LogRows(Settings)},
        {&store::AreasMenu, AreasRows(con, Settings)},
        {&store::EchomailMenu, EchomailRows(Settings)},
        {&store::FileAreaMenu, FileAreaRows(Settings)},
        {&store::MessageMenu, MessageRows(Settings)},
        {&store::FilesMenu, FilesRows(Settings)},
        {&store::AnnounceMenu, AnnounceRows(Settings)},
        {&store::GenerateMenu, generate},
        {&store::MsgAreaCtlGroup, Group(generate, "MSGAREA.CTL")},
        {&store::FileAreaCtlGroup, Group(generate, "FILEAREA.CTL")},
        {&store::ManagerMenu, ManagerRows(con, Settings, dir)},
        {&store::SecurityMenu, SecurityRows(con, Settings, dir)},
    };
    const auto rowsOf = [&menus](std::string_view path) -> const tui::Rows* {
        for (const auto& [menu, rows] : menus)
            if ((menu ? menu->Path : std::string_view()) == path) return &rows;
        return nullptr;
    };
    const auto opens = [](const tui::Rows& rows, const store::MenuPlace& menu) {
        for (const tui::Row& row : rows)
            if (row.Caption == menu.Title() && row.Help == menu.Help) return true;
        return false;
    };
    const store::MenuPlace* lists[] = {&store::EchoFeedsMenu, &store::FileFeedsMenu, &store::NodelinksMenu,
                                       &store::ProtectedAreasMenu};
    std::vector<const store::MenuPlace*> places(lists, lists + std::size(lists));
    for (const auto& [menu, rows] : menus)
        if (menu) places.push_back(menu);
    for (const store::MenuPlace* menu : places) {
        const std::size_t at = menu->Path.rfind(" > ");
        const tui::Rows* before = rowsOf(at == std::string_view::npos ? std::string_view() : menu->Path.substr(0, at));
        ASSERT_NE(before, nullptr) << menu->Path;
        EXPECT_TRUE(opens(*before, *menu)) << menu->Path;
    }
    for (const store::RecordLayout* layout : store::ListLayouts) EXPECT_NE(layout->Menu, nullptr) << layout->FileName;
    for (const store::FieldSpec& field : store::SettingsLayout.Fields) {
        ASSERT_NE(field.Menu, nullptr) << field.Name;
        const tui::Rows* rows = rowsOf(field.Menu->Path);
        ASSERT_NE(rows, nullptr) << field.Name;
        std::size_t shown = 0;
        for (const tui::Row& row : *rows) shown += row.Caption == field.Caption && row.Help.starts_with(field.Help);
        EXPECT_EQ(shown, 1u) << field.Name << " in " << field.Menu->Path;
    }
}

}  // namespace
}  // namespace ruvo::editor::testing
