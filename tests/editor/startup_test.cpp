// The start-up and the end of a run: RUVO.DAT found, created, refused, unreadable, short; the
// "Save changes?" question and the save that cannot write; the command line.

#include <cstdio>

#include "editor_support.h"

namespace ruvo::editor::testing {
namespace {

using store::GlobalConfig;

constexpr std::string_view CreateQuestion = "`RUVO.DAT' not found, create?";

TEST_F(EditorTest, NoFileYesCreatesTheDefaultsAndOpensTheMainMenu) {
    Keys({Enter, Esc});  // Yes; Escape in the main menu
    EXPECT_EQ(Run(), 0);
    GlobalConfig defaults;
    store::ApplyDefaults(defaults, ConfigDir.Path + "/");
    EXPECT_EQ(ReadFile(ConfigFile()), Bytes(defaults));
    ASSERT_FALSE(Moments.empty());
    EXPECT_TRUE(Shows(Moments[0].Screen, CreateQuestion));
    EXPECT_TRUE(Shows(Moments[1].Screen, " Ruvo Configuration Utility, Version 0.30 "));
    // The main menu comes after the 2000 ms of the title screen; nothing asked at the end.
    EXPECT_TRUE(Shows(Moments[1].Screen, " Main "));
    EXPECT_EQ(Moments[1].NowMs, 2000u);
    EXPECT_EQ(Term.KeysLeft(), 0u);
    EXPECT_EQ(tui::ScreenDepth(con), 0u);
}

// A key pressed while the title shows ends it at once and does nothing else: the Escape that
// follows is the one that leaves the main menu.
TEST_F(EditorTest, AKeyEndsTheTitleAndIsNotPassedOn) {
    WriteFile(ConfigFile(), std::string(6428, '\0'));
    for (const Key typed : {Esc, Enter, Typed('m'), key::F10}) {
        Term.PressDuringPause(typed);
        Keys({Esc});
        Moments.clear();
        EXPECT_EQ(Run(), 0) << typed;
        ASSERT_EQ(Moments.size(), 1u) << typed;
        EXPECT_TRUE(Shows(Moments[0].Screen, " Main "));
        EXPECT_EQ(Moments[0].NowMs, Term.NowMs()) << typed;  // no time passed on the clock
        EXPECT_EQ(Term.KeysLeft(), 0u);
        EXPECT_EQ(ReadFile(ConfigFile()), std::string(6428, '\0'));
        EXPECT_FALSE(std::filesystem::exists(ConfigDir / "RUVOCFG.TXT"));
    }
}

TEST_F(EditorTest, NoFileNoEndsWithoutAFile) {
    Keys({Down, Enter});
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
    EXPECT_EQ(Term.KeysLeft(), 0u);
    EXPECT_EQ(tui::ScreenDepth(con), 0u);
}

TEST_F(EditorTest, ALowerCaseFileIsFoundAndNotAskedFor) {
    GlobalConfig c;
    store::ApplyDefaults(c, ConfigDir.Path + "/");
    WriteFile(ConfigDir / "ruvo.dat", Bytes(c));
    Keys({Esc});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FirstShowing(CreateQuestion), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(EditorTest, AMissingConfigDirCannotBeCreated) {
    ::setenv("RUVO", (ConfigDir / "missing").c_str(), 1);
    Keys({Enter, Typed(' ')});  // Yes; any key closes the error box
    EXPECT_EQ(Run(), 1);
    const Moment* box = FirstShowing("Unable to create `RUVO.DAT'");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Shows(box->Screen, "Press any key to continue..."));
    EXPECT_EQ(Term.KeysLeft(), 0u);
    EXPECT_EQ(tui::ScreenDepth(con), 0u);
}

TEST_F(EditorTest, ADirectoryInPlaceOfTheFileIsUnreadableAndKept) {
    std::filesystem::create_directory(ConfigFile());
    Keys({Typed(' ')});
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(FirstShowing("Unable to read `RUVO.DAT'"), nullptr);
    EXPECT_EQ(FirstShowing(CreateQuestion), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(ConfigFile()));
}

TEST_F(EditorTest, AShortFileIsARunTimeStopAndStaysAsItWas) {
    const std::string shortFile(6427, '\x01');
    WriteFile(ConfigFile(), shortFile);
    EXPECT_EXIT(Run(), ::testing::ExitedWithCode(100), "RUVO.DAT is shorter than 6428 bytes");
    EXPECT_EQ(ReadFile(ConfigFile()), shortFile);
}

// A file as another program may have left it: non-zero reserved bytes, old text behind lengths,
// bytes beyond the record.
std::string ForeignFile() {
    GlobalConfig c;
    store::ApplyDefaults(c, "/home/fido/ruvo/");
    std::string bytes = Bytes(c);
    for (std::size_t i = 3001; i < 6428; ++i) bytes[i] = static_cast<char>(i * 7);
    bytes[2052] = 3;  // the reserved text
    bytes[2053] = 'a';
    bytes[2213 + 30] = 'z';  // behind SysopName's length
    return bytes + "trailing bytes";
}

TEST_F(EditorTest, LeavingUntouchedAsksNothing) {
    WriteFile(ConfigFile(), ForeignFile());
    Keys({Esc});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FirstShowing("Save changes?"), nullptr);
    EXPECT_EQ(ReadFile(ConfigFile()), ForeignFile());
}

TEST_F(EditorTest, NoToSaveChangesLeavesTheFileByteForByte) {
    WriteFile(ConfigFile(), ForeignFile());
    // Message, "Create copies of messages" toggled: a change.
    Keys({Down, Down, Enter, Enter, Esc, Esc, Down, Enter});
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(FirstShowing("Save changes?"), nullptr);
    EXPECT_EQ(ReadFile(ConfigFile()), ForeignFile());
    EXPECT_EQ(Term.KeysLeft(), 0u);
}

// A value put back as it was is no change: toggled twice, or a text stored as it stands, asks
// nothing and writes nothing.
TEST_F(EditorTest, AValuePutBackAsItWasIsNoChange) {
    const std::vector<platform::Key> scripts[] = {
        {Down, Down, Enter, Enter, Enter, Esc, Esc},  // Message, "Create copies of messages" twice
        {Enter, Enter, Enter, Enter, Esc, Esc, Esc},  // General, "Sysop": Enter without typing
    };
    for (const std::vector<platform::Key>& script : scripts) {
        WriteFile(ConfigFile(), ForeignFile());
        Moments.clear();
        for (const platform::Key k : script) Keys({k});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(FirstShowing("Save changes?"), nullptr);
        EXPECT_EQ(ReadFile(ConfigFile()), ForeignFile());
        EXPECT_EQ(Term.KeysLeft(), 0u);
    }
}

// The top line says "Changed" while the settings differ from the file as read, in a form as in
// the main menu, and no longer once a value is put back as it was.
TEST_F(EditorTest, TheTopLineSaysWhileTheSettingsAreChanged) {
    WriteFile(ConfigFile(), ForeignFile());
    // Message; "Create copies of messages" switched, back, and again; Esc to the main menu; Esc
    // at "Save changes?" goes back; Esc, then No.
    Keys({Down, Down, Enter, Enter, Enter, Enter, Esc, Esc, Esc, Esc, Down, Enter});
    EXPECT_EQ(Run(), 0);
    const bool marked[] = {false, false, false, false, true, false, true, true, true, true, true};
    for (std::size_t i = 0; i < std::size(marked); ++i)
        EXPECT_EQ(platform::RowBytes(Moments.at(i).Screen, 1).starts_with("Changed "), marked[i]) << "wait " << i;
    EXPECT_TRUE(Shows(Moments.at(8).Screen, "Save changes?"));
    EXPECT_EQ(ReadFile(ConfigFile()), ForeignFile());
    EXPECT_EQ(Term.KeysLeft(), 0u);
}

// A window opened while the top line says "Changed", in which the value is put back, closes onto
// a main menu that no longer says so.
TEST_F(EditorTest, TheMarkGoesWhenAWindowPutTheValueBack) {
    WriteFile(ConfigFile(), ForeignFile());
    // Message, "Create copies of messages" switched; Esc; Message again, switched back; Esc, Esc.
    Keys({Down, Down, Enter, Enter, Esc, Enter, Enter, Esc, Esc});
    EXPECT_EQ(Run(), 0);
    const bool marked[] = {false, false, false, false, true, true, true, false, false};
    for (std::size_t i = 0; i < std::size(marked); ++i)
        EXPECT_EQ(platform::RowBytes(Moments.at(i).Screen, 1).starts_with("Changed"), marked[i]) << "wait " << i;
    EXPECT_EQ(FirstShowing("Save changes?"), nullptr);
    EXPECT_EQ(Term.KeysLeft(), 0u);
}

TEST_F(EditorTest, YesToSaveChangesWritesTheRecordAndKeepsWhatItDoesNotEdit) {
    WriteFile(ConfigFile(), ForeignFile());
    store::GlobalConfig expected;
    std::memcpy(&expected, ForeignFile().data(), sizeof expected);
    expected.CopyMessages.Set(!expected.CopyMessages.Get());
    // Message, "Create copies of messages" toggled; Yes.
    Keys({Down, Down, Enter, Enter, Esc, Esc, Enter});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFile(ConfigFile()), std::string(reinterpret_cast<const char*>(&expected), sizeof expected));
    EXPECT_EQ(Term.KeysLeft(), 0u);
}

