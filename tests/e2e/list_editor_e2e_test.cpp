// The echo feeds editor in the real ruvocfg, in tmux: two feeds added through the Manager menu,
// saved to ECHOFEED.DAT, printed to ECHOFEED.TXT with F4, and one removed again, the file before
// that save kept as ECHOFEED.BAK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

constexpr std::size_t EchoFeedSize = 4488;

// A text field of a record: its length byte and its characters.
std::string Field(const std::string& record, std::size_t offset, std::size_t capacity) {
    std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record[offset]), capacity);
    return record.substr(offset + 1, length);
}

TEST(ListEditorEndToEnd, AddTwoEchoFeedsSaveAndExport) {
    ScratchDir config;
    // A RUVO.DAT of the defaults, made by the import of an empty file.
    WriteFile(config / "EMPTY.CFG", "");
    ASSERT_EQ(RunProgram({RUVOCFG_BIN, "/C", config / "EMPTY.CFG"}, {"RUVO=" + config.Path.string()}), 0);
    ASSERT_TRUE(FileExists(config / "RUVO.DAT"));

    Tmux tmux({"RUVO=" + config.Path.string()});
    ASSERT_TRUE(tmux.Start(RUVOCFG_BIN, config.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();

    // Main > Manager > Echo feeds.
    for (int i = 0; i < 6; ++i) tmux.Keys({"Down"});
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Nodelinks")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("No echomail feeds are defined, use INS to create one")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Report F10=Browse Esc=Done"));

    // Ins dismisses the box and goes on to insert the first feed.
    tmux.Keys({"IC"});
    ASSERT_TRUE(tmux.WaitFor("Areafix")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitGone("No echomail feeds")) << tmux.LastScreen();
    auto addressAndName = [&](const std::string& address, const std::string& name) {
        tmux.Keys({"Enter"});
        tmux.Type(address);
        tmux.Keys({"Enter", "Down", "Enter"});
        tmux.Type(name);
        tmux.Keys({"Enter"});
        ASSERT_TRUE(tmux.WaitFor(name)) << tmux.LastScreen();
        ASSERT_TRUE(tmux.WaitFor(address)) << tmux.LastScreen();
    };
    addressAndName("2:5020/1", "First uplink");
    tmux.Keys({"IC"});  // the second goes in front of the first
    ASSERT_TRUE(tmux.WaitFor("Areafix")) << tmux.LastScreen();
    addressAndName("2:5020/2", "Second uplink");

    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitGone("Save changes?")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitGone("Echo Feeds")) << tmux.LastScreen();

    // Open it again: the two feeds are read back; F4 exports them.
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Second uplink")) << tmux.LastScreen();
    tmux.Keys({"F4"});
    // The help line says where the report went, until the next key.
    ASSERT_TRUE(tmux.WaitFor("Wrote " + (config / "ECHOFEED.TXT") + ", 2 records")) << tmux.LastScreen();
    ASSERT_TRUE(FileExists(config / "ECHOFEED.TXT"));
    const std::string dat = ReadFile(config / "ECHOFEED.DAT");

    // The one shown (the first) removed and the list saved: the file before is the backup.
    tmux.Keys({"DC"});
    ASSERT_TRUE(tmux.WaitFor("Delete this Echo Feed?")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitGone("Wrote ")) << tmux.LastScreen();
    tmux.Keys({"Up", "Enter"});  // the bar starts on No
    ASSERT_TRUE(tmux.WaitFor("First uplink")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitGone("Echo Feeds")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Nodelinks")) << tmux.LastScreen();
    tmux.Keys({"Escape"});  // the list edits are not changes of RUVO.DAT: no question
    EXPECT_EQ(tmux.WaitExit(), 0) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(config / "ECHOFEED.BAK"), dat);
    EXPECT_EQ(ReadFile(config / "ECHOFEED.DAT"), dat.substr(EchoFeedSize));
    for (const char* name : {"ECHOFEED.DAT", "ECHOFEED.BAK"})  // a file with passwords, and its backup
        EXPECT_EQ(std::filesystem::status(config / name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;

    ASSERT_EQ(dat.size(), 2 * EchoFeedSize);
    const std::vector<std::string> records = {dat.substr(0, EchoFeedSize), dat.substr(EchoFeedSize)};
    EXPECT_EQ(Field(records[0], 36, 20), "2:5020/2");
    EXPECT_EQ(Field(records[0], 0, 35), "Second uplink");
    EXPECT_EQ(Field(records[1], 36, 20), "2:5020/1");
    EXPECT_EQ(Field(records[1], 0, 35), "First uplink");

    const std::string report = ReadFile(config / "ECHOFEED.TXT");
    // In UTF-8, as the locale of the pane is.
    EXPECT_EQ(report.rfind("ECHO FEEDS " + std::string(68, '-') + "\n\n", 0), 0u) << report;
    const std::size_t second = report.find(" Node 2:5020/2\n  Name: Second uplink");
    const std::size_t first = report.find(" Node 2:5020/1\n  Name: First uplink");
    EXPECT_NE(second, std::string::npos) << report;
    EXPECT_NE(first, std::string::npos) << report;
    EXPECT_LT(second, first);
}

}  // namespace
}  // namespace ruvo::e2e
