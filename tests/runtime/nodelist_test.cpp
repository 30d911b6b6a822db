#include <gtest/gtest.h>

#include "runtime/nodelist.h"

using namespace ruvo::runtime;

namespace {

NodeList Parse(std::string_view text) {
    NodeList list;
    ParseNodeList(text, list);
    return list;
}

}  // namespace

TEST(ParseNodeList, CarriesZoneNetAndNode) {
    struct Case { const char* text; NodeList nodes; };
    const Case cases[] = {
        {"1:2/3 4 .1 2:5/6.7 8", {{1, 2, 3, 0}, {1, 2, 4, 0}, {1, 2, 4, 1}, {2, 5, 6, 7}, {2, 5, 8, 0}}},
        {"3 .1", {{1, 1, 3, 0}, {1, 1, 3, 1}}},
        {".5", {{1, 1, 0, 5}}},
        {"1:2", {{1, 1, 2, 0}}},
        {"", {}},
        {" \t  ", {}},
        {"\t2:280/1\t 5", {{2, 280, 1, 0}, {2, 280, 5, 0}}},
        {"65535 -1 65536", {{1, 1, -1, 0}, {1, 1, -1, 0}, {1, 1, 0, 0}}},
        {"x:y/z", {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.nodes) << c.text;
}

TEST(ParseNodeList, AppendsToWhatTheListHolds) {
    NodeList list{{4, 5, 6, 0}};
    ParseNodeList("7", list);
    EXPECT_EQ(list, (NodeList{{4, 5, 6, 0}, {1, 1, 7, 0}}));
    AppendNode({9, 9, 9, 9}, list);
    EXPECT_EQ(list.back(), (NodeAddress{9, 9, 9, 9}));
}

TEST(FormatNodeList, EveryDimension) {
    const NodeList list = Parse("1:2/3 4 .1 2:5/6.7 8");
    struct Case { std::uint8_t d; const char* text; };
    const Case cases[] = {
        {0, "1:2/3 4 4.1 2:5/6.7 8"},
        {1, "1:2/3 4 4.1 2:5/6.7 8"},
        {2, "1:2/3 2/4 2/4.1 2:5/6.7 5/8"},
        {3, "1:2/3 1:2/4 1:2/4.1 2:5/6.7 2:5/8"},
        {4, "1:2/3.0 1:2/4.0 1:2/4.1 2:5/6.7 2:5/8.0"},
        {255, "1:2/3.0 1:2/4.0 1:2/4.1 2:5/6.7 2:5/8.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNodeList(list, c.d), c.text) << int(c.d);
}

TEST(FormatNodeList, EdgeCases) {
    EXPECT_EQ(FormatNodeList({}, 0), "");
    EXPECT_EQ(FormatNodeList({{1, 1, -1, 0}}, 0), "1:1/65535");
    EXPECT_EQ(FormatNodeList({{-1, -2, -3, -4}}, 0), "65535:65534/65533.65532");
    // A zone or net of 0 on the first address is not written: the last ones start at 0.
    EXPECT_EQ(FormatNodeList({{0, 0, 5, 0}}, 0), "5");
    // A changed zone does not bring the net along when the net is the same.
    const NodeList two{{1, 2, 3, 0}, {2, 2, 4, 0}};
    EXPECT_EQ(FormatNodeList(two, 0), "1:2/3 2:4");
    EXPECT_EQ(Parse("1:2/3 2:4"), two);
}

TEST(FormatNodeList, RoundTrips) {
    const char* lists[] = {"1:2/3 4 .1 2:5/6.7 8", "2:280/1 2 3 5020/10 3:633/267.1", "1:1/0.5"};
    for (const char* text : lists)
        for (std::uint8_t d : {0, 2, 3, 4}) {
            NodeList list = Parse(text);
            EXPECT_EQ(Parse(FormatNodeList(list, d)), list) << text << " d=" << int(d);
        }
}

TEST(FormatNodeList, CutsAt255OrKeepsWholeAddresses) {
    NodeList list;
    for (int i = 0; i < 60; ++i) AppendNode({1, 2, static_cast<std::int16_t>(1000 + i), 0}, list);
    // "1:2/1000" then " 1001" ... : 8 + 59 * 5 = 303 characters in all.
    const std::string cut = FormatNodeList(list, 0);
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(249), "1049 1");  // the plain cut leaves the first digit of 1050

    // A cut that falls on the blank behind an address: the cut text loses that blank.
    NodeList onBlank(list.begin(), list.begin() + 49);  // "1:2/1000" to " 1048": 248 characters
    AppendNode({1, 2, 10000, 0}, onBlank);              // " 10000" ends at 254
    AppendNode({1, 2, 2000, 0}, onBlank);               // its blank is the 255th character
    const std::string trimmed = FormatNodeList(onBlank, 0);
    EXPECT_EQ(trimmed.size(), 254u);
    EXPECT_EQ(trimmed.substr(248), " 10000");
    std::string whole = "EchoArea ";
    const std::size_t lost = AppendWholeNodes(whole, list, 0);
    // 8 + 49 * 5 = 253 characters hold 50 addresses; the 51st would need 258.
    EXPECT_EQ(lost, 10u);
    EXPECT_EQ(whole.size(), 9u + 253u);
    EXPECT_EQ(whole.substr(whole.size() - 5), " 1049");
    EXPECT_EQ(Parse(whole.substr(9)), NodeList(list.begin(), list.begin() + 50));

    std::string all;
    EXPECT_EQ(AppendWholeNodes(all, Parse("1:2/3 4 .1 2:5/6.7 8"), 0), 0u);
    EXPECT_EQ(all, "1:2/3 4 4.1 2:5/6.7 8");
    std::string none;
    EXPECT_EQ(AppendWholeNodes(none, {}, 0), 0u);
    EXPECT_EQ(none, "");
}

TEST(AddressReader, TakesOnlyAddressWords) {
    struct Case { const char* word; bool address; NodeAddress a; };
    // Each word is read after 2:5020/7, so carried parts show.
    const Case cases[] = {
        {"1:2/3.4", true, {1, 2, 3, 4}}, {"9/8", true, {2, 9, 8, 0}},   {"6", true, {2, 5020, 6, 0}},
        {".5", true, {2, 5020, 7, 5}},   {"3:4", true, {3, 5020, 4, 0}}, {"6.1", true, {2, 5020, 6, 1}},
        {"2:5020/1@fidonet", true, {2, 5020, 1, 0}}, {"65535", true, {2, 5020, -1, 0}},
        {"00000065535", true, {2, 5020, -1, 0}}, {"1:65535/65535.65535", true, {1, -1, -1, -1}},
        // A number that does not fit makes no address of the word; its low 16 bits name another node.
        {"65536", false, {}}, {"2:5020/70000", false, {}}, {"1:65536/1", false, {}}, {"70000:1/1", false, {}},
        {"1:2/3.65536", false, {}}, {".65536", false, {}}, {"99999999999", false, {}}, {"1550334569", false, {}},
        {"000000065536", false, {}}, {"2:5020/1@", false, {}}, {"2:5020/1@@x", false, {}}, {"2:5020/1@a@b", false, {}}, {"70000.1", false, {}}, {"00000065536.2", false, {}}, {"123456789.3", false, {}},
        {"65536.1", false, {}},
        {"", false, {}}, {"-0", false, {}}, {"-p2:5020/1", false, {}}, {"@fidonet", false, {}},
        {"1:", false, {}}, {":2", false, {}}, {"2/", false, {}}, {"/3", false, {}}, {"3.", false, {}},
        {"1:.5", false, {}}, {"2/.5", false, {}}, {"1:2/3x", false, {}}, {"0x1F", false, {}}, {"$1F", false, {}},
        {"+3", false, {}}, {"1:2:3", false, {}}, {"1/2/3", false, {}}, {"1.2.3", false, {}}, {"\"87\"", false, {}},
    };
    for (const Case& c : cases) {
        AddressReader reader({2, 5020});
        NodeAddress seven;
        ASSERT_TRUE(reader.Read("7", seven));
        NodeAddress got{-9, -9, -9, -9};
        EXPECT_EQ(reader.Read(c.word, got), c.address) << c.word;
        EXPECT_EQ(got, c.address ? c.a : (NodeAddress{-9, -9, -9, -9})) << c.word;
    }
}

TEST(AddressReader, AWordThatIsNoAddressCarriesNothing) {
    AddressReader reader;
    NodeAddress a;
    ASSERT_TRUE(reader.Read("2:5020/1", a));
    EXPECT_FALSE(reader.Read("3:x/1", a));
    ASSERT_TRUE(reader.Read("5", a));
    EXPECT_EQ(a, (NodeAddress{2, 5020, 5, 0}));
    reader.StartFrom({4, 44, 9});  // a "-p4:44/9" switch: the whole start
    ASSERT_TRUE(reader.Read(".2", a));
    EXPECT_EQ(a, (NodeAddress{4, 44, 9, 2}));
    ASSERT_TRUE(reader.Read("7", a));
    EXPECT_EQ(a, (NodeAddress{4, 44, 7, 0}));
}

// The one pass of bbslift: the addresses at the front of a text, read and written at once. Digits
// are copied where they are the field's own text, so the cases hold numbers whose text is not
// (leading zeros, values past 16 bits, more than eight digits) and addresses near the text's end.
TEST(WholeNodesWriter, ReadsAndWritesInOnePass) {
    struct Case { const char* text; const char* written; const char* left; };
    const Case cases[] = {
        {"5020/1 2 .3 7", "2:5020/1 2 2.3 7", ""},
        {"007 0 00:0005/0010.00", "2:5020/7 0 0:5/10", ""},
        {"65535 1:65535/65535.65535 65536 1", "2:5020/65535 1:65535/65535.65535", "65536 1"},
        {"70000/1", "", "70000/1"},
        {"123456789 1", "", "123456789 1"},
        {"1:2/3 1234567890123:2/3", "1:2/3", "1234567890123:2/3"},
        {"00000000000001 0000000000065536", "2:5020/1", "0000000000065536"},
        {"1:2/3@fidonet 4@x  \t 5 word 6", "1:2/3 4 5", "word 6"},
        {"1:2/3 4x 5", "1:2/3", "4x 5"},
        {"99999999 9", "", "99999999 9"},
        {"9 65535.65536", "2:5020/9", "65535.65536"},
        {"9 70000.1 00000065536.2", "2:5020/9", "70000.1 00000065536.2"},
        {"1:2/", "", "1:2/"},
        {".", "", "."},
    };
    for (const Case& c : cases) {
        AddressReader reader({2, 5020});
        WholeNodesWriter writer(0);
        std::string_view text = c.text;
        reader.ReadFrontInto(text, writer);
        EXPECT_EQ(writer.Text(), c.written) << c.text;
        EXPECT_EQ(text, c.left) << c.text;
        EXPECT_EQ(writer.Lost(), 0u) << c.text;
    }
}