using test::FileSizeLimit;

TEST_F(EditorTest, ASaveThatCannotWriteSaysSoAndAsksAgain) {
    WriteFile(ConfigFile(), ForeignFile());
    // Files, "Check CRC" toggled; Escape twice; Yes (fails), a key for the box, then No.
    Keys({Down, Down, Down, Enter, Enter, Esc, Esc, Enter, Typed(' '), Down, Enter});
    int code;
    {
        FileSizeLimit limit(4096);
        code = Run();
    }
    EXPECT_EQ(code, 0);
    EXPECT_NE(FirstShowing("Unable to write `RUVO.DAT'"), nullptr);
    int asked = 0;
    for (const Moment& m : Moments) asked += Shows(m.Screen, "Save changes?") && !Shows(m.Screen, "Unable");
    EXPECT_GE(asked, 2);
    EXPECT_EQ(ReadFile(ConfigFile()), ForeignFile());
    EXPECT_EQ(Term.KeysLeft(), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(ConfigDir.Path))
        EXPECT_EQ(entry.path().filename(), "RUVO.DAT") << "a temporary file was left behind";
}

TEST_F(EditorTest, ASaveThatWritesAtTheSecondTryEnds) {
    WriteDefaults();
    Keys({Down, Down, Down, Enter, Enter, Esc, Esc, Enter, Typed(' ')});
    {
        FileSizeLimit limit(4096);
        Term.OnRead(
            [](platform::HeadlessTerminal& t, void* context) {
                // Lift the limit while the error box waits, so that the second Yes writes.
                if (Shows(t.Shown(), "Unable to write `RUVO.DAT'")) static_cast<FileSizeLimit*>(context)->Lift();
            },
            &limit);
        Keys({Enter});  // the second "Save changes?": Yes
        EXPECT_EQ(Run(), 0);
    }
    GlobalConfig c;
    ASSERT_EQ(store::LoadConfig(ConfigDir.Path + "/", c), store::LoadResult::Ok);
    EXPECT_EQ(c.CheckCrc.Value, 0);
}

