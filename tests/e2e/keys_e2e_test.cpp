// The keys a sysop relies on, in the real ruvocfg in tmux: a key that ends the title, an Escape
// held past it; a number field refusing what no 16-bit field holds and leaving no stale digit;
// search and paging in a browse list of 1,000 echo feeds; F1 in the main menu, a form, the
// number editor, a question, a list editor and a browse list.
#include <gtest/gtest.h>

#include <string>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

const std::string Program = RUVOCFG_BIN;

constexpr std::size_t EchoFeedSize = 4488;

// An echo feed record: the name (35 characters) at 0, the address (20) at 36, zeros elsewhere.
std::string EchoFeed(const std::string& address, const std::string& name) {
    std::string record(1, static_cast<char>(name.size()));
    record += name;
    record.resize(36, '\0');
    record += static_cast<char>(address.size());
    record += address;
    record.resize(EchoFeedSize, '\0');
    return record;
}

// F1, the box with its title and one of its lines, then a key that would act there: the box goes,
// and the screen is the one before it.
bool PressF1(Tmux& tmux, const std::string& title, const std::string& line, const std::string& close = "x") {
    const std::string before = tmux.Screen();
    tmux.Keys({"F1"});
    if (!tmux.WaitFor(title) || !tmux.WaitFor(line)) return false;
    tmux.Keys({close});
    return tmux.WaitGone(title) && tmux.WaitUntil([&](const std::string& screen) { return screen == before; });
}

// A key pressed on the title screen ends it and does nothing more: "m" would have taken the
// main menu's bar to Manager.
TEST(KeysEndToEnd, AKeyOnTheTitleEndsItAndIsNotPassedOn) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor(" Ruvo Configuration Utility")) << tmux.LastScreen();
    tmux.Type("m");
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("General operational parameters")) << tmux.LastScreen();  // Global's menu
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("General operational parameters")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0) << tmux.LastScreen();
}

// An Escape on the title is told from the start of a key sequence only once the terminal's
// escape delay has passed: one still held when the title's time is up ends the title too, and
// never reaches the main menu, where it would end the program.
TEST(KeysEndToEnd, AnEscapeHeldPastTheTitleEndsOnlyTheTitle) {
    Tmux tmux({"ESCDELAY=2500"});  // longer than the title's two seconds
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor(" Ruvo Configuration Utility")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    EXPECT_TRUE(tmux.WaitFor("General operational parameters")) << tmux.LastScreen();  // Global's menu
}

TEST(KeysEndToEnd, ANumberFieldRefusesTextAndShowsNoStaleDigit) {
    Tmux tmux;
    ScratchDir work;
    const std::string settings(6428, '\0');
    const std::string Pointnet = "Pointnet" + std::string(14, ' ');  // the value column
    WriteFile(work / "RUVO.DAT", settings);
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    ASSERT_TRUE(PressF1(tmux, " Main menu keys ", "write the settings report RUVOCFG.TXT")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // Global
    ASSERT_TRUE(tmux.WaitFor("General operational parameters")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // General
    ASSERT_TRUE(tmux.WaitFor("Your name")) << tmux.LastScreen();
    tmux.Keys({"Down", "Down", "Enter"});  // Pointnet
    ASSERT_TRUE(tmux.WaitFor(Pointnet + "0░░░░")) << tmux.LastScreen();
    ASSERT_TRUE(PressF1(tmux, " Editing keys ", "a whole number from -32768 to 65535")) << tmux.LastScreen();
    tmux.Type("70000");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Please enter a number from 0 to 65535")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Please enter a number")) << tmux.LastScreen();
    EXPECT_TRUE(tmux.WaitFor(Pointnet + "70000")) << tmux.LastScreen();  // still editing it

    // Pointnet reads 0 to 65535: 65536 is refused alike, and 40000 shows as 40000.
    tmux.Keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    tmux.Type("65536");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Please enter a number from 0 to 65535")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Please enter a number")) << tmux.LastScreen();
    tmux.Keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    tmux.Type("40000");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor(Pointnet + "40000")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    tmux.Type("7");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor(Pointnet + "7    ")) << tmux.LastScreen();
    tmux.Keys({"C-l"});
    ASSERT_TRUE(tmux.WaitFor(Pointnet + "7    ")) << tmux.LastScreen();
    EXPECT_EQ(tmux.LastScreen().find("70000"), std::string::npos) << tmux.LastScreen();

    ASSERT_TRUE(PressF1(tmux, " Form keys ", "Space     switch a Yes/No value")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Pointnet")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    ASSERT_TRUE(PressF1(tmux, " Question keys ", "click Yes or No: answer", "Enter")) << tmux.LastScreen();
    tmux.Keys({"Down", "Enter"});  // No
    EXPECT_EQ(tmux.WaitExit(), 0) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(work / "RUVO.DAT"), settings);
}

