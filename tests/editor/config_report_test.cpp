// RUVOCFG.TXT: its layout against a golden file, F10 and a typed capital D in the main menu, and
// the report that cannot be created or written whole.

#include <sys/stat.h>

#include "editor/config_report.h"
#include "editor/report_file.h"
#include "runtime/strings.h"
#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "editor/menu_rows.h"
#include "editor_support.h"
#include "support/locale.h"

namespace ruvo::editor::testing {
namespace {

constexpr ReportEncoding Dos = ReportEncoding::Dos, Utf8 = ReportEncoding::Utf8;

// Settings with a fixed look: the defaults with the four paths of a C:\FIDO directory, a name
// with a code page 437 letter, a negative number and a few extra lines.
store::GlobalConfig GoldenConfig() {
    store::GlobalConfig c;
    store::ApplyDefaults(c, "./");
    c.DeletedAreasFile.Set("C:\\FIDO\\RUVO.DEL");
    c.PauseFile.Set("C:\\FIDO\\RUVO.PAU");
    c.QueueFile.Set("C:\\FIDO\\RUVO.QUE");
    c.RescanBatchFile.Set("C:\\FIDO\\SQRESCAN.BAT");
    c.SquishConfigFile.Set("C:\\SQUISH\\SQUISH.CFG");
    c.SysopName.Set("J\x81rgen Sysop");
    c.Pointnet.Set(-5);
    c.BbsAreaLevel.Set(300);
    c.OpenSystem.Value = 1;
    c.OpenSystemKeys.Set("ABC");
    c.MsgAreaCtlExtra.Line[0].Set("Line one");
    c.MsgAreaCtlExtra.Line[2].Set("\xC4\xC4 three");
    c.IgnoreFromList.Line[9].Set("Spammer");
    return c;
}

class ConfigReportTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        tui::SetPalette(con);
        Settings = GoldenConfig();
    }
    std::string ReportFile() const { return WorkDir / "RUVOCFG.TXT"; }
};

TEST_F(ConfigReportTest, MatchesTheGoldenFiles) {
    for (const auto& [name, encoding] : {std::pair{"ruvocfg.txt", Dos}, std::pair{"ruvocfg_utf8.txt", Utf8}}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(RUVO_SOURCE_DIR) + "/tests/editor/data/" + name;
        if (std::getenv("RUVO_UPDATE_GOLDEN")) WriteFile(path, ConfigReport(Settings, encoding));  // after a deliberate change
        const std::string golden = ReadFile(path);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(ConfigReport(Settings, encoding), golden);
    }
}

// In UTF-8 each byte is the letter the screen shows for it, a control byte of a value included
// (so that it never ends a line), and every line ends in LF alone.
TEST_F(ConfigReportTest, InUtf8EachByteIsItsLetterAndLinesEndInLf) {
    Settings.RescanBatchFile.Set(std::string("A\rB\nC", 5));
    const std::string report = ConfigReport(Settings, Utf8);
    EXPECT_EQ(report.find('\r'), std::string::npos);
    for (const std::string& line : {"GENERAL " + std::string(71, '-') + "\n\n", std::string(" Sysop  . . . . . . . . . . . . J\u00FCrgen Sysop\n"),
                             std::string(" \u2514 Msg attributes...  . . . . . Local, 0x0001\n"),
                             std::string("  3 . . . . . . . . . . . . . . \u2500\u2500 three\n"),
                             std::string(" Echo rescan  . . . . . . . . . A\u266AB\u25D9C\n")})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    std::size_t lines = 0;
    for (char c : report) lines += c == '\n';
    const std::string dos = ConfigReport(Settings, Dos);
    std::size_t dosLines = 0;
    for (std::size_t at = dos.find("\r\n"); at != std::string::npos; at = dos.find("\r\n", at + 2)) ++dosLines;
    EXPECT_EQ(lines, dosLines);
}

