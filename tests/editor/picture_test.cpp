// Pictures of every menu, form and dialog of the editor: the 25 rows of the page (characters and
// attributes) and the cursor at the moment the program waits for the next key, compared with the
// golden files in data/pictures/. A picture file holds the rows as UTF-8 text between bars, then
// the same rows with one letter per cell for its attribute, then the letters' attributes in hex.
//
// After a deliberate change of the screen, write the pictures afresh and review the diff:
//     RUVO_UPDATE_PICTURES=1 build-asan/tests/test_editor --gtest_filter='Pictures*'
#include <map>

#include "editor_support.h"
#include "store/list_file.h"
#include "store/records.h"

namespace ruvo::editor::testing {
namespace {

constexpr Key Del = key::Del, Ins = key::Ins;

// Appended rather than added, which keeps GCC 12's -Wstringop-overread quiet in optimised builds.
std::string PictureDir() { return std::string(RUVO_TEST_DATA).append("/pictures"); }

std::string Picture(const platform::HeadlessTerminal& term) {
    const Page& page = term.Shown();
    std::string out = "characters\n";
    for (int row = 1; row <= platform::PageRows; ++row) out += "|" + platform::RowUtf8(page, row) + "|\n";
    std::map<std::uint8_t, char> letters;
    const std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out += "attributes\n";
    for (int row = 1; row <= platform::PageRows; ++row) {
        out += '|';
        for (int column = 1; column <= platform::PageColumns; ++column) {
            const std::uint8_t attr = page.At(column, row).Attr;
            auto [it, added] = letters.try_emplace(attr, alphabet[letters.size() % alphabet.size()]);
            out += it->second;
        }
        out += "|\n";
    }
    std::map<char, std::uint8_t> legend;
    for (auto [attr, letter] : letters) legend[letter] = attr;
    for (auto [letter, attr] : legend) {
        static const char hex[] = "0123456789ABCDEF";
        out += std::string(1, letter) + " " + hex[attr >> 4] + hex[attr & 15] + "\n";
    }
    out += "cursor " + std::to_string(term.CursorColumn()) + "," + std::to_string(term.CursorRow()) +
           (term.CursorVisible() ? " shown" : " hidden") + "\n";
    return out;
}

template <class Record>
std::string Raw(const Record& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The lists as the pictures show them: two records each, with passwords, flags and sub-lists set.
void WriteLists(const std::string& dir) {
    store::EchoFeed e1{}, e2{};
    e1.Name.Set("Areafix");
    e1.Address.Set("2:250/1");
    e1.Password.Set("SECRET");
    e1.Level.Set(100);
    e1.Locks.Set("AB");
    e1.Attributes.Set(0x0180);
    e1.ForwardLists[0].Set("@C:\\FIDO\\BACKBONE.NA");
    e1.ForwardLists[1].Set("FEED.LST");
    e1.CanCreateAreas.Set(true);
    e1.NewAreaPath.Set("/fido/echo");
    e2.Name.Set("EchoMgr");
    e2.Address.Set("1:105/42");
    e2.Level.Set(-1);
    WriteFile(dir + "/ECHOFEED.DAT", Raw(e1) + Raw(e2));

    store::FileFeed f1{}, f2{};
    f1.Name.Set("Raid");
    f1.Address.Set("2:250/2");
    f1.Password.Set("PW");
    f1.Level.Set(20);
    f1.TicFlags.Set(0x0005);
    f1.Attributes.Set(0x0200);
    f1.ForwardLists[0].Set("FILEBONE.NA");
    f2.Name.Set("Filefix");
    f2.Address.Set("2:250/3");
    WriteFile(dir + "/FILEFEED.DAT", Raw(f1) + Raw(f2));

    store::Nodelink n1{}, n2{};
    store::NodelinkAkas a1{}, a2{};
    n1.Name.Set("Jo Point");
    n1.Address.Set("2:250/1.1");
    n1.Password.Set("PASS");
    n1.Level.Set(50);
    n1.Keys.Set("XY");
    n1.Attributes.Set(0x0002);
    n1.ManagementFlags.Set(0x0003);
    n1.TicFlags.Set(0x0011);
    n1.LanguageFile.Set("ENGLISH.LNG");
    a1.Akas[0].Set("21:1/100");
    a1.Akas[1].Set("92:2/3");
    n2.Name.Set("Sysop");
    n2.Address.Set("2:250/7");
    WriteFile(dir + "/NODELINK.DAT", Raw(n1) + Raw(a1) + Raw(n2) + Raw(a2));

    store::ProtectedArea p1{}, p2{};
    p1.Tag.Set("SYSOPS.ONLY");
    p1.Level.Set(200);
    p1.Locks.Set("S");
    p2.Tag.Set("NODELIST");
    p2.FileArea.Set(true);
    WriteFile(dir + "/PROTAREA.DAT", Raw(p1) + Raw(p2));
}

// The defaults, with the paths that name the current directory put on a fixed one, so that the
// pictures do not depend on where the test runs.
void WriteFixedDefaults(const std::string& file) {
    store::GlobalConfig c;
    store::ApplyDefaults(c, "./");
    c.DeletedAreasFile.Set("/srv/ruvo/RUVO.DEL");
    c.PauseFile.Set("/srv/ruvo/RUVO.PAU");
    c.QueueFile.Set("/srv/ruvo/RUVO.QUE");
    c.RescanBatchFile.Set("/srv/ruvo/SQRESCAN.BAT");
    WriteFile(file, Bytes(c));
}

enum class Setup {
    Configured,  // RUVO.DAT of the defaults and the four lists above
    NoLists,     // RUVO.DAT only
    Nothing,     // an empty directory
    Unreadable,  // RUVO.DAT a directory
    Damaged,     // ECHOFEED.DAT of half a record
};

struct PictureCase {
    const char* Name;
    Setup Given;
    std::vector<Key> Keys;  // from the first key wait on
    bool Colour = true;
};

// Keys: n times the same key.
std::vector<Key> Repeat(Key key, int n) { return std::vector<Key>(static_cast<std::size_t>(n), key); }
std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}
std::vector<Key> MainRow(int row) { return Join({Repeat(Down, row - 1), {Enter}}); }  // main menu row, 1-based
std::vector<Key> Row(int row) { return Join({Repeat(Down, row - 1), {Enter}}); }      // the same in any form

const std::vector<Key> Manager = MainRow(7);
const std::vector<Key> Security = Join({Manager, Row(4)});

const PictureCase Cases[] = {
    {"main", Setup::Configured, {}},
    {"main-monochrome", Setup::Configured, {}, false},
    {"create-question", Setup::Nothing, {}},
    {"read-error", Setup::Unreadable, {}},
    {"global", Setup::Configured, MainRow(1)},
    {"general", Setup::Configured, Join({MainRow(1), Row(1)})},
    {"general-monochrome", Setup::Configured, Join({MainRow(1), Row(1)}), false},
    {"general-attributes", Setup::Configured, Join({MainRow(1), Row(1), Row(2)})},
    {"general-editing-text", Setup::Configured, Join({MainRow(1), Row(1), {Enter, Typed('X')}})},
    {"general-editing-number", Setup::Configured, Join({MainRow(1), Row(1), Row(3)})},
    {"general-editing-number-keys", Setup::Configured, Join({MainRow(1), Row(1), Row(3), {key::F1}})},
    {"filenames", Setup::Configured, Join({MainRow(1), Row(2)})},
    {"template", Setup::Configured, Join({MainRow(1), Row(3)})},
    {"log", Setup::Configured, Join({MainRow(1), Row(4)})},
    {"areas", Setup::Configured, MainRow(2)},
    {"echomail", Setup::Configured, Join({MainRow(2), Row(1)})},
    {"file-areas", Setup::Configured, Join({MainRow(2), Row(2)})},
    {"message", Setup::Configured, MainRow(3)},
    {"files", Setup::Configured, MainRow(4)},
    {"announce", Setup::Configured, MainRow(5)},
    {"generate", Setup::Configured, MainRow(6)},
    {"msg-extra", Setup::Configured, Join({MainRow(6), Row(3)})},
    {"file-extra", Setup::Configured, Join({MainRow(6), Row(6)})},
    {"manager", Setup::Configured, Manager},
    {"echo-feeds", Setup::Configured, Join({Manager, Row(1)})},
    {"echo-feeds-empty", Setup::NoLists, Join({Manager, Row(1)})},
    {"echo-feeds-damaged", Setup::Damaged, Join({Manager, Row(1)})},
    {"echo-feed-next", Setup::Configured, Join({Manager, Row(1), {key::PgDn}})},
    {"echo-feed-attributes", Setup::Configured, Join({Manager, Row(1), Row(4)})},
    {"echo-feed-forward-lists", Setup::Configured, Join({Manager, Row(1), Row(6)})},
    {"echo-feed-browse", Setup::Configured, Join({Manager, Row(1), {F10}})},
    {"echo-feed-delete", Setup::Configured, Join({Manager, Row(1), {Del}})},
    {"echo-feed-save", Setup::Configured, Join({Manager, Row(1), {Ins, Esc}})},
    {"file-feeds", Setup::Configured, Join({Manager, Row(2)})},
    {"file-feed-tic-flags", Setup::Configured, Join({Manager, Row(2), Row(10)})},
    {"file-feed-browse", Setup::Configured, Join({Manager, Row(2), {F10}})},
    {"nodelinks", Setup::Configured, Join({Manager, Row(3)})},
    {"nodelink-attributes", Setup::Configured, Join({Manager, Row(3), Row(6)})},
    {"nodelink-tic-flags", Setup::Configured, Join({Manager, Row(3), Row(7)})},
    {"nodelink-management", Setup::Configured, Join({Manager, Row(3), Row(8)})},
    {"nodelink-akas", Setup::Configured, Join({Manager, Row(3), Row(10)})},
    {"nodelink-browse", Setup::Configured, Join({Manager, Row(3), {F10}})},
    {"security", Setup::Configured, Security},
    {"ignore-from", Setup::Configured, Join({Security, Row(5)})},
    {"open-system-attributes", Setup::Configured, Join({Security, Row(9)})},
    {"protected-areas", Setup::Configured, Join({Security, Row(16)})},
    {"protected-area-browse", Setup::Configured, Join({Security, Row(16), {F10}})},
    {"save-question", Setup::Configured, Join({MainRow(1), Row(1), Row(4), {Esc, Esc, Esc}})},
};

class Pictures : public EditorTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, MatchTheGoldenFile) {
    const PictureCase& c = GetParam();
    platform::HeadlessTerminal mono(false);
    platform::HeadlessTerminal& term = c.Colour ? Term : mono;
    switch (c.Given) {
    case Setup::Configured:
        WriteFixedDefaults(ConfigFile());
        WriteLists(ConfigDir.Path);
        break;
    case Setup::NoLists: WriteFixedDefaults(ConfigFile()); break;
    case Setup::Nothing: break;
    case Setup::Unreadable: std::filesystem::create_directory(ConfigFile()); break;
    case Setup::Damaged:
        WriteFixedDefaults(ConfigFile());
        WriteFile(ConfigDir / "ECHOFEED.DAT", std::string(100, 'x'));
        break;
    }
    for (Key key : c.Keys) term.Press(key);
    // The picture is taken where the script runs out: the program waits for one key more.
    EXPECT_THROW(editor::RunEditor(term, {}), platform::ScriptExhausted);
    std::string picture = Picture(term);
    // The configuration directory's six random letters, wherever an error box shows its path
    // (whole, or its end after "...").
    const std::string random = ConfigDir.Path.substr(ConfigDir.Path.size() - 6);
    for (std::size_t k = 6; k >= 1; --k) {
        const std::string tail = random.substr(6 - k) + "/", masked = std::string(6, 'X').substr(6 - k) + "/";
        for (std::size_t at = 0; (at = picture.find(k == 6 ? "ruvo-" + tail : "..." + tail, at)) != std::string::npos;)
            picture.replace(at + (k == 6 ? 5 : 3), tail.size(), masked);
    }
    platform::SetCurrentTerminal(&Term);  // not mono, which ends before the test

    const std::string path = PictureDir() + "/" + c.Name + ".txt";
    if (const char* update = std::getenv("RUVO_UPDATE_PICTURES"); update && *update) {
        std::filesystem::create_directories(PictureDir());
        WriteFile(path, picture);
        return;
    }
    ASSERT_TRUE(test::Exists(path)) << path << " is missing; see the top of " << __FILE__;
    EXPECT_EQ(picture, ReadFile(path)) << "the screen differs from " << path;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Pictures, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace ruvo::editor::testing
