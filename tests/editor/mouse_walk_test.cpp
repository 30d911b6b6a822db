// The editor by mouse, the clicks written into the terminal as SGR reports: the main menu stays
// under a click outside it, the windows above it close, a double click opens and switches, and a
// click answers "Save changes?". The mouse is asked for unless --no-mouse or NO_MOUSE says no.
#include "editor_support.h"

namespace ruvo::editor::testing {
namespace {

std::string Press(int column, int row) {
    return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}
std::string Release(int column, int row) {
    return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m";
}
std::string DoubleClick(int column, int row) {
    return Press(column, row) + Release(column, row) + Press(column, row) + Release(column, row);
}

TEST_F(EditorTest, AWalkByMouse) {
    store::GlobalConfig expected = WriteDefaults();
    // Main is framed from (3, 4), "Global" on row 5; Global from (5, 6), "General" on row 7.
    Term.Feed(Press(60, 20));       // outside the main menu: nothing
    Term.Feed(DoubleClick(6, 5));   // Global
    Term.Feed(DoubleClick(9, 7));   // General
    DownBy(3);                      // "Create backup"
    Keys({Enter});
    Term.Feed(Press(1, 1));         // outside General: it closes
    Term.Feed(Press(60, 20));       // and Global
    Term.Feed(Press(60, 20));       // the main menu stays
    Keys({Esc});
    Term.Feed(Press(44, 12));       // "Save changes?" Yes
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Term.KeysLeft(), 0u);
    ASSERT_NE(FirstShowing("Create backup"), nullptr);
    EXPECT_FALSE(Shows(Moments.back().Screen, "Create backup"));
    expected.CreateBackup.Value = expected.CreateBackup.Value ? 0 : 1;
    EXPECT_EQ(ReadFile(ConfigFile()), Bytes(expected));
}

TEST_F(EditorTest, TheMouseIsAskedForUnlessTurnedOff) {
    struct Case {
        bool Switch;            // false: --no-mouse
        const char* NoMouse;    // NO_MOUSE, or null for unset
        bool Reported;
    };
    const Case cases[] = {{true, nullptr, true}, {false, nullptr, false}, {true, "1", false}, {true, "", true}};
    WriteDefaults();
    for (const Case& c : cases) {
        if (c.NoMouse) ::setenv("NO_MOUSE", c.NoMouse, 1);
        else ::unsetenv("NO_MOUSE");
        ResetToolkit();
        Term.ReportMouse(!c.Reported);
        Keys({Esc});
        editor::CommandLine commandLine;
        commandLine.Mouse = c.Switch;
        EXPECT_EQ(Run(commandLine), 0);
        EXPECT_EQ(Term.MouseReported(), c.Reported) << (&c - cases);
    }
    ::unsetenv("NO_MOUSE");
}

}  // namespace
}  // namespace ruvo::editor::testing
