// One area line at a time: the EchoArea line it becomes and what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bbslift/convert.h"
#include "bbslift/squish_config.h"

using namespace ruvo::bbslift;

namespace {

// Carries a result from Convert() to the tests. The two strings own their text, so they can still
// be compared after a temporary line passed to Convert() is gone.
struct Converted {
    std::string echoArea;  // the EchoArea line without its line end
    AreaNotes notes;
    std::string leftOut;   // the notes' words, blank-separated
};

// Splits the line, upper-cases the tag and hands both to a fresh converter, so no addresses carry
// over from one case to the next. With the default start, a bare node 3 comes out as 1:1/3.
Converted Convert(std::string_view line, ruvo::runtime::AddressStart start = {}) {
    LineFormat format{100, "AB", "\n", start};
    AreaConverter converter(format);
    AreaWords words = SplitAreaLine(line);
    std::string tag(words.Tag);
    // toupper is undefined for negative values other than EOF, and a char above 127 may be
    // negative, hence the cast to unsigned char.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Converted r;
    std::string out;
    converter.Convert(words, tag, out, r.notes);
    // Text after the first line end is dropped. Without a line end, find gives npos and substr
    // keeps the whole text.
    r.echoArea = out.substr(0, out.find('\n'));
    for (std::string_view w : r.notes.LeftOut) r.leftOut += (r.leftOut.empty() ? "" : " ") + std::string(w);
    return r;
}

TEST(ConvertArea, PathsBeginningWithBothSignsGetBothSwitchesAtEveryLength) {
    // Paths of every length, some of them past a short string's inline buffer.
    for (std::size_t length = 1; length <= 80; ++length) {
        for (const char* signs : {"#$", "$#"}) {
            // The path has no leading slash, so it is written in capitals: "#$g" becomes "G -0
            // -$". The order of the two signs makes no difference to the order of the switches.
            std::string path = std::string(signs) + std::string(length, 'g');
            Converted c = Convert(path + " T 1:2/3");
            std::string expected = "EchoArea  T              " + std::string(length, 'G') + " -0 -$ 1:2/3";
            EXPECT_EQ(c.echoArea, expected) << signs << " " << length;
        }
    }
}

TEST(ConvertArea, WordsAfterTheTag) {
    struct Case {
        const char* line;
        const char* written;  // what follows "EchoArea  T              "
        const char* leftOut;
    };
    const Case cases[] = {
        // A ";" starts a comment wherever it stands.
        {"C:\\MSG\\X T 1:2/3 ; fed by 1:2/3", "C:\\MSG\\X 1:2/3", ""},
        {"C:\\MSG\\X T 1:2/3;fed by 4", "C:\\MSG\\X 1:2/3", ""},
        // Switches, as typed, after the path's own and before the nodes, in the order of the line.
        {"C:\\X T -0 1:2/3", "C:\\X -0 1:2/3", ""},
        {"#C:\\X T -0 1:2/3", "C:\\X -0 1:2/3", ""},
        {"$C:\\X T -$ -$m200 1:2/3", "C:\\X -$ -$m200 1:2/3", ""},
        {"C:\\X T 1:2/3 -$M200 /h -f -S -t -+ -u -i -x", "C:\\X -$M200 /h -f -S -t -+ -u -i -x 1:2/3", ""},
        // The area's own address: a switch, and the whole start (zone, net and node) of the
        // addresses after it.
        {"C:\\X T -p2:5020/9 5020/1 2 .5", "C:\\X -p2:5020/9 2:5020/1 2 2.5", ""},
        {"C:\\X T 3 -P2:5020/9@fidonet 4", "C:\\X -P2:5020/9@fidonet 1:1/3 2:5020/4", ""},
        {"C:\\X T -p2:5020/9 .1 7", "C:\\X -p2:5020/9 2:5020/9.1 7", ""},
        {"C:\\X T -p2:5030/177 .1 31 51", "C:\\X -p2:5030/177 2:5030/177.1 31 51", ""},
        {"C:\\X T -p2:5020/9.4 .1", "C:\\X -p2:5020/9.4 2:5020/9.1", ""},
        // 5D addresses lose their domain.
        {"C:\\X T 2:5020/1@fidonet 2@fidonet 3:3/3.3@x", "C:\\X 2:5020/1 2 3:3/3.3", ""},
        {"C:\\X T .5 1:2 3.1", "C:\\X 1:1/0.5 2 3.1", ""},
        // A number that does not fit 16 bits makes no address: left out, never another node.
        {"C:\\X T 2:5020/70000 1:65536/1 99999999999 -t 1550334569 2:5020/65535", "C:\\X -t 2:5020/65535",
         "2:5020/70000 1:65536/1 99999999999 1550334569"},
        {"C:\\X T 1:1/65535.65535 .65536 65536", "C:\\X 1:1/65535.65535", ".65536 65536"},
        // A "-p" whose address is none is written as typed and starts nothing.
        {"C:\\X T 2:5020/1 -p2:5020/70000 .1", "C:\\X -p2:5020/70000 2:5020/1 1.1", ""},
        // Words that are not addresses are left out, never made into addresses.
        {"C:\\X T \"IEEE 1076/87\" 1:2/3", "C:\\X 1:2/3", "\"IEEE 1076/87\""},
        // A quoted description holds no links, however its words read; a quote opens one only
        // when a later word closes it, else it is one word alone.
        {"C:\\X T 2 \"IEEE 802.3\" 3 \"x\" \" 1:1/1 \" 4 \"open 5", "C:\\X 1:1/2 3 4 5",
         "\"IEEE 802.3\" \"x\" \" 1:1/1 \" \"open"},
        {"C:\\X T \"IEEE 2 3", "C:\\X 1:1/2 3", "\"IEEE"},
        {"C:\\X T \" 2 \"three 4\" 5", "C:\\X 1:1/5", "\" 2 \"three 4\""},
        {"C:\\X T \"a\" \"b 1 \"", "C:\\X ", "\"a\" \"b 1 \""},
        {"C:\\X T \" 1", "C:\\X 1:1/1", "\""},
        // Another tool's option takes the next word as its value, unless that is a switch.
        {"C:\\X T 1:2/3 -z 2 4", "C:\\X 1:2/3 4", "-z 2"},
        {"C:\\X T -a 1:1/1 /L x 5", "C:\\X 1:1/5", "-a 1:1/1 /L x"},
        {"C:\\X T -z -$m200 -l -y 3 4", "C:\\X -$m200 1:1/3 4", "-z -l -y"},
        {"C:\\X T -d \"Net 2:5020/10 news\" 7", "C:\\X 1:1/7", "-d \"Net 2:5020/10 news\""},
        {"C:\\X T -d \"Net 2:5020/10", "C:\\X 2:5020/10", "-d \"Net"},
        {"C:\\X T 3 -z", "C:\\X 1:1/3", "-z"},
        {"C:\\X T -z2 3", "C:\\X 1:1/3", "-z2"},
        {"C:\\X T - / -0x1F 0x1F $1F 1:2/ 1: /3 2/.1 1:2/3. @fidonet 1:2/3", "C:\\X -0x1F 1:2/3",
         "- / 0x1F $1F 1:2/ 1: /3 2/.1 1:2/3. @fidonet"},
        {"C:\\X T Fido_News 1:2/3", "C:\\X 1:2/3", "Fido_News"},
    };
    for (const Case& c : cases) {
        Converted r = Convert(c.line);
        EXPECT_EQ(r.echoArea, std::string("EchoArea  T              ") + c.written) << c.line;
        EXPECT_EQ(r.leftOut, c.leftOut) << c.line;
    }
}

// The 255 characters of a node list are for its addresses alone: the switches of the path and of
// the line are written whole wherever they stand, and so is a long path.
TEST(ConvertArea, SwitchesAreNeverCut) {
    std::string nodes = "1:2/1000";
    for (int i = 1; i < 60; ++i) nodes += " " + std::to_string(1000 + i);
    const std::string longPath = "#$/" + std::string(260, 'p');
    struct Case { std::string line, written; std::size_t lost; };
    const Case cases[] = {
        {"C:\\X T " + nodes + " -$m200 /h 7", "C:\\X -$m200 /h " + nodes.substr(0, 253), 11},
        {"C:\\X T -p1:2/9 " + nodes + " -x", "C:\\X -p1:2/9 -x " + nodes.substr(0, 253), 10},
        {longPath + " T 1:2/3 -x", longPath.substr(2) + " -0 -$ -x 1:2/3", 0},
    };
    for (const Case& c : cases) {
        Converted r = Convert(c.line);
        EXPECT_EQ(r.echoArea, "EchoArea  T              " + c.written) << c.line.substr(0, 40);
        EXPECT_EQ(r.notes.LostNodes, c.lost);
    }
}

// Two lines of one tag: joined when path and switches are the same (a DOS path in any letter
// case), the later line's new addresses after the first's.
TEST(ConvertArea, LinesOfOneTagJoinWhenPathAndSwitchesAgree) {
    LineFormat format{1, "A", "\n", {2, 5020}};
    AreaConverter converter(format);
    const auto read = [&converter](std::string_view line) {
        AreaParts parts;
        AreaNotes notes;
        converter.Read(SplitAreaLine(line), parts, notes);
        return parts;
    };
    struct Case { const char* first; const char* later; bool samePath, sameSwitches; const char* joined; };
    const Case cases[] = {
        {"c:\\msg\\x X 1 2", "C:\\MSG\\X X 2 3 2:5020/1 4", true, true, "C:\\MSG\\X 2:5020/1 2 3 4"},
        {"#c:\\x X 1", "c:\\x X -0 9 1", true, true, "C:\\X -0 2:5020/1 9"},
        {"/m/x X -p2:5020/9 1", "/m/x X -p2:5020/9 .1", true, true, "/m/x -p2:5020/9 2:5020/1 9.1"},
        {"/m/x X 1", "/m/x X -p2:5020/9 .1", true, false, nullptr},
        {"/m/x X 1 -x", "/m/x X -x 2", true, true, "/m/x -x 2:5020/1 2"},
        {"/m/x X 1", "/M/X X 2", false, true, nullptr},
        {"/m/x X 1", "#/m/x X 2", true, false, nullptr},
        {"/m/x X -h 1", "/m/x X -H 2", true, false, nullptr},
    };
    for (const Case& c : cases) {
        AreaParts first = read(c.first);
        const AreaParts later = read(c.later);
        EXPECT_EQ(first.SamePath(later), c.samePath) << c.first << " / " << c.later;
        EXPECT_EQ(first.SameSwitches(later), c.sameSwitches) << c.first << " / " << c.later;
        if (!c.joined) continue;
        first.Join(later);
        std::string out;
        AreaNotes notes;
        converter.Write(first, "X", out, notes);
        EXPECT_EQ(out.substr(0, out.find('\n')), std::string("EchoArea  X              ") + c.joined) << c.later;
    }
}

// The start fills in what the first address lacks: 7 with {2, 5020} becomes 2:5020/7, and .1 then
// takes node 7 from it. A typed net overrides the start's net but leaves its zone, so 5020/1 under
// the default start is 1:5020/1.
TEST(ConvertArea, AddressesStartFromTheSystemsZoneAndNet) {
    EXPECT_EQ(Convert("C:\\X T 5020/1 2", {2, 5020}).echoArea, "EchoArea  T              C:\\X 2:5020/1 2");
    EXPECT_EQ(Convert("C:\\X T 7 .1", {2, 5020}).echoArea, "EchoArea  T              C:\\X 2:5020/7 7.1");
    EXPECT_EQ(Convert("C:\\X T 5020/1 2").echoArea, "EchoArea  T              C:\\X 1:5020/1 2");
}

// A path that begins with "/" once its sign is removed keeps its case; the others here, even one
// without a drive letter, are written in capitals.
TEST(ConvertArea, HostPathsKeepTheirLetterCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/fido/msg/fidonews T", "/home/fido/msg/fidonews"},
        {"#/var/spool/Fido/Pass T", "/var/spool/Fido/Pass -0"},
        {"c:\\msg\\fidonews T", "C:\\MSG\\FIDONEWS"},
        {"msgbase T", "MSGBASE"},
    };
    // These lines name no nodes, yet the blank that would precede them is still written, so the
    // expected text ends in one.
    for (auto [line, written] : cases)
        EXPECT_EQ(Convert(line).echoArea, std::string("EchoArea  T              ") + written + " ") << line;
}

