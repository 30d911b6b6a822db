// One area line at a time: the EchoArea line it becomes and what it leaves out.
#include <gtest/gtest.h>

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
    // Addresses are shortened against the one before. In ".5 1:2 3.1" the first has no node yet
    // and becomes 1:1/0.5 in full; 1:2 keeps net 1 and shrinks to 2. In "3 -P2:5020/9@fidonet 4"
    // the 3 is resolved before the switch changes the start, giving 1:1/3, while 4 becomes
    // 2:5020/4, although the switch is written ahead of both.
    const Case cases[] = {
        // A ";" starts a comment wherever it stands.
        {"C:\\MSG\\X T 1:2/3 ; fed by 1:2/3", "C:\\MSG\\X 1:2/3", ""},
        {"C:\\MSG\\X T 1:2/3;fed by 4", "C:\\MSG\\X 1:2/3", ""},
        // Switches, as typed, after the path's own and before the nodes, in the order of the line.
        {"C:\\X T -0 1:2/3", "C:\\X -0 1:2/3", ""},
        {"#C:\\X T -0 1:2/3", "C:\\X -0 1:2/3", ""},
        {"$C:\\X T -$ -$m200 1:2/3", "C:\\X -$ -$m200 1:2/3", ""},
        {"C:\\X T 1:2/3 -$M200 /h -f -S -t -+ -u -i -x", "C:\\X -$M200 /h -f -S -t -+ -u -i -x 1:2/3", ""},
        // The area's own address: a switch, and the start of the addresses after it.
        {"C:\\X T -p2:5020/9 5020/1 2 .5", "C:\\X -p2:5020/9 2:5020/1 2 2.5", ""},
        {"C:\\X T 3 -P2:5020/9@fidonet 4", "C:\\X -P2:5020/9@fidonet 1:1/3 2:5020/4", ""},
        // 5D addresses lose their domain.
        {"C:\\X T 2:5020/1@fidonet 2@fidonet 3:3/3.3@x", "C:\\X 2:5020/1 2 3:3/3.3", ""},
        {"C:\\X T .5 1:2 3.1", "C:\\X 1:1/0.5 2 3.1", ""},
        // Words that are not addresses are left out, never made into addresses.
        {"C:\\X T \"IEEE 1076/87\" 1:2/3", "C:\\X 1:2/3", "\"IEEE 1076/87\""},
        // A quoted description holds no links, however its words read; an open quote runs on.
        {"C:\\X T 2 \"IEEE 802.3\" 3 \"x\" \" 1:1/1 \" 4 \"open 5", "C:\\X 1:1/2 3 4", "\"IEEE 802.3\" \"x\" \" 1:1/1 \" \"open 5"},
        {"C:\\X T - / -z -0x1F 0x1F $1F 1:2/ 1: /3 2/.1 1:2/3. @fidonet 1:2/3", "C:\\X -0x1F 1:2/3",
         "- / -z 0x1F $1F 1:2/ 1: /3 2/.1 1:2/3. @fidonet"},
        {"C:\\X T Fido_News 1:2/3", "C:\\X 1:2/3", "Fido_News"},
    };
    for (const Case& c : cases) {
        Converted r = Convert(c.line);
        EXPECT_EQ(r.echoArea, std::string("EchoArea  T              ") + c.written) << c.line;
        EXPECT_EQ(r.leftOut, c.leftOut) << c.line;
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
    // Names are compared exactly, and the first match is used.
    std::vector<std::pair<std::string, std::string>> texts;
    // Paths in the order they were asked for, repeats and failures included.
    std::vector<std::string> opened;

    // The returned function holds a pointer to this object, so the object must stay in place and
    // outlive it.
    IncludeReader Reader() {
        return [this](const std::string& path, std::string& text, std::string& reason) {
            opened.push_back(path);
            for (auto& [name, t] : texts)
                if (name == path) {
                    // The text is copied, not moved out, so a file that includes itself can be
                    // read again.
                    text = t;
                    return true;
                }
            // The reason must be set on failure, because the scanner quotes it at the end of its
            // problem message.
            reason = "No such file or directory";
            return false;
        };
    }
};

// The first live Address wins: 2:5020/1 stands against the later 2:5030/1 and the 3:3/3 in the
// include, and the one behind a semicolon does not count.
TEST(ScanSquishConfig, LearnsTheAddressAndTheAreasAlreadyThere) {
    Files files;
    files.texts = {{"/etc/fido/areas.inc", "EchoArea FROMINC /x\r\nADDRESS 3:3/3\r\nInclude deeper.inc\n"},
                   {"/etc/fido/deeper.inc", "dupearea dupes /d\n"}};
    SquishKnowledge k;
    // The literal is broken after the last \x1a on purpose: a hex escape takes in as many hex
    // digits as follow, so an "E" directly behind it would become part of the number. That Ctrl-Z
    // does end the text, which is why PASTZ must stay unknown.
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
                     "/etc/fido/", files.Reader(), k);
    EXPECT_TRUE(k.HasAddress);
    EXPECT_EQ(k.Start.Zone, 2);
    EXPECT_EQ(k.Start.Net, 5020);
    for (const char* tag : {"FIDONEWS", "fidonews", "NETMAIL", "BAD_MSGS", "FROMINC", "DUPES", "BEFOREZ", "AFTERZ"})
        EXPECT_TRUE(k.Tags.Contains(tag)) << tag;
    for (const char* tag : {"COMMENTED", "PASTZ", "MAIN"}) EXPECT_FALSE(k.Tags.Contains(tag)) << tag;
    // Includes are read where they stand, depth first: deeper.inc comes before missing.inc.
    // Relative names get the directory prefix, and the absolute one is used as it is.
    EXPECT_EQ(files.opened, (std::vector<std::string>{"/etc/fido/areas.inc", "/etc/fido/deeper.inc",
                                                      "/etc/missing.inc"}));
    // ASSERT stops the test here, since indexing an empty list below would be undefined.
    ASSERT_EQ(k.Problems.size(), 1u);
    EXPECT_EQ(k.Problems[0], " Unable to read include file `/etc/missing.inc': No such file or directory; "
                             "the areas it defines are not known.");
}

TEST(ScanSquishConfig, AFileThatIncludesItselfEnds) {
    Files files;
    files.texts = {{"loop.cfg", "EchoArea LOOP /l\nInclude loop.cfg\n"}};
    SquishKnowledge k;
    ScanSquishConfig("Include loop.cfg\n", "", files.Reader(), k);
    // The scanned text itself does not count as a level. Its include is level 1, eight reads are
    // made, and the ninth is refused before the reader is called, leaving one problem.
    EXPECT_EQ(files.opened.size(), static_cast<std::size_t>(MaxIncludeDepth));
    EXPECT_TRUE(k.Tags.Contains("LOOP"));
    EXPECT_FALSE(k.HasAddress);
    EXPECT_EQ(k.Start.Zone, 1);
    ASSERT_EQ(k.Problems.size(), 1u);
    EXPECT_EQ(k.Problems[0], " Include file `loop.cfg' is nested more than 8 deep; it is not read.");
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