// In DOS text a control byte of a value is the ASCII stand-in the screen shows for it: a CR LF
// of the value ends no line, an ESC sends no command to the terminal the report is typed on.
TEST_F(ConfigReportTest, InDosTextAControlByteIsItsStandIn) {
    Settings.RescanBatchFile.Set(std::string("A\r\nB\x1b]2;X\x07\0C\x7f", 13));
    const std::string report = ConfigReport(Settings, Dos);
    EXPECT_NE(report.find(" Echo rescan  . . . . . . . . . A*oB<]2;Xo C^\r\n"), std::string::npos);
    for (std::size_t at = 0; at < report.size(); ++at) {
        const auto b = static_cast<unsigned char>(report[at]);
        if (b == '\r' && at + 1 < report.size() && report[at + 1] == '\n') ++at;
        else EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << int(b) << " at " << at;
    }
}

// The locale decides, as it does for the terminal: code page 437 and CR LF outside UTF-8.
TEST_F(ConfigReportTest, WrittenInTheEncodingOfTheLocale) {
    for (const auto& [locale, encoding] : {std::pair{"C", Dos}, std::pair{"C.UTF-8", Utf8}}) {
        SCOPED_TRACE(locale);
        test::ScopedLocale scoped(locale);
        WriteConfigReport(con, Settings);
        EXPECT_EQ(ReadFile(ReportFile()), ConfigReport(Settings, encoding));
    }
}

TEST_F(ConfigReportTest, ThirteenSectionsOfTitleEmptyRowsEmpty) {
    const std::string report = ConfigReport(Settings, Dos);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF";
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    int titles = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() == 79 && l.back() == '-') {
            ++titles;
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], "");
            EXPECT_TRUE(i == 0 || lines[i - 1].empty());
        }
    }
    EXPECT_EQ(titles, 13);
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1);
}

TEST_F(ConfigReportTest, RowsOfEachKind) {
    const std::string report = ConfigReport(Settings, Dos);
    auto has = [&](std::string_view line) { return report.find(std::string(line) + "\r\n") != std::string::npos; };
    EXPECT_TRUE(has(" Pointnet . . . . . . . . . . . 65531"));  // read 0 to 65535, as its field is
    EXPECT_TRUE(has(" Create backup  . . . . . . . . No"));
    EXPECT_TRUE(has(" Sort areas . . . . . . . . . . Yes"));
    EXPECT_TRUE(has(" \xC0 Msg attributes...  . . . . . Local, 0x0001"));  // a flag word, as --export names it
    EXPECT_TRUE(has(" \xC0 Extra... . . . . . . . . . . n/a"));            // ten lines behind it
    EXPECT_TRUE(has(" Protected areas... . . . . . . n/a"));                // a list
    EXPECT_TRUE(has(" MSGAREA.CTL"));
    EXPECT_TRUE(has(" FD rescan  . . . . . . . . . . "));  // an empty text: 32 characters
    EXPECT_TRUE(has(" 10 . . . . . . . . . . . . . . Spammer"));
    EXPECT_TRUE(has("GENERAL " + std::string(71, '-')));
    EXPECT_TRUE(has("FILEAREA.CTL/EXTRA " + std::string(60, '-')));
}

TEST_F(ConfigReportTest, ShowsUnsavedValuesAndAPasswordAsAsterisks) {
    Settings.LogLevel.Set(-1);
    EXPECT_NE(ConfigReport(Settings, Dos).find(" Level  . . . . . . . . . . . . -1\r\n"), std::string::npos);
    // A "P" row writes eight asterisks for any non-empty password, nothing for an empty one.
    store::ShortString<8> password{};
    password.Set("abc");
    const tui::Rows list{Password("Password", password)};
    ReportText text(Dos);
    WriteMenuSection(text, list, "X");
    EXPECT_NE(text.Bytes.find(" Password . . . . . . . . . . . ********\r\n"), std::string::npos);
    password.Set("");
    text = ReportText(Dos);
    WriteMenuSection(text, list, "X");
    EXPECT_NE(text.Bytes.find(" Password . . . . . . . . . . . \r\n"), std::string::npos);
}