TEST(ConvertArea, PathsTooLongForSquishAreWrittenAndNoted) {
    // The slash counts towards the length, so these are 63 and 64 characters, the longest path
    // that passes without a note and the shortest that gets one.
    std::string path63 = "/" + std::string(62, 'p'), path64 = "/" + std::string(63, 'p');
    EXPECT_EQ(Convert(path63 + " T").notes.LongPath, 0u);
    Converted c = Convert("#" + path64 + " T");  // the sign is not part of the written path
    EXPECT_EQ(c.notes.LongPath, 64u);
    EXPECT_EQ(c.echoArea, "EchoArea  T              " + path64 + " -0 ");
}

// Two words alone do not make an area line: "My BBS" is an origin, while "D: A" is an area. An
// exclamation mark in the tag outweighs a path in front of it.
TEST(ConvertArea, OriginLines) {
    const std::pair<const char*, bool> cases[] = {
        {"Sample BBS * Anytown! Joe SysOp", true},
        {"My BBS", true},
        {"(null)", true},
        {"Joe", true},
        {"C:\\MSG\\X FIDONEWS 1:2/3", false},
        {"/home/fido/msg/x X", false},
        {"D: A", false},
        {"C:\\BBS Fido! BBS", true},
        {"C:\\MSG\\X X 1:2/3 ; run by Joe!", false},  // the "!" is in the comment
    };
    for (auto [line, origin] : cases) EXPECT_EQ(IsOriginLine(SplitAreaLine(line)), origin) << line;
}

