// One writer per configuration: a second editor, an import or an apply beside a running editor is refused
// with one line and touches nothing; the first goes on and saves; the lock goes with a killed run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "support/files.h"
#include "support/run.h"
#include "tmux.h"

namespace ruvo::e2e {
namespace {

const std::string Program = RUVOCFG_BIN;
const std::string Fixture = RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG";

// The line of a run refused by the lock: the holder's pid comes from /proc/locks.
testing::Matcher<const std::string&> InUseLine(const std::string& dir) {
    char* real = ::realpath(dir.c_str(), nullptr);
    std::string shown = real ? real : dir;
    std::free(real);
    return testing::MatchesRegex("ruvocfg: the configuration in " + shown + "/ is locked by another process \\(pid [0-9]+\\)\n");
}

TEST(ConfigLock, ASecondEditorAndAnImportAreRefusedAndTheFirstGoesOn) {
    ScratchDir config, work;
    const std::string dat(6428, '\0');
    WriteFile(config / "RUVO.DAT", dat);
    // What a save killed by SIGKILL leaves: the run that takes the lock removes it.
    WriteFile(config / ".RUVO.DAT.Ab12Cd", "a killed save's copy");
    Tmux tmux({"RUVO=" + config.Path.string()});
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    EXPECT_EQ(test::Listing(config.Path.string()), "RUVO.DAT ");
    // One that the refused runs below must not touch, since the first editor could be writing it.
    WriteFile(config / ".NODELINK.DAT.x1y2z3", "the first editor's save");

    WriteFile(work / "doc.toml", "[settings]\nSysopName = \"Someone Else\"\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/C", Fixture},
                                                 std::vector<std::string>{"--apply", "doc.toml"}}) {
        SCOPED_TRACE(args.empty() ? "a second editor" : args[0]);
        test::RunResult second = test::RunProgram(RUVOCFG_BIN, args, work.Path.string(), config.Path.string());
        EXPECT_EQ(second.Exit, 1);
        EXPECT_THAT(second.Err, InUseLine(config.Path.string()));
        EXPECT_EQ(second.Out, "");
        EXPECT_EQ(test::Listing(config.Path.string()), ".NODELINK.DAT.x1y2z3 RUVO.DAT ");
        EXPECT_EQ(ReadFile(config / "RUVO.DAT"), dat);
    }

    // Those that only read take no lock.
    for (const char* mode : {"--export", "--check"}) {
        test::RunResult reader = test::RunProgram(RUVOCFG_BIN, {mode}, work.Path.string(), config.Path.string());
        EXPECT_NE(reader.Exit, 2) << mode;
        EXPECT_EQ(reader.Err.find("in use"), std::string::npos) << mode << ": " << reader.Err;
    }

    // The first editor is unaffected: it edits and saves.
    ASSERT_TRUE(SetSysopName(tmux, "Jo Sysop")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    EXPECT_EQ(tmux.WaitExit(), 0);
    EXPECT_EQ(ReadFile(config / "RUVO.DAT").substr(2213, 9), "\x08Jo Sysop");
}

TEST(ConfigLock, IsGoneWithAnEditorKilledBySigkill) {
    ScratchDir config, work;
    WriteFile(config / "RUVO.DAT", std::string(6428, '\0'));
    Tmux tmux({"RUVO=" + config.Path.string()});
    ASSERT_TRUE(tmux.Start("exec " + Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    std::string pid;
    tmux.Run({"display-message", "-p", "-t", "ruvo", "#{pane_pid}"}, &pid);
    ASSERT_GT(std::atoi(pid.c_str()), 0);
    // The holder is named by its pid.
    char* real = ::realpath(config.Path.c_str(), nullptr);
    const std::string shown = real;
    std::free(real);
    ASSERT_EQ(test::RunProgram(RUVOCFG_BIN, {}, work.Path.string(), config.Path.string()).Err,
              "ruvocfg: the configuration in " + shown + "/ is locked by another process (pid " + pid.substr(0, pid.find('\n')) + ")\n");

    ASSERT_EQ(::kill(std::atoi(pid.c_str()), SIGKILL), 0);
    ASSERT_NE(tmux.WaitExit(), -1);  // the pane is dead (tmux gives a signal no exit status)
    // The next run gets past the lock (and then finds no terminal on /dev/null).
    test::RunResult next = test::RunProgram(RUVOCFG_BIN, {}, work.Path.string(), config.Path.string());
    EXPECT_EQ(next.Err.find("in use"), std::string::npos) << next.Err;
    EXPECT_NE(next.Err.find("terminal"), std::string::npos) << next.Err;
    // And an import runs through, removing what a killed save left.
    WriteFile(config / ".ECHOFEED.DAT.x1y2z3", "a killed save's copy");
    EXPECT_EQ(test::RunProgram(RUVOCFG_BIN, {"/C", Fixture}, work.Path.string(), config.Path.string()).Exit, 0);
    EXPECT_FALSE(FileExists(config / ".ECHOFEED.DAT.x1y2z3"));
}

}  // namespace
}  // namespace ruvo::e2e