TEST(KeysEndToEnd, SearchAndPagingInABrowseListOfAThousandFeeds) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    std::string feeds;
    for (int i = 1; i <= 1000; ++i) feeds += EchoFeed("2:5020/" + std::to_string(i), "Uplink " + std::to_string(i));
    WriteFile(work / "ECHOFEED.DAT", feeds);
    ASSERT_TRUE(tmux.Start("RUVO=. " + Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    for (int i = 0; i < 6; ++i) tmux.Keys({"Down"});
    tmux.Keys({"Enter"});  // Manager
    ASSERT_TRUE(tmux.WaitFor("Nodelinks")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // Echo feeds
    ASSERT_TRUE(tmux.WaitFor("Uplink 1 ")) << tmux.LastScreen();
    ASSERT_TRUE(PressF1(tmux, " List editor keys ", "browse the list and pick a record", "DC")) << tmux.LastScreen();

    tmux.Keys({"F10"});
    ASSERT_TRUE(tmux.WaitFor(" Browse ")) << tmux.LastScreen();
    tmux.Type("uPLINK 77");
    ASSERT_TRUE(tmux.WaitFor("Search: uPLINK 77")) << tmux.LastScreen();
    tmux.Type("7");
    ASSERT_TRUE(tmux.WaitFor("Search: uPLINK 777")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // the record found is shown
    ASSERT_TRUE(tmux.WaitGone(" Browse ")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("Uplink 777")) << tmux.LastScreen();
    EXPECT_TRUE(tmux.WaitFor("2:5020/777")) << tmux.LastScreen();

    tmux.Keys({"F10"});
    ASSERT_TRUE(tmux.WaitFor(" Browse ")) << tmux.LastScreen();
    tmux.Keys({"End"});
    ASSERT_TRUE(tmux.WaitFor("Uplink 1000")) << tmux.LastScreen();
    tmux.Keys({"PPage"});
    ASSERT_TRUE(tmux.WaitGone("Uplink 1000")) << tmux.LastScreen();
    EXPECT_TRUE(tmux.WaitFor("Uplink 982")) << tmux.LastScreen();
    tmux.Type("zz");
    ASSERT_TRUE(tmux.WaitFor("Search: zz")) << tmux.LastScreen();
    tmux.Keys({"Escape"});  // clears the search; the list stays
    ASSERT_TRUE(tmux.WaitGone("Search: zz")) << tmux.LastScreen();
    EXPECT_TRUE(tmux.WaitFor(" Browse ")) << tmux.LastScreen();
    ASSERT_TRUE(PressF1(tmux, " Browse keys ", "search: the bar goes to the next line", "Down")) << tmux.LastScreen();
    tmux.Keys({"Home", "Enter"});
    ASSERT_TRUE(tmux.WaitGone(" Browse ")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("Uplink 1 ")) << tmux.LastScreen();
    tmux.Keys({"Escape"});  // nothing changed: no question
    ASSERT_TRUE(tmux.WaitGone("Echo Feeds")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Nodelinks")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(work / "ECHOFEED.DAT"), feeds);
}

}  // namespace
}  // namespace ruvo::e2e