// The Squish file as Squish reads it, includes and all, with files given as texts.
struct Files {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> opened;
    int bytesRead = 0;  // how many times a file's bytes were read

    // Each file is told apart by its place in texts; "alias:" names the file before it again.
    IncludeReader Reader() {
        return [this](const std::string& path, const std::vector<FileId>& read, std::string& text, std::string& reason,
                      FileId& id) {
            opened.push_back(path);
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (texts[i].first == path) {
                    if (texts[i].second.rfind("alias:", 0) == 0) --i;
                    id = {1, i + 1};
                    if (std::find(read.begin(), read.end(), id) == read.end()) text = texts[i].second, ++bytesRead;
                    return true;
                }
            reason = "No such file or directory";
            return false;
        };
    }
};

TEST(ScanSquishConfig, LearnsTheAddressAndTheAreasAlreadyThere) {
    Files files;
    files.texts = {{"/etc/fido/areas.inc", "EchoArea FROMINC /x\r\nADDRESS 3:3/3\r\nInclude deeper.inc\n"},
                   {"/etc/fido/deeper.inc", "dupearea dupes /d\n"}};
    SquishKnowledge k;
    ScanSquishConfig("EchoArea BEFOREZ /z\r\n\x1a\r\n"  // a Ctrl-Z early in the file ends nothing
                     "; Address 1:1/1\r\n"
                     "  ;EchoArea COMMENTED /c\r\n"
                     "address 2:5020/1@fidonet ; main\r\n"
                     "Address 2:5030/1\r\n"
                     "echoarea fidonews /m/fidonews -$ 2:5020/2\r\n"
                     "NetArea NETMAIL /m/net\r\n"
                     "BadArea BAD_MSGS /m/bad\r\n"
                     "INCLUDE areas.inc\r\n"
                     "Include /etc/missing.inc\r\n"
                     "EchoArea AFTERZ /z\r\n\x1a"
                     "EchoArea PASTZ /z\r\n",
                     "squish.cfg", "/etc/fido/", files.Reader(), k);
    EXPECT_TRUE(k.HasAddress);
    EXPECT_EQ(k.Start.Zone, 2);
    EXPECT_EQ(k.Start.Net, 5020);
    for (const char* tag : {"FIDONEWS", "fidonews", "NETMAIL", "BAD_MSGS", "FROMINC", "DUPES", "BEFOREZ", "AFTERZ"})
        EXPECT_TRUE(k.Tags.Contains(tag)) << tag;
    for (const char* tag : {"COMMENTED", "PASTZ", "MAIN"}) EXPECT_FALSE(k.Tags.Contains(tag)) << tag;
    EXPECT_EQ(files.opened, (std::vector<std::string>{"/etc/fido/areas.inc", "/etc/fido/deeper.inc",
                                                      "/etc/missing.inc"}));
    ASSERT_EQ(k.Problems.size(), 1u);
    EXPECT_EQ(k.Problems[0], "squish.cfg:11: Unable to read include file `/etc/missing.inc': No such file or directory; "
                             "the areas it defines are not known.");
}

