// ruvocfg on a real terminal (tmux): create RUVO.DAT, edit, F10, save; Ctrl-C leaving a usable
// terminal; a terminal of 24 rows; NO_COLOR; the report in the encoding of the locale.
#include <gtest/gtest.h>

#include "tmux.h"

namespace ruvo::e2e {
namespace {

// Runs the real program in a tmux pane and checks what it leaves behind: files, exit status,
// screen and terminal state. Each test gives the program a scratch directory to run in and sends
// keys only after the text that shows it is ready for them, so the waits set the pace and must
// stay between the steps. A test that writes RUVO.DAT first, as 6428 zero bytes, goes straight to
// the main menu; without the file the program asks to create it.
const std::string Program = RUVOCFG_BIN;

TEST(EditorEndToEnd, CreateEditExportAndSave) {
    Tmux tmux;
    ScratchDir work;
    // The shell stays a moment after the program, so that what it says once it has handed the
    // screen back can be read in the pane.
    ASSERT_TRUE(tmux.Start(Quote(Program) + "; s=$?; sleep 1; exit $s", work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("`RUVO.DAT' not found, create?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Main")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("F10=Report"));
    EXPECT_TRUE(FileExists(work / "RUVO.DAT"));

    ASSERT_TRUE(SetSysopName(tmux, "Jo Sysop")) << tmux.LastScreen();
    tmux.Keys({"F10"});
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileExists(work / "RUVOCFG.TXT"); }));
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Save changes?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    // Once the screen is handed back: what was written.
    EXPECT_TRUE(tmux.WaitFor("Wrote " + (work / "RUVO.DAT"))) << tmux.LastScreen();
    EXPECT_EQ(tmux.WaitExit(), 0);

    const std::string dat = ReadFile(work / "RUVO.DAT");
    ASSERT_EQ(dat.size(), 6428u);
    EXPECT_EQ(dat.substr(2213, 9), "\x08Jo Sysop");
    const std::string report = ReadFile(work / "RUVOCFG.TXT");
    EXPECT_NE(report.find(" Sysop  . . . . . . . . . . . . Jo Sysop\n"), std::string::npos);  // a UTF-8 locale
}

TEST(EditorEndToEnd, CtrlCEndsWith255AndHandsTheTerminalBack) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    // The shell stays (waiting in read) so that the pane can be looked at after the program.
    const std::string command = Quote(Program) + " 2>err.txt; echo $? >exit.txt; stty -a >stty.txt; echo DONE; read x";
    ASSERT_TRUE(tmux.Start(command, work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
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
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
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

// A window too small for the page shows the notice wrapped to fit it, and nothing else; the
// page comes back once the window is large enough.
TEST(EditorEndToEnd, ATooSmallWindowShowsTheNoticeWrappedToIt) {
    Tmux tmux;
    ScratchDir work;
    WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string(), 80, 25));
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    struct Case {
        int Width, Height;
        std::string Screen;
    };
    const Case cases[] = {
        {20, 5, "Please enlarge the\nwindow to at least\n80 x 24 (it is\n20 x 5)\n\n"},
        {40, 10, "Please enlarge the window to at least\n80 x 24 (it is 40 x 10)\n" + std::string(8, '\n')},
        {79, 23, "Please enlarge the window to at least 80 x 24 (it is 79 x 23)\n" + std::string(22, '\n')},
    };
    for (const Case& c : cases) {
        tmux.Resize(c.Width, c.Height);
        EXPECT_TRUE(tmux.WaitUntil([&](const std::string& screen) { return screen == c.Screen; }))
            << c.Width << " x " << c.Height << ":\n" << tmux.LastScreen();
    }
    tmux.Resize(80, 24);
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0);
}

