// ruvocfg on a real terminal (tmux) when it ends in a way the user did not ask for: SIGQUIT, and a
// list file larger than memory could hold. Each hands the terminal back usable.
#include <gtest/gtest.h>

#include <sys/sysinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

const std::string Program = RUVOCFG_BIN;

// The process whose parent is parent (the program under the pane's shell); 0 when there is none.
pid_t ChildOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            return static_cast<pid_t>(std::atoi(name.c_str()));
    }
    return 0;
}

// The shell stays after the program (waiting in read), so that the terminal can be looked at.
const std::string AfterProgram = " 2>err.txt; echo $? >exit.txt; stty -a >stty.txt; echo DONE; read x";

void ExpectTerminalHandedBack(Tmux& tmux, const ScratchDir& work) {
    const std::string stty = ReadFile(work / "stty.txt");
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    std::string flags;
    tmux.Run({"display-message", "-p", "-t", "ruvo", "#{alternate_on} #{cursor_flag}"}, &flags);
    EXPECT_EQ(flags, "0 1\n");  // the normal screen, the cursor shown
}

TEST(EditorEndings, SigquitHandsTheTerminalBackAndTakesItsDefaultAction) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start("ulimit -c 0; " + Quote(Program) + AfterProgram, work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    std::string shell;
    tmux.Run({"display-message", "-p", "-t", "ruvo", "#{pane_pid}"}, &shell);
    const pid_t program = ChildOf(static_cast<pid_t>(std::atoi(shell.c_str())));
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, SIGQUIT), 0);
    ASSERT_TRUE(tmux.WaitFor("DONE")) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(work / "exit.txt"), std::to_string(128 + SIGQUIT) + "\n");
    ExpectTerminalHandedBack(tmux, work);
    EXPECT_EQ(ReadFile(work / "RUVO.DAT"), std::string(6428, '\0'));
}

TEST(EditorEndings, AListFileLargerThanMemoryIsTheHeapStop) {
    struct sysinfo info;
    ASSERT_EQ(::sysinfo(&info), 0);
    const unsigned long long memory = (static_cast<unsigned long long>(info.totalram) + info.totalswap) * info.mem_unit;
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    const std::string list = work / "ECHOFEED.DAT";
    WriteFile(list, "");
    if (::truncate(list.c_str(), static_cast<off_t>((memory / 4488 + 1) * 4488)) != 0)
        GTEST_SKIP() << "this file system holds no sparse file that large";
    ASSERT_TRUE(tmux.Start(Quote(Program) + AfterProgram, work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    for (int i = 0; i < 6; ++i) tmux.Keys({"Down"});
    tmux.Keys({"Enter"});  // Manager
    ASSERT_TRUE(tmux.WaitFor("Echo feeds")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("DONE", std::chrono::seconds(30))) << tmux.LastScreen();
    EXPECT_EQ(ReadFile(work / "exit.txt"), "203\n");
    EXPECT_EQ(ReadFile(work / "err.txt"), "ruvocfg: out of memory\n");
    ExpectTerminalHandedBack(tmux, work);
}

}  // namespace
}  // namespace ruvo::e2e