// Each file is read once, under whatever name, so including files cost what their bytes do.
TEST(ScanSquishConfig, AFileIsReadOnce) {
    Files files;
    files.texts = {{"loop.cfg", "EchoArea LOOP /l\nInclude loop.cfg\nInclude ./loop.cfg\n"},
                   {"./loop.cfg", "alias:"},
                   {"deep1.cfg", "Include deep2.cfg\n"}};
    for (int i = 2; i <= 9; ++i)
        files.texts.push_back({"deep" + std::to_string(i) + ".cfg", "Include deep" + std::to_string(i + 1) + ".cfg\n"});
    SquishKnowledge k;
    ScanSquishConfig("Include loop.cfg\nInclude loop.cfg\nInclude self.cfg\nInclude deep1.cfg\n", "self.cfg", "",
                     files.Reader(), k, FileId{7, 7});
    EXPECT_TRUE(k.Tags.Contains("LOOP"));
    EXPECT_FALSE(k.HasAddress);
    EXPECT_EQ(k.Start.Zone, 1);
    const std::vector<std::string> problems = {
        "loop.cfg:2: Include file `loop.cfg' was read already; it is not read again.",
        "loop.cfg:3: Include file `./loop.cfg' was read already; it is not read again.",
        "self.cfg:2: Include file `loop.cfg' was read already; it is not read again.",
        "self.cfg:3: Unable to read include file `self.cfg': No such file or directory; the areas it defines are not known.",
        "deep8.cfg:1: Include file `deep9.cfg' is nested more than 8 deep; it is not read.",
    };
    EXPECT_EQ(k.Problems, problems);
}