// What the attributes of a capture-pane -e screen say: whether any colour was set, and whether
// the first cell of text was drawn in reverse video.
struct Attributes {
    bool AnyColour = false;
    bool ReverseAt = false;
};
// Replays the colour sequences up to the first occurrence of text, keeping the reverse state as it
// goes. If text is not on the screen, the whole screen is read and ReverseAt is the state at its
// end.
Attributes ReadAttributes(const std::string& screen, const std::string& text) {
    Attributes seen;
    bool reverse = false;
    const std::size_t at = screen.find(text);
    for (std::size_t i = 0; i < screen.size() && i <= at; ++i) {
        if (screen.compare(i, 2, "\x1b[") != 0) continue;
        std::size_t end = screen.find('m', i);
        if (end == std::string::npos) break;
        std::string params = screen.substr(i + 2, end - i - 2);
        // The <= lets an empty list run once, as the reset it means. For "1;7" the passes start at
        // 0 and 2, and the next start, 4, ends the loop.
        for (std::size_t from = 0; from <= params.size();) {
            std::size_t semi = params.find(';', from);
            if (semi == std::string::npos) semi = params.size();
            // atoi stops at the semicolon, so each pass reads one number.
            const int p = params.empty() ? 0 : std::atoi(params.c_str() + from);
            if (p == 0) reverse = false;
            if (p == 7) reverse = true;
            if (p == 27) reverse = false;
            // 39 and 49 are the terminal's own colours; everything else of 30-107 is a colour.
            if ((p >= 30 && p <= 48 && p != 39) || (p >= 90 && p <= 107)) seen.AnyColour = true;
            from = semi + 1;
        }
        i = end;
    }
    seen.ReverseAt = reverse;
    return seen;
}

// NO_COLOR gives the monochrome scheme: no colour at all, the bar in reverse video.
TEST(EditorEndToEnd, NoColorDrawsTheMenusWithoutColour) {
    const struct {
        std::vector<std::string> Env;
        bool Colour;
    } cases[] = {{{}, true}, {{"NO_COLOR=1"}, false}};
    for (const auto& c : cases) {
        Tmux tmux(c.Env);
        ScratchDir work;
        WriteFile(work / "RUVO.DAT", std::string(6428, '\0'));
        ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
        ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
        const Attributes seen = ReadAttributes(tmux.ScreenWithAttributes(), "Global");
        EXPECT_EQ(seen.AnyColour, c.Colour);
        if (!c.Colour) {
            EXPECT_TRUE(seen.ReverseAt);
        }
        tmux.Keys({"Escape"});
        EXPECT_EQ(tmux.WaitExit(), 0);
    }
}

TEST(EditorEndToEnd, RuvoNamesTheConfigDirectoryAndReportsStayInTheCurrentOne) {
    ScratchDir config;
    Tmux tmux({"RUVO=" + config.Path.string()});
    ScratchDir work;
    ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
    ASSERT_TRUE(tmux.WaitFor("`RUVO.DAT' not found, create?")) << tmux.LastScreen();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
    tmux.Type("D");
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileExists(work / "RUVOCFG.TXT"); }));
    tmux.Keys({"Escape"});
    EXPECT_EQ(tmux.WaitExit(), 0);
    EXPECT_EQ(ReadFile(config / "RUVO.DAT").size(), 6428u);
    EXPECT_FALSE(FileExists(work / "RUVO.DAT"));
    EXPECT_FALSE(FileExists(config / "RUVOCFG.TXT"));
}

// RUVOCFG.TXT in code page 437 with CR LF outside a UTF-8 locale, in UTF-8 with LF in one.
TEST(EditorEndToEnd, TheReportIsInTheEncodingOfTheLocale) {
    const struct {
        const char* locale;
        std::string line;     // the tree character and the flag word
        const char* foreign;  // what the other encoding has and this one must not
    } cases[] = {
        {"LC_ALL=C", " \xC0 Msg attributes...  . . . . . Local, 0x0001\r\n", "\xE2"},
        {"LANG=C.UTF-8", " \u2514 Msg attributes...  . . . . . Local, 0x0001\n", "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScratchDir work;
        Tmux tmux({c.locale});
        ASSERT_TRUE(tmux.Start(Quote(Program), work.Path.string()));
        ASSERT_TRUE(tmux.WaitFor("`RUVO.DAT' not found, create?")) << tmux.LastScreen();
        tmux.Keys({"Enter"});
        ASSERT_TRUE(tmux.WaitFor("F10=Report")) << tmux.LastScreen();
        tmux.Keys({"F10"});
        ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return FileExists(work / "RUVOCFG.TXT"); }));
        tmux.Keys({"Escape"});
        EXPECT_EQ(tmux.WaitExit(), 0);
        const std::string report = ReadFile(work / "RUVOCFG.TXT");
        EXPECT_EQ(report.rfind("GENERAL " + std::string(71, '-'), 0), 0u) << report;
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_EQ(report.find(c.foreign), std::string::npos) << report;
    }
}

}  // namespace
}  // namespace ruvo::e2e
