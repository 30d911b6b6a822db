// ruvocfg and the mouse on a real terminal (tmux): the clicks are written into the pane as the
// SGR reports a terminal sends, and the reporting modes are read back from tmux, which keeps
// them per pane: on while the editor holds the terminal, off at Ctrl-Z, on again after fg, off at
// every ending, and never on with --no-mouse or NO_MOUSE.
#include <gtest/gtest.h>

#include <csignal>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

const std::string Program = RUVOCFG_BIN;

// "standard sgr": whether the pane asked for mode 1000 and for 1006.
std::string MouseModes(Tmux& tmux) {
    std::string out;
    tmux.Run({"display-message", "-p", "-t", "ruvo", "#{mouse_standard_flag} #{mouse_sgr_flag}"}, &out);
    return out;
}

bool WaitModes(Tmux& tmux, const std::string& modes) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (MouseModes(tmux) != modes + "\n") {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string Report(int code, int column, int row, char final = 'M') {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) + final;
}
std::string Click(int column, int row) { return Report(0, column, row) + Report(0, column, row, 'm'); }

TEST(MouseEndToEnd, ClicksWheelAndTheModesThroughCtrlZ) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    // An interactive shell, for its job control.
    ASSERT_TRUE(tmux.Start("bash --norc --noprofile -i", work.Path.string()));
    tmux.Type("echo RE''ADY\n");
    ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.LastScreen();
    tmux.Type(Quote(Program) + "\n");
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    EXPECT_TRUE(WaitModes(tmux, "1 1")) << MouseModes(tmux);

    // The main menu is framed from (3, 4): "Global" on row 5, "Manager" on row 11.
    tmux.Type(Click(6, 11) + Click(6, 11));
    ASSERT_TRUE(tmux.WaitFor("Echo feeds")) << tmux.LastScreen();
    tmux.Type(Click(60, 20));  // outside Manager: it closes
    ASSERT_TRUE(tmux.WaitGone("Echo feeds")) << tmux.LastScreen();
    tmux.Type(Click(60, 20));  // outside the main menu: nothing

    tmux.Keys({"C-z"});
    ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.LastScreen();
    EXPECT_TRUE(WaitModes(tmux, "0 0")) << MouseModes(tmux);
    tmux.Type("fg\n");
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    EXPECT_TRUE(WaitModes(tmux, "1 1")) << MouseModes(tmux);

    // The wheel moves the bar from "Manager" up to "Areas"; Enter opens it.
    for (int turn = 0; turn < 5; ++turn) tmux.Type(Report(64, 40, 20));
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Echomail")) << tmux.LastScreen();
    tmux.Type(Click(1, 1));
    ASSERT_TRUE(tmux.WaitGone("Echomail")) << tmux.LastScreen();

    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitGone("F10=Report")) << tmux.LastScreen();
    tmux.Type("echo EXIT=$?\n");  // the status of the job brought back with fg
    ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.LastScreen();
    EXPECT_TRUE(WaitModes(tmux, "0 0")) << MouseModes(tmux);
}

// A question answered by a click: No to "Save changes?" leaves RUVO.DAT as it was.
TEST(MouseEndToEnd, AClickAnswersAQuestion) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    ASSERT_TRUE(SetSysopName(tmux, "Jo")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Type(Click(45, 13));  // "No", under "Yes" at columns 44-46 of row 12
    EXPECT_EQ(tmux.WaitExit(), 0);
    EXPECT_EQ(ReadFile(work / "RUVO.DAT"), std::string(6428, '\0'));
}

// Ctrl-C and a signal that ends the program by its default action leave no mouse mode behind.
TEST(MouseEndToEnd, EveryEndingSwitchesTheReportsOff) {
    for (const char* ending : {"C-c", "SIGQUIT"}) {
        SCOPED_TRACE(ending);
        Tmux tmux;
        ScratchDir work;
        WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
        // The inner shell leaves its process id and becomes the program.
        const std::string run = "sh -c " + Quote("echo $$ >pid.txt; exec " + Quote(Program));
        ASSERT_TRUE(tmux.Start(run + "; echo DONE; read x", work.Path.string()));
        ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
        ASSERT_TRUE(WaitModes(tmux, "1 1")) << MouseModes(tmux);
        if (std::string(ending) == "C-c") {
            tmux.Keys({"C-c"});
        } else {
            const int pid = std::atoi(ReadFile(work / "pid.txt").c_str());
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGQUIT);
        }
        ASSERT_TRUE(tmux.WaitFor("DONE")) << tmux.LastScreen();
        EXPECT_TRUE(WaitModes(tmux, "0 0")) << MouseModes(tmux);
    }
}

TEST(MouseEndToEnd, NoMouseLeavesTheMouseToTheTerminal) {
    struct Case {
        const char* Arguments;
        std::vector<std::string> Env;
    };
    const Case cases[] = {{" --no-mouse", {}}, {"", {"NO_MOUSE=1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        Tmux tmux(c.Env);
        ScratchDir work;
        WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
        ASSERT_TRUE(tmux.Start(Quote(Program) + c.Arguments, work.Path.string()));
        ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
        tmux.Keys({"Enter"});  // a key read after the start: the modes would be set by now
        ASSERT_TRUE(tmux.WaitFor("General operational parameters")) << tmux.LastScreen();
        EXPECT_EQ(MouseModes(tmux), "0 0\n");
        tmux.Keys({"Escape"});
        ASSERT_TRUE(tmux.WaitGone("General operational parameters")) << tmux.LastScreen();
        tmux.Keys({"Escape"});
        EXPECT_EQ(tmux.WaitExit(), 0);
    }
}

}  // namespace
}  // namespace ruvo::e2e