// A file that includes itself six times is read once: what took minutes costs its bytes.
TEST(ScanSquishConfig, SelfIncludesCostNothing) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += "Include self.cfg\n";
    for (int i = 0; i < 20000; ++i) text += "EchoArea A" + std::to_string(i) + " /m\n";
    Files files;
    files.texts = {{"self.cfg", text}};
    SquishKnowledge k;
    ScanSquishConfig(text, "self.cfg", "", files.Reader(), k, FileId{1, 1});
    EXPECT_EQ(files.opened.size(), 6u);
    EXPECT_EQ(files.bytesRead, 0);
    EXPECT_EQ(k.Tags.size(), 20000u);
}

// Insert returns true for a new tag and false for one already held in any letter case.
TEST(TagSet, ComparesWithoutLetterCaseAndGrows) {
    TagSet set;
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(set.Insert("area" + std::to_string(i)));
    for (int i = 0; i < 5000; ++i) EXPECT_FALSE(set.Insert("AREA" + std::to_string(i)));
    EXPECT_TRUE(set.Contains("Area4999"));
    EXPECT_FALSE(set.Contains("AREA5000"));
    // Must come before the Insert below, which makes the empty tag an ordinary member.
    EXPECT_FALSE(set.Contains(""));
    EXPECT_TRUE(set.Insert(""));
    // 5000 areas plus the empty tag; the 5000 refused duplicates add nothing.
    EXPECT_EQ(set.size(), 5001u);
}

}  // namespace