// A flag word by the names of its set bits in the order of its dialog, any other bit by its hex
// value, "none" when no bit is set; a row too long for 79 columns goes on under the first value.
TEST_F(ConfigReportTest, FlagWordsByTheirNamesWrappedAt79Columns) {
    const std::string lead = " \xC0 Msg attributes...  . . . . . ", under(32, ' ');
    const struct {
        std::uint16_t word;
        std::vector<std::string> lines;
    } cases[] = {
        {0x0000, {lead + "none"}},
        {0x0282, {lead + "Kill/Sent, Hold, Crash"}},
        {0x0302, {lead + "Local, Hold, Crash"}},
        {0xFFFF, {lead + "Local, Kill/Sent, Hold, Crash, 0x0001, 0x0004,",
                  under + "0x0008, 0x0010, 0x0020, 0x0040, 0x0400, 0x0800,",  // 79 columns
                  under + "0x1000, 0x2000, 0x4000, 0x8000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Settings.SysopAttributes.Set(c.word);
        std::string block;
        for (const std::string& line : c.lines) {
            EXPECT_LE(line.size(), 79u);
            block += line + "\r\n";
        }
        const std::string report = ConfigReport(Settings, Dos);
        EXPECT_NE(report.find("Sysop\r\n" + block + " Pointnet"), std::string::npos) << report.substr(0, 1200);
    }
}

// A damaged file: length bytes above the capacity print the capacity, never the next field;
// any non-zero yes/no byte is Yes.
TEST_F(ConfigReportTest, DamagedLengthBytesPrintNoMoreThanTheField) {
    store::GlobalConfig& c = Settings;
    std::memset(c.EchoAliases.Text, 'a', sizeof c.EchoAliases.Text);
    c.EchoAliases.Len = 255;
    std::memset(c.MsgAreaCtlExtra.Line[9].Text, 'x', sizeof c.MsgAreaCtlExtra.Line[9].Text);
    c.MsgAreaCtlExtra.Line[9].Len = 200;
    c.SortAreas.Value = 2;
    const std::string report = ConfigReport(Settings, Dos);
    EXPECT_NE(report.find(" Alias  . . . . . . . . . . . . " + std::string(40, 'a') + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(" 10 . . . . . . . . . . . . . . " + std::string(24, 'x') + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(" Sort areas . . . . . . . . . . Yes\r\n"), std::string::npos);
}

TEST_F(ConfigReportTest, WrittenToTheCurrentDirectory) {
    WriteConfigReport(con, Settings);
    EXPECT_EQ(ReadFile(ReportFile()), ConfigReport(Settings, Dos));
    EXPECT_FALSE(std::filesystem::exists(ConfigDir / "RUVOCFG.TXT"));
    EXPECT_EQ(tui::ScreenDepth(con), 0u);
}

// A directory, a FIFO or a dangling link under the report's name: nothing is made, and the box
// says so rather than letting the sysop look for a report that is not there.
TEST_F(ConfigReportTest, OneThatCannotBeCreatedIsSaid) {
    for (const char* what : {"a directory", "a FIFO", "a missing directory"}) {
        SCOPED_TRACE(what);
        Moments.clear();
        std::filesystem::remove_all(ReportFile());
        const std::string name = what == std::string("a missing directory") ? ReportFile() + "/x/RUVOCFG.TXT" : ReportFile();
        if (what == std::string("a directory")) std::filesystem::create_directory(ReportFile());
        if (what == std::string("a FIFO")) {
            ASSERT_EQ(::mkfifo(ReportFile().c_str(), 0600), 0);
        }
        Keys({Esc});
        if (name == ReportFile()) {
            WriteConfigReport(con, Settings);
        } else {
            WriteReport(con, name, ConfigReport(Settings, Dos));
        }
        ASSERT_EQ(Moments.size(), 1u);
        const std::string shown = name == ReportFile() ? "RUVOCFG.TXT" : name;  // the name as the writer has it
        EXPECT_TRUE(Shows(Moments[0].Screen, "Unable to create `" + shown + "'"));
        // The second line says where and why.
        const std::string where = name == ReportFile() ? WorkDir.Path + "/RUVOCFG.TXT" : ReportFile() + "/x/";
        const std::string why = what == std::string("a missing directory") ? ": No such file or directory"
                                                                          : std::string(" is ") + what + ", not a file";
        EXPECT_TRUE(Shows(Moments[0].Screen, ErrorDetail(where + why))) << where + why;
        EXPECT_TRUE(con.HelpNote.empty());
        EXPECT_EQ(tui::ScreenDepth(con), 0u);
        EXPECT_EQ(std::filesystem::exists(ReportFile()), what != std::string("a missing directory"));
    }
}

// Once written, the help line of the next list says where, until a key is pressed there.
TEST_F(EditorTest, TheHelpLineSaysWhereTheReportWent) {
    WriteDefaults();
    Keys({F10, Down, Esc});
    ASSERT_EQ(Run(), 0);
    const std::string said = "Wrote " + WorkDir.Path + "/RUVOCFG.TXT";
    ASSERT_GE(Moments.size(), 3u);
    EXPECT_EQ(platform::RowBytes(Moments[0].Screen, 25).find("Wrote"), std::string::npos);
    EXPECT_EQ(platform::RowBytes(Moments[1].Screen, 25), runtime::PadRight(said, 80));
    EXPECT_EQ(platform::RowBytes(Moments[2].Screen, 25).find("Wrote"), std::string::npos);
}

TEST_F(ConfigReportTest, OneThatCannotBeWrittenWholeIsRemoved) {
    Keys({Typed(' ')});
    {
        test::FileSizeLimit limit(1000);
        WriteConfigReport(con, Settings);
    }
    EXPECT_FALSE(std::filesystem::exists(ReportFile()));
    ASSERT_EQ(Moments.size(), 1u);
    EXPECT_TRUE(Shows(Moments[0].Screen, "Unable to write `RUVOCFG.TXT'"));
    EXPECT_TRUE(Shows(Moments[0].Screen, ErrorDetail(WorkDir.Path + "/RUVOCFG.TXT: File too large")));
    EXPECT_EQ(tui::ScreenDepth(con), 0u);
}

// From the main menu: F10 and a typed capital D write the report; d does not.
TEST_F(EditorTest, F10AndCapitalDInTheMainMenuWriteTheReport) {
    store::GlobalConfig c = WriteDefaults();
    Keys({Down, Down, F10});  // from "Message": the bar starts again on "Global"
    Keys({Esc});
    ASSERT_EQ(Run(), 0);
    const std::string first = ReadFile(WorkDir / "RUVOCFG.TXT");
    ASSERT_FALSE(first.empty());
    const std::uint8_t bar = con.Palette.BarText + 16 * con.Palette.BarBack;
    EXPECT_EQ(Moments.back().Screen.At(5, 5).Attr, bar);  // "Global"
    EXPECT_EQ(Moments.back().Screen.At(5, 7).Attr, con.Palette.WindowText + 16 * con.Palette.WindowBack);

    std::filesystem::remove(WorkDir / "RUVOCFG.TXT");
    ResetToolkit();
    Keys({Typed('d'), Esc});
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(std::filesystem::exists(WorkDir / "RUVOCFG.TXT"));

    ResetToolkit();
    // An unsaved change shows at once; the report is the same the second time.
    Keys({Enter, Enter, Enter});
    Type("Changed Name");
    Keys({Enter, Esc, Esc, Typed('D'), Typed('D'), Esc, Down, Enter});
    ASSERT_EQ(Run(), 0);
    const std::string second = ReadFile(WorkDir / "RUVOCFG.TXT");
    EXPECT_NE(second.find(" Sysop  . . . . . . . . . . . . Changed Name\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(ConfigFile()), Bytes(c));  // No to "Save changes?"
}

}  // namespace
}  // namespace ruvo::editor::testing