struct CommandLineCase {
    std::vector<const char*> Args;
    RunMode Mode;
    bool Detect;
    const char* File;
    const char* Refused = "";  // the line said before the usage
};

TEST(CommandLine, ModesAndSwitches) {
    const CommandLineCase cases[] = {
        {{}, RunMode::Editor, true, ""},
        {{"/C", "SQUISH.CFG"}, RunMode::Import, true, "SQUISH.CFG"},
        {{"/c", "squish.cfg"}, RunMode::Import, true, "squish.cfg"},
        {{"/C"}, RunMode::Usage, true, "", "ruvocfg: /C needs the file to import"},
        {{"/C", "a", "b"}, RunMode::Usage, true, "", "ruvocfg: unexpected `b' after /C"},
        {{"/nodv"}, RunMode::Editor, false, ""},
        {{"/NoDv", "x"}, RunMode::Usage, false, "", "ruvocfg: unexpected `x'"},
        {{"x", "/NODV"}, RunMode::Usage, false, "", "ruvocfg: unexpected `x'"},
        {{"--no-mouse", "/nodv"}, RunMode::Editor, false, ""},
        {{"/NODV", "--no-mouse"}, RunMode::Editor, false, ""},
        {{"--no-mouse"}, RunMode::Editor, true, ""},
        {{"-x"}, RunMode::Usage, true, "", "ruvocfg: unknown option `-x'"},
        {{"--bogus", "--worse"}, RunMode::Usage, true, "", "ruvocfg: unknown option `--bogus'"},
        {{"--apply"}, RunMode::Usage, true, "", "ruvocfg: --apply needs a document (a file, or - for standard input)"},
        {{"--export", "a", "b"}, RunMode::Usage, true, "", "ruvocfg: unexpected `b' after --export"},
        {{"--help"}, RunMode::Help, true, ""},
        {{"-h"}, RunMode::Help, true, ""},
        {{"--help", "x"}, RunMode::Usage, true, "", "ruvocfg: unexpected `x' after --help"},
        {{"--version"}, RunMode::Version, true, ""},
        {{"--version", "/nodv"}, RunMode::Usage, true, "", "ruvocfg: unexpected `/nodv' after --version"},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<const char*> argv = {"ruvocfg"};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        CommandLine got = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string where = c.Args.empty() ? "(none)" : c.Args[0];
        EXPECT_EQ(got.Mode, c.Mode) << where;
        EXPECT_EQ(got.LookForMultitasker, c.Detect) << where;
        EXPECT_EQ(got.ImportFile, c.File) << where;
        EXPECT_EQ(got.Refused, c.Refused) << where;
    }
    const char* noMouse[] = {"ruvocfg", "/nodv", "--no-mouse"};
    EXPECT_FALSE(ParseCommandLine(3, noMouse).Mouse);
    EXPECT_TRUE(ParseCommandLine(2, noMouse).Mouse);
}

