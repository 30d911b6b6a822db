// The four list reports and the browse lines, against small golden files in data/.
#include <cstdlib>

#include "editor/list_reports.h"
#include "list_fixture.h"

namespace ruvo::editor::testing {
namespace {

// Builds one fixed list for each of the four record kinds, renders the lists as reports and browse
// lines, and compares the resulting bytes with stored golden files. The builders return fresh
// lists by value, so the tests share no records and can run in any order. The same lists feed the
// golden comparison, the checks on line structure and passwords, and the browse lines, so changing
// one field in a builder can alter more than one golden file. The short forward name has its own
// table of cases and needs no list.
constexpr ReportEncoding Dos = ReportEncoding::Dos, Utf8 = ReportEncoding::Utf8;

using store::EchoFeed;
using store::FileFeed;
using store::Nodelink;
using store::NodelinkAkas;
using store::ProtectedArea;
using store::RecordList;
using store::ListRecord;

// Compares with data/<name>; RUVO_UPDATE_GOLDEN=1 writes the file instead.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(RUVO_SOURCE_DIR) + "/tests/editor/data/" + name;
    // An unset or empty variable leaves the file alone; any other value, even "0", rewrites it.
    // The file is read back afterwards, so an updating run compares the new bytes with themselves
    // and proves nothing about the report.
    if (const char* update = std::getenv("RUVO_UPDATE_GOLDEN"); update && *update) WriteBytes(path, bytes);
    const std::string golden = ReadBytes(path);
    if (golden == bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " differs; got:\n" << bytes;
}

template <class Record>
void Append(RecordList<Record>& list, const Record& r) {
    list.Records.emplace_back().Rec = r;
}
// Nodelinks need their own overload because each list entry carries an aka block beside the
// record.
void Append(RecordList<Nodelink>& list, const Nodelink& r, const NodelinkAkas& akas) {
    list.Records.push_back({r, akas});
}

// Sets only fields that both feed kinds have; the callers add Switches or TicFlags. Slot 1 of
// ForwardLists stays empty between two used ones, and slot 0 has words after the path, so the
// reports meet both a gap and trailing text.
template <class Feed>
Feed FullFeed() {
    Feed r{};
    r.Address.Set("2:5020/1");
    r.Name.Set("Uplink Areafix");
    r.Password.Set("SECRET");
    r.Level.Set(100);
    r.Locks.Set("ABCDEFG");
    r.Attributes.Set(0x0101);
    r.CanCreateAreas.Set(true);
    r.UseAka.Set("2:5020/999");
    r.ForwardLists[0].Set("@C:\\FIDO\\AREAS.BBS  extra words");
    r.ForwardLists[2].Set("FWD.LST");
    r.AnnounceCreated.Set("NEWAREAS");
    r.NewAreaPath.Set("C:\\MSG\\");
    r.AddNodelinks.Set("2:5020/2 2:5020/3");
    return r;
}

template <class Feed>
Feed BareFeed() {
    Feed r{};
    r.Address.Set("1:2/3");
    r.Level.Set(-1);  // shown unsigned
    return r;
}

RecordList<EchoFeed> EchoFeeds() {
    RecordList<EchoFeed> list;
    EchoFeed full = FullFeed<EchoFeed>();
    full.Switches.Set("-$ -0");
    Append(list, full);
    Append(list, BareFeed<EchoFeed>());
    return list;
}

RecordList<FileFeed> FileFeeds() {
    RecordList<FileFeed> list;
    FileFeed full = FullFeed<FileFeed>();
    full.TicFlags.Set(0x0020);  // the digit 0 in the seventh place
    Append(list, full);
    FileFeed bare = BareFeed<FileFeed>();
    bare.TicFlags.Set(0x0004);  // no letter in the file-feed set
    bare.ForwardLists[0].Set("@AREAS.BBS");
    Append(list, bare);
    return list;
}

RecordList<Nodelink> Nodelinks() {
    RecordList<Nodelink> list;
    Nodelink full{};
    full.Address.Set("2:5020/1234.56");
    full.Name.Set("Vasily Pupkin the Third");
    full.Password.Set("PW");
    full.Level.Set(5);
    full.Keys.Set("XYZ");
    full.Attributes.Set(0x0282);
    // Bits 2 and 5 together, the same two values that the file feeds above set one at a time.
    full.TicFlags.Set(0x0024);
    full.ManagementFlags.Set(0x001F);
    full.LanguageFile.Set("RUSSIAN.LNG");
    NodelinkAkas akas{};
    // Slots 0 and 3 are used with a gap between them, and the later one has text after its
    // address.
    akas.Akas[0].Set("2:5020/12");
    akas.Akas[3].Set("1:2/3 more");
    Append(list, full, akas);
    Nodelink bare{};
    bare.Address.Set("3:3/3");
    NodelinkAkas none{};
    Append(list, bare, none);
    return list;
}

RecordList<ProtectedArea> ProtectedAreas() {
    RecordList<ProtectedArea> list;
    ProtectedArea file{};
    // This tag is 31 characters long, against 6 for the other record.
    file.Tag.Set("SOFT.UTILS.WITH.A.VERY.LONG.TAG");
    file.FileArea.Set(true);
    file.Level.Set(300);
    file.Locks.Set("ABCDEF");
    Append(list, file);
    // FileArea stays zero here, so the list holds both kinds of area.
    ProtectedArea echo{};
    echo.Tag.Set("SYSOPS");
    Append(list, echo);
    return list;
}

TEST(ListReports, MatchTheirGoldenFiles) {
    // EXPECT rather than ASSERT lets one run check, or rewrite, all five files even after a
    // mismatch.
    EXPECT_TRUE(MatchesGolden("list_echofeed.txt", EchoFeedReport(EchoFeeds(), Dos)));
    EXPECT_TRUE(MatchesGolden("list_filefeed.txt", FileFeedReport(FileFeeds(), Dos)));
    EXPECT_TRUE(MatchesGolden("list_nodelink.txt", NodelinkReport(Nodelinks(), Dos)));
    EXPECT_TRUE(MatchesGolden("list_protarea.txt", ProtectedAreaReport(ProtectedAreas(), Dos)));
    // In UTF-8: the placeholder byte of the letter columns is the middle dot, and lines end in LF.
    EXPECT_TRUE(MatchesGolden("list_nodelink_utf8.txt", NodelinkReport(Nodelinks(), Utf8)));
}

// Every line ends in CR LF, the title is 79 characters, and no password reaches a report.
TEST(ListReports, TitleLinesAndPasswords) {
    const struct {
        std::string text;
        std::string title;
    } cases[] = {
        {EchoFeedReport(EchoFeeds(), Dos), "ECHO FEEDS " + std::string(68, '-')},
        {FileFeedReport(FileFeeds(), Dos), "FILE FEEDS " + std::string(68, '-')},
        {NodelinkReport(Nodelinks(), Dos), "NODELINKS " + std::string(69, '-')},
        {ProtectedAreaReport(ProtectedAreas(), Dos), "PROTECTED AREAS " + std::string(63, '-')},
    };
    for (const auto& c : cases) {
        // 79 title characters and two CR LF pairs make 83; for example "ECHO FEEDS " is 11
        // characters and 68 dashes follow.
        EXPECT_EQ(c.text.substr(0, 83), c.title + "\r\n\r\n");
        EXPECT_EQ(c.text.find("SECRET"), std::string::npos);
        EXPECT_EQ(c.text.find("PW\r"), std::string::npos);
        for (std::size_t at = c.text.find('\n'); at != std::string::npos; at = c.text.find('\n', at + 1))
            EXPECT_EQ(c.text[at - 1], '\r');
        // The report closes with an empty line: the CR LF of the last text line, then one more.
        EXPECT_EQ(c.text.substr(c.text.size() - 4), "\r\n\r\n");
    }
}

// All four kinds share one golden file, so the order of the loops is part of the expected result.
TEST(BrowseLines, MatchTheirGoldenFile) {
    std::string lines;
    auto echo = EchoFeeds();
    auto file = FileFeeds();
    auto links = Nodelinks();
    auto areas = ProtectedAreas();
    for (const auto& n : echo.Records) lines += EchoFeedBrowseLine(n.Rec) + "\n";
    for (const auto& n : file.Records) lines += FileFeedBrowseLine(n.Rec) + "\n";
    for (const auto& n : links.Records) lines += NodelinkBrowseLine(n.Rec) + "\n";
    for (const auto& n : areas.Records) lines += ProtectedAreaBrowseLine(n.Rec) + "\n";
    EXPECT_TRUE(MatchesGolden("list_browse.txt", lines));
}

// The column is 13 wide: one place for "@" or a blank, then the name without its directory, padded
// to 12. "@C:\FIDO\AREAS.BBS" gives "@", the 9 characters of AREAS.BBS and 3 blanks. Both kinds of
// slash end a directory.
TEST(BrowseLines, ShortForwardName) {
    const struct {
        const char* entry;
        const char* column;
    } cases[] = {
        {"@C:\\FIDO\\AREAS.BBS", "@AREAS.BBS   "},
        {"@AREAS.BBS", "@AREAS.BBS   "},
        {"FWD.LST", " FWD.LST     "},
        {"", "             "},
        {"@/home/fido/areas.bbs", "@areas.bbs   "},
        {"C:\\VERY\\LONGFILENAME.LIST", " LONGFILENAME.LIST"},  // padded, never cut
    };
    for (const auto& c : cases) EXPECT_EQ(ShortForwardName(c.entry), c.column) << c.entry;
}

}  // namespace
}  // namespace ruvo::editor::testing
