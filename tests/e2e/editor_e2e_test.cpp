// ruvocfg on a real terminal (tmux): create RUVO.DAT, edit, F10, save; Ctrl-C leaving a usable
// terminal; a terminal of 24 rows.
#include <gtest/gtest.h>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

const std::string Program = RUVOCFG_BIN;

// Quoted for sh.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

TEST(EditorEndToEnd, CreateEditExportAndSave) {
    Tmux tmux;
    ScratchDir work;
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("`RUVO.DAT' not found, create?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Main")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("F10=Export"));
    EXPECT_TRUE(FileExists(work / "RUVO.DAT"));

    tmux.Keys({"Enter"});  // Global
    ASSERT_TRUE(tmux.WaitFor("General operational parameters")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // General
    ASSERT_TRUE(tmux.WaitFor("Your name")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    tmux.Type("Jo Sysop");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Jo Sysop"));
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("Your name")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("F10=Export")) << tmux.LastScreen();
    tmux.Keys({"F10"});
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileExists(work / "RUVOCFG.TXT"); }));
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    EXPECT_EQ(tmux.WaitExit(), 0);

    const std::string dat = ReadFile(work / "RUVO.DAT");
    ASSERT_EQ(dat.size(), 6428u);
    EXPECT_EQ(dat.substr(2213, 9), "\x08Jo Sysop");
    const std::string report = ReadFile(work / "RUVOCFG.TXT");
    EXPECT_NE(report.find(" Sysop  . . . . . . . . . . . . Jo Sysop\r\n"), std::string::npos);
}

TEST(EditorEndToEnd, CtrlCEndsWith255AndHandsTheTerminalBack) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    // The shell stays (waiting in read) so that the pane can be looked at after the program.
    const std::string command = Quote(Program) + " 2>err.txt; echo $? >exit.txt; stty -a >stty.txt; echo DONE; read x";
    ASSERT_TRUE(tmux.Start(command, work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Export")) << tmux.LastScreen();
    tmux.Keys({"Enter"});  // a level open, so nothing is saved by accident either
    ASSERT_TRUE(tmux.WaitFor("General operational parameters"));
    tmux.Keys({"C-c"});
    ASSERT_TRUE(tmux.WaitFor("DONE")) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(work / "exit.txt"), "255\n");
    EXPECT_EQ(ReadFile(work / "err.txt"), "^C\n");
    const std::string stty = ReadFile(work / "stty.txt");
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    std::string flags;
    tmux.Run({"display-message", "-p", "-t", "ruvo", "#{alternate_on} #{cursor_flag}"}, &flags);
    EXPECT_EQ(flags, "0 1\n");
    EXPECT_EQ(ReadFile(work / "RUVO.DAT"), std::string(6428, '\0'));
}

TEST(EditorEndToEnd, OnTwentyFourRowsTheHelpLineIsTheLastRow) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string(), 80, 24));
    ASSERT_TRUE(tmux.WaitFor("F10=Export")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) {
        return tmux.Row(24).rfind("General operational parameters", 0) == 0;
    })) << tmux.LastScreen();
    EXPECT_NE(tmux.Row(2).find("═"), std::string::npos);
    EXPECT_NE(tmux.Row(23).find("░"), std::string::npos);
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("General operational parameters")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(EditorEndToEnd, RuvoNamesTheConfigDirectoryAndReportsStayInTheCurrentOne) {
    ScratchDir config;
    Tmux tmux({"RUVO=" + config.Path.string()});
    ScratchDir work;
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("`RUVO.DAT' not found, create?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("F10=Export")) << tmux.LastScreen();
    tmux.Type("D");
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileExists(work / "RUVOCFG.TXT"); }));
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0);
    EXPECT_EQ(ReadFile(config / "RUVO.DAT").size(), 6428u);
    EXPECT_FALSE(FileExists(work / "RUVO.DAT"));
    EXPECT_FALSE(FileExists(config / "RUVOCFG.TXT"));
}

}  // namespace
}  // namespace ruvo::e2e