// What the program prints for a flag, and its exit code.
int RunBinary(const std::string& args, std::string& output) {
    std::FILE* p = ::popen((std::string(RUVOCFG_BIN) + " " + args + " </dev/null 2>&1").c_str(), "r");
    if (!p) return -1;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, HelpAndVersionNeedNoTerminal) {
    std::string out;
    EXPECT_EQ(RunBinary("--version", out), 0);
    EXPECT_EQ(out, "ruvocfg 0.30\n");
    out.clear();
    EXPECT_EQ(RunBinary("--help", out), 0);
    EXPECT_NE(out.find("Usage: ruvocfg"), std::string::npos);
    EXPECT_NE(out.find("/C file"), std::string::npos);
    out.clear();
    EXPECT_EQ(RunBinary("-h", out), 0);
    // Anything else: a line naming what was not understood, the usage on standard error and 2,
    // never the editor.
    const std::pair<const char*, const char*> wrongs[] = {
        {"/C", "ruvocfg: /C needs the file to import"},
        {"/C a b", "ruvocfg: unexpected `b' after /C"},
        {"--nomouse", "ruvocfg: unknown option `--nomouse'"},
        {"x /NODV", "ruvocfg: unexpected `x'"},
        {"--help x", "ruvocfg: unexpected `x' after --help"},
    };
    for (const auto& [wrong, said] : wrongs) {
        out.clear();
        EXPECT_EQ(RunBinary(wrong, out), 2) << wrong;
        EXPECT_EQ(out, std::string(said) + "\n" + UsageText()) << wrong;
    }
}

TEST(CommandLine, WithoutATerminalTheEditorSaysSoAndEndsWithOne) {
    std::string out;
    EXPECT_EQ(RunBinary("", out), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("ruvocfg: ", 0), 0u) << out;
}

}  // namespace
}  // namespace ruvo::editor::testing
