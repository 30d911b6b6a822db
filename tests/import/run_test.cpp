// ruvocfg /C driven as a sysop runs it: the real binary, its own ConfigDir, exit codes, files.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "store/global_config.h"
#include "store/records.h"
#include "support/files.h"
#include "support/run.h"

namespace ruvo::import {
namespace {

using test::Listing;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

const std::string Fixture = RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG";

using Result = test::RunResult;

struct RunOptions {
    std::string Cwd;
    std::optional<std::string> ConfigDir;  // RUVO; unset when empty optional
    long FileSizeLimit = -1;
    bool StdoutReaderGone = false;  // standard output a pipe that nobody reads any more
    const char* Locale = nullptr;   // LC_ALL
};

Result RunRuvocfg(const std::vector<std::string>& args, const RunOptions& options) {
    return test::RunProgram(RUVOCFG_BIN, args, options.Cwd, options.ConfigDir, 30, [&options] {
        if (options.Locale) ::setenv("LC_ALL", options.Locale, 1);
        if (options.StdoutReaderGone) {
            int p[2];
            if (pipe(p) != 0) _exit(122);
            close(p[0]);
            dup2(p[1], 1);
            std::signal(SIGPIPE, SIG_DFL);  // as a shell starts a command
        }
        if (options.FileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.FileSizeLimit), static_cast<rlim_t>(options.FileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
}

template <class T>
T RecordAt(const std::string& file, std::size_t offset) {
    T r;
    std::memcpy(&r, file.data() + offset, sizeof r);
    return r;
}

store::GlobalConfig ConfigIn(const std::string& path) {
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), 6428u);
    bytes.resize(6428);
    return RecordAt<store::GlobalConfig>(bytes, 0);
}

TEST(ImportRun, ARealisticSquishConfig) {
    ScratchDir dir("imp");
    Result r = RunRuvocfg({"/C", Fixture}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    // The input's name as typed, or its bare name where the clone's path is too long for the field.
    const bool fits = Fixture.size() <= 40;
    const std::string nameNote = fits ? "" : "`/C " + Fixture + "': SquishConfigFile: \"" + Fixture + "\" is " +
                                                 std::to_string(Fixture.size()) +
                                                 " characters, longer than the 40 of the field: stored as the bare name SQUISH.CFG\n";
    EXPECT_EQ(r.Err, nameNote + ";ECHOFEED 1:234/2: the create word is not Y, so the words after it are not read\n");
    EXPECT_EQ(r.Out,
              "Echomail feed: 1:234/1\n"
              "Echomail feed: 1:234/2\n"
              "File feed: 1:234/3\n"
              "Nodelink: 1:234/100\n"
              "Nodelink: 1:234/101\n"
              "Protected area: LOCAL.SYSOP\n"
              "Protected area: NODEDIFF\n");
    EXPECT_EQ(Listing(dir.Path), "ECHOFEED.DAT FILEFEED.DAT NODELINK.DAT PROTAREA.DAT RUVO.DAT ");

    store::GlobalConfig c = ConfigIn(dir / "RUVO.DAT");
    EXPECT_EQ(c.SquishConfigFile.Get(), fits ? Fixture : "SQUISH.CFG");  // a host path keeps its case
    EXPECT_EQ(c.LogFile.Get(), "C:\\SQUISH\\SQUISH.LOG");  // Squish's own line is read too
    EXPECT_EQ(c.LogLevel.Get(), 4);
    EXPECT_TRUE(c.CreateBackup.Get());
    EXPECT_FALSE(c.FrontDoorLogStyle.Get());  // behind the Ctrl-Z
    EXPECT_EQ(c.FakeName.Get(), "Area Robot");
    EXPECT_EQ(c.Pointnet.Get(), 23400);
    EXPECT_TRUE(c.OpenSystem.Get());
    EXPECT_EQ(c.OpenSystemLevel.Get(), 20);
    EXPECT_EQ(c.OpenSystemKeys.Get(), "ABC");
    EXPECT_EQ(c.OpenSystemAttributes.Get(), 0x0102);
    EXPECT_EQ(c.SysopAttributes.Get(), 0x0281);
    EXPECT_EQ(c.SysopName.Get(), "Jo Sysop");
    EXPECT_EQ(c.MsgAreaCtlExtra.Line[0].Get(), "Renum 500");
    EXPECT_EQ(c.MsgAreaCtlExtra.Line[1].Get(), "Style Squish");
    EXPECT_EQ(c.BbsAreaDescription.Get(), "Echo areas of Oak Hollow");
    EXPECT_EQ(c.NodeDimensions.Get(), 3);
    EXPECT_EQ(c.EchoAliases.Get(), "AREAFIX AREAMGR ECHOMGR ROBOT");
    EXPECT_EQ(c.FileAliases.Get(), "RAID TIC TICK FILEMGR FILEFIX ALLFIX");
    EXPECT_EQ(c.NewEchoAreasPath.Get(), "C:\\MSG\\NEW\\");
    EXPECT_EQ(c.NewFileAreasPath.Get(), "");
    EXPECT_EQ(c.RescanLineTemplate.Get(), "squish rescan %t %a");
    // The path defaults come from the current directory of the run.
    EXPECT_EQ(c.QueueFile.Get(), (dir.Path + "/RUVO.QUE").substr(0, 40));

    std::string echo = ReadFile(dir / "ECHOFEED.DAT");
    ASSERT_EQ(echo.size(), 2 * 4488u);
    auto e1 = RecordAt<store::EchoFeed>(echo, 0);
    EXPECT_EQ(e1.ForwardLists[0].Get(), "@C:\\SQUISH\\BACKBONE.NA");
    EXPECT_EQ(e1.Switches.Get(), "-$m500 -p");
    EXPECT_EQ(e1.Password.Get(), "SECRET");
    auto e2 = RecordAt<store::EchoFeed>(echo, 4488);
    EXPECT_FALSE(e2.CanCreateAreas.Get());
    EXPECT_EQ(e2.Name.Get(), "");

    std::string nodes = ReadFile(dir / "NODELINK.DAT");
    ASSERT_EQ(nodes.size(), 2 * 4460u);
    EXPECT_EQ(nodes.substr(4250, 210), std::string(210, '\0'));  // a zero aka block after each record
    auto n2 = RecordAt<store::Nodelink>(nodes, 4460);
    EXPECT_EQ(n2.Address.Get(), "1:234/101");
    EXPECT_EQ(n2.Attributes.Get(), 0x0203);
    EXPECT_EQ(n2.ManagementFlags.Get(), 0x001C);
    EXPECT_EQ(n2.LanguageFile.Get(), "DEUTSCH");

    std::string prot = ReadFile(dir / "PROTAREA.DAT");
    ASSERT_EQ(prot.size(), 2 * 4195u);
    EXPECT_TRUE(RecordAt<store::ProtectedArea>(prot, 4195).FileArea.Get());

    // New list files hold passwords and stay private; the others get the usual mode.
    for (const char* name : {"ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT"}) EXPECT_EQ(test::ModeOf(dir / name), 0600u) << name;
    EXPECT_EQ(test::ModeOf(dir / "PROTAREA.DAT"), 0666 & ~test::CurrentUmask());

    // Importing twice: each record of the input replaces itself where it stands, and says so;
    // RUVO.DAT is rewritten from the defaults, and that is said too.
    Result again = RunRuvocfg({"/c", Fixture}, {dir.Path, dir.Path + "/"});
    EXPECT_EQ(again.Exit, 0);
    EXPECT_TRUE(ReadFile(dir / "NODELINK.DAT") == nodes);
    EXPECT_TRUE(ReadFile(dir / "ECHOFEED.DAT") == echo);
    for (const char* line : {"`;NODELINK 1:234/100': replaces the NODELINK.DAT record of 1:234/100\n",
                             "`;ECHOFEED 1:234/2': replaces the ECHOFEED.DAT record of 1:234/2\n",
                             "`;PROTECTAREA NODEDIFF': replaces the PROTAREA.DAT record of NODEDIFF\n",
                             "RUVO.DAT: the settings the input does not give are the defaults now; the old file is RUVO.BAK\n"})
        EXPECT_NE(again.Err.find(line), std::string::npos) << line << again.Err;
}

// A record whose key the list has already, from its file or an earlier line, replaces that
// record where it stands; others are added after the old ones.
TEST(ImportRun, ARecordOfAKeyThereReplacesItWhereItStands) {
    ScratchDir dir("imp");
    WriteFile(dir / "OLD.CFG", ";NODELINK 2:5020/1 10 A ONE First\r\n;NODELINK 2:5020/2 20 B TWO Second\r\n");
    ASSERT_EQ(RunRuvocfg({"/C", "OLD.CFG"}, {dir.Path, dir.Path}).Exit, 0);
    WriteFile(dir / "NEW.CFG", ";NODELINK 2:5020/3 30 C THREE Third\r\n"
                               ";NODELINK 2:5020/2.0 21 B TWO Second_Again\r\n"  // the same node as 2:5020/2
                               ";NODELINK 2:5020/3 31 C THREE Third_Again\r\n"
                               ";NODELINK 2:5020/x 1 X X Bad\r\n;NODELINK 2:5020/x 2 X X Bad_Again\r\n");
    Result r = RunRuvocfg({"/C", "NEW.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_NE(r.Err.find("`;NODELINK 2:5020/2.0': replaces the NODELINK.DAT record of 2:5020/2\n"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("`;NODELINK 2:5020/3': replaces the NODELINK.DAT record of 2:5020/3\n"), std::string::npos) << r.Err;
    const std::string nodes = ReadFile(dir / "NODELINK.DAT");
    ASSERT_EQ(nodes.size(), 5 * 4460u);  // an address that is none is no key: both stay
    const char* names[] = {"First", "Second Again", "Third Again", "Bad", "Bad Again"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(RecordAt<store::Nodelink>(nodes, i * 4460).Name.Get(), names[i]);

    // What no line gives stays: the akas a sysop set in the editor.
    std::string withAka = nodes;
    withAka[4460 + 4250] = 8;  // the first aka of record 2
    withAka.replace(4460 + 4251, 8, "2:5020/9");
    WriteFile(dir / "NODELINK.DAT", withAka);
    ASSERT_EQ(RunRuvocfg({"/C", "NEW.CFG"}, {dir.Path, dir.Path}).Exit, 0);
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT").substr(4460 + 4250, 9), std::string("\x08") + "2:5020/9");

    // Two lines for one old record: the last one goes over the record as the file held it, so
    // nothing of the first line is left behind the shorter name.
    const std::string before = ReadFile(dir / "NODELINK.DAT");
    WriteFile(dir / "TWICE.CFG", ";NODELINK 2:5020/1 10 A ONE A_much_longer_name\r\n;NODELINK 2:5020/1 10 A ONE Ab\r\n");
    ASSERT_EQ(RunRuvocfg({"/C", "TWICE.CFG"}, {dir.Path, dir.Path}).Exit, 0);
    const std::string after = ReadFile(dir / "NODELINK.DAT");
    EXPECT_EQ(RecordAt<store::Nodelink>(after, 0).Name.Get(), "Ab");
    EXPECT_EQ(after.substr(3, 33), before.substr(3, 33));  // behind the name: the old bytes
}

// The input's name is made absolute and plain: no "./" or "dir/../" takes room in its field.
TEST(ImportRun, TheInputsNameIsAbsoluteAndPlain) {
    ScratchDir dir("imp");
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "sub/x.cfg", "");
    Result r = RunRuvocfg({"/C", "../sub/./x.cfg"}, {dir / "sub", dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    const std::string expected = std::filesystem::path(dir / "sub/x.cfg").lexically_normal().string();
    const std::string stored = ConfigIn(dir / "RUVO.DAT").SquishConfigFile.Get();
    EXPECT_EQ(stored, expected.size() <= 40 ? expected : std::string("x.cfg"));
}

TEST(ImportRun, LineEndsLongLinesAndAnEmptyFile) {
    ScratchDir dir("imp");
    WriteFile(dir / "EMPTY.CFG", "");
    Result empty = RunRuvocfg({"/C", "EMPTY.CFG"}, {dir.Path, std::nullopt});  // ConfigDir "." by default
    EXPECT_EQ(empty.Exit, 0);
    EXPECT_EQ(empty.Out, "");
    EXPECT_EQ(Listing(dir.Path), "EMPTY.CFG RUVO.DAT ");
    store::GlobalConfig expected;
    store::ApplyDefaults(expected, dir.Path + "/");  // RUVO unset: the current directory
    expected.SquishConfigFile.Set(dir.Path + "/EMPTY.CFG");  // made absolute, as the area manager needs it
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), std::string(reinterpret_cast<const char*>(&expected), sizeof expected));

    // LF and CR LF lines; a line of 300 characters keeps its first 255, and its tail is no line.
    std::string text = ";Backup\n;FakeName Lf\r\n;NoDesc " + std::string(300 - 8, 'd') + "\n;MatchZone";
    const std::size_t longLine = text.find(";NoDesc");
    text.replace(longLine + 255, 10, ";FDLOG    ");  // the tail behind 255 is no line of its own
    WriteFile(dir / "MIXED.CFG", text);
    Result mixed = RunRuvocfg({"/C", "MIXED.CFG"}, {dir.Path, std::nullopt});
    EXPECT_EQ(mixed.Exit, 0);
    store::GlobalConfig c = ConfigIn(dir / "RUVO.DAT");
    EXPECT_TRUE(c.CreateBackup.Get());
    EXPECT_EQ(c.FakeName.Get(), "Lf");
    EXPECT_TRUE(c.MatchZone.Get());  // the last line needs no line end
    EXPECT_FALSE(c.FrontDoorLogStyle.Get());
}

// The input is read in blocks and the records written as they come: a CR LF cut by the edge of
// a block, a line longer than a block, and a record given again after the first ones went to the
// file read as in one piece.
TEST(ImportRun, AnInputOfManyBlocksIsReadAsOne) {
    ScratchDir dir("imp");
    constexpr std::size_t Block = 1 << 16;
    std::string text = ";Backup\n";
    const std::string edge = ";FakeName Edge\r\n";
    text += "; " + std::string(Block - 1 - (edge.size() - 2) - text.size() - 3, 'p') + "\n";
    text += edge;  // its CR is the block's last byte, its LF the next block's first
    EXPECT_EQ(text[Block - 1], '\r');
    text += "; " + std::string(Block + 1000, 'l') + "\r\n";
    constexpr int Links = 400;  // more than a megabyte of records
    for (int i = 0; i < Links; ++i) text += ";NODELINK 2:5020/" + std::to_string(i) + " 10 A PW Link_" + std::to_string(i) + "\r\n";
    text += ";NODELINK 2:5020/0 99 A PW Again\r\n;MatchZone\r\n";
    WriteFile(dir / "BIG.CFG", text);
    Result r = RunRuvocfg({"/C", "BIG.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err, "`;NODELINK 2:5020/0': replaces the NODELINK.DAT record of 2:5020/0\n");
    const store::GlobalConfig c = ConfigIn(dir / "RUVO.DAT");
    EXPECT_TRUE(c.CreateBackup.Get());
    EXPECT_EQ(c.FakeName.Get(), "Edge");
    EXPECT_TRUE(c.MatchZone.Get());
    const std::string nodes = ReadFile(dir / "NODELINK.DAT");
    ASSERT_EQ(nodes.size(), Links * 4460u);
    EXPECT_EQ(RecordAt<store::Nodelink>(nodes, 0).Name.Get(), "Again");
    EXPECT_EQ(RecordAt<store::Nodelink>(nodes, 0).Level.Get(), 99);
    EXPECT_EQ(RecordAt<store::Nodelink>(nodes, (Links - 1) * 4460u).Name.Get(), "Link " + std::to_string(Links - 1));
}

TEST(ImportRun, FeedsThatMayNotCreateAreasSayWhatWasNotRead) {
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG", ";ECHOFEED 1:2/3 N\r\n;ECHOFEED 1:2/4 no Hub 10\r\n;FILEFEED 1:2/5 N x\r\n"
                              ";FILEFEED 1:2/6 n\r\n;ECHOFEED 1:2/7 Y list A 10\r\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Err, ";ECHOFEED 1:2/4: the create word is not Y, so the words after it are not read\n"
                     ";FILEFEED 1:2/5: the create word is not Y, so the words after it are not read\n");
    EXPECT_EQ(ReadFile(dir / "ECHOFEED.DAT").size(), 3 * sizeof(store::EchoFeed));
}

// Each value is stored as the keyword gives it (a text cut to its field, a number as its low 16
// bits), and each one the field check refuses or that had to be cut is named: keyword, record,
// field, why. A password's length is named, never its text.
TEST(ImportRun, ValuesCutOrRefusedAreNamed) {
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG",
              ";FILEFEED 2:2448/0 Y filebone.na Raid 5 X File_Robot DRIFTWOOD T0 2:2448/x\r\n"
              ";Nodelink 2:5020/1x 70000 AB secret Name\r\n"
              ";NODELINK 2:5020/2 10 AB secret Name\r\n"  // nothing to say
              "LOGLEVEL 7\r\n;POINTNET -5\r\n;AREAS NODEDIM 7\r\n"
              ";SYSOP NAME " + std::string(40, 'J') + "\r\n"
              ";PROTECTAREA E " + std::string(70, 'T') + " 10 X\r\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err,
              "`;FILEFEED 2:2448/0': Password: the password is 9 characters, longer than the 8 of the field: stored cut\n"
              "`;FILEFEED 2:2448/0': UseAka: \"2:2448/x\" is not a network address (zone:net/node, each 0 to 65535): "
              "stored as given\n"
              "`;NODELINK 2:5020/1x': Address: \"2:5020/1x\" is not a network address (zone:net/node, each 0 to 65535): "
              "stored as given\n"
              "`;NODELINK 2:5020/1x': Level: 70000 is outside 0 to 65535: stored as 4464\n"
              "`LOGLEVEL': LogLevel: 7 is outside 1 to 6: stored as given\n"
              "`;POINTNET': Pointnet: -5 is outside 0 to 65535: stored as 65531\n"
              "`;AREAS NODEDIM': NodeDimensions: 7 is not 0, 2, 3 or 4: stored as given\n"
              "`;SYSOP NAME': SysopName: \"" + std::string(40, 'J') + "\" is 40 characters, longer than the 35 of the field: "
              "stored cut\n"
              "`;PROTECTAREA " + std::string(70, 'T') + "': Tag: \"" + std::string(70, 'T') +
              "\" is 70 characters, longer than the 60 of the field: stored cut\n");
    EXPECT_EQ(r.Err.find("DRIFTWOOD"), std::string::npos);
    const store::GlobalConfig c = ConfigIn(dir / "RUVO.DAT");
    EXPECT_EQ(c.LogLevel.Get(), 7);
    EXPECT_EQ(c.SysopName.Get(), std::string(35, 'J'));
    const store::FileFeed feed = RecordAt<store::FileFeed>(ReadFile(dir / "FILEFEED.DAT"), 0);
    EXPECT_EQ(feed.Password.Get(), "DRIFTWOO");
}

// In a UTF-8 locale the texts of the input that are not UTF-8 are named in their code page 437
// letters and those that are as they are; in any other locale the notes keep the input's bytes.
// The files get the bytes as the input gives them either way.
TEST(ImportRun, NotesShowTheTextsAsTheLocaleTakesThem) {
    const std::string refused = " is not a network address (zone:net/node, each 0 to 65535): stored as given\n";
    struct Case {
        const char* Locale;
        std::string Out, Err;
    };
    const Case cases[] = {
        {"C.UTF-8", "Nodelink: 2:5020/\xC3\xBC\nNodelink: 2:5020/\xC3\xBC\n",
         "`;NODELINK 2:5020/\xC3\xBC': Address: \"2:5020/\xC3\xBC\"" + refused +
             "`;NODELINK 2:5020/\xC3\xBC': Address: \"2:5020/\xC3\xBC\"" + refused},
        {"C", "Nodelink: 2:5020/\x81\nNodelink: 2:5020/\xC3\xBC\n",
         "`;NODELINK 2:5020/\x81': Address: \"2:5020/\x81\"" + refused +
             "`;NODELINK 2:5020/\xC3\xBC': Address: \"2:5020/\xC3\xBC\"" + refused},
    };
    for (const Case& c : cases) {
        ScratchDir dir("imp");
        WriteFile(dir / "IN.CFG", ";NODELINK 2:5020/\x81 10 AB secret Name\r\n;NODELINK 2:5020/\xC3\xBC 10 AB secret Name\r\n");
        Result r = RunRuvocfg({"/C", "IN.CFG"}, {.Cwd = dir.Path, .ConfigDir = dir.Path, .Locale = c.Locale});
        EXPECT_EQ(r.Exit, 0) << c.Locale << ": " << r.Err;
        EXPECT_EQ(r.Out, c.Out) << c.Locale;
        EXPECT_EQ(r.Err, c.Err) << c.Locale;
        const std::string file = ReadFile(dir / "NODELINK.DAT");
        EXPECT_EQ(RecordAt<store::Nodelink>(file, 0).Address.Get(), "2:5020/\x81") << c.Locale;
    }
}

// A run over an existing RUVO.DAT says that what the input does not give is the defaults now,
// and where the old file is; robot names the input gives again are not added twice.
TEST(ImportRun, ASecondImportSaysWhatBecameTheDefaults) {
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG", ";ECHOALIAS AreaFix Robot robot\r\n;FILEALIAS raid NewFix\r\n");
    Result first = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(first.Exit, 0);
    EXPECT_EQ(first.Err, "");
    const store::GlobalConfig c = ConfigIn(dir / "RUVO.DAT");
    EXPECT_EQ(c.EchoAliases.Get(), "AREAFIX AREAMGR ECHOMGR ROBOT");
    EXPECT_EQ(c.FileAliases.Get(), "RAID TIC TICK FILEMGR NEWFIX");
    Result second = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(second.Exit, 0);
    EXPECT_EQ(second.Err, "RUVO.DAT: the settings the input does not give are the defaults now; the old file is RUVO.BAK\n");
}

TEST(ImportRun, AMissingInputTouchesNothing) {
    ScratchDir dir("imp");
    WriteFile(dir / "RUVO.DAT", "old");
    Result r = RunRuvocfg({"/C", "nosuch.cfg"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "");
    // The name as typed, then where and why.
    EXPECT_EQ(r.Err, "\nFatal error opening `nosuch.cfg'!\n" + dir.Path + "/nosuch.cfg: No such file or directory\n");
    EXPECT_EQ(Listing(dir.Path), "RUVO.DAT ");
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), "old");
    Result d = RunRuvocfg({"/C", dir.Path}, {dir.Path, dir.Path});  // a directory cannot be read as one
    EXPECT_EQ(d.Exit, 1);
    EXPECT_EQ(Listing(dir.Path), "RUVO.DAT ");
}

const std::string NothingStored = "Nothing was stored: RUVO.DAT and the list files are as they were\n";

TEST(ImportRun, ADirectoryWhereRuvoDatShouldBe) {
    ScratchDir dir("imp");
    std::filesystem::create_directory(dir / "RUVO.DAT");
    WriteFile(dir / "IN.CFG", ";ProtectArea echo A 1 X\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "Protected area: A\n");  // the input is read to its end
    EXPECT_EQ(r.Err, "`RUVO.DAT' is a directory, not a file\n" + NothingStored);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "RUVO.DAT"));
    EXPECT_EQ(Listing(dir.Path), "IN.CFG RUVO.DAT ");  // nor the protected area without it
}

TEST(ImportRun, AMissingConfigDir) {
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG", ";Nodelink 1:2/3\n;Nodelink 1:2/4\n;EchoFeed 1:2/5 N\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir / "missing"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "Nodelink: 1:2/3\nNodelink: 1:2/4\nEchomail feed: 1:2/5\n");
    // Each file that cannot be written is said once: ECHOFEED.DAT, NODELINK.DAT and RUVO.DAT.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 4) << r.Err;
    EXPECT_TRUE(r.Err.ends_with(NothingStored)) << r.Err;
    EXPECT_EQ(Listing(dir.Path), "IN.CFG ");
}

TEST(ImportRun, ADamagedListFileStoresNothing) {
    ScratchDir dir("imp");
    std::string damaged(4460 + 17, 'd');
    WriteFile(dir / "NODELINK.DAT", damaged);
    std::string oldConfig(6428, 'o');
    WriteFile(dir / "RUVO.DAT", oldConfig);
    WriteFile(dir / "IN.CFG", ";Nodelink 1:2/3\n;Nodelink 1:2/4\n;ProtectArea echo A\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, "`NODELINK.DAT' is damaged (its length is not a whole number of records)\n" + NothingStored);
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), damaged);
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), oldConfig);
    EXPECT_EQ(Listing(dir.Path), "IN.CFG NODELINK.DAT RUVO.DAT ");
}

TEST(ImportRun, AFileSizeLimit) {
    ScratchDir dir("imp");
    std::string oldConfig(6428, 'o');
    WriteFile(dir / "RUVO.DAT", oldConfig);
    std::string oldNodes(4460, 'n');
    WriteFile(dir / "NODELINK.DAT", oldNodes);
    WriteFile(dir / "IN.CFG", ";Nodelink 1:2/3\n;Nodelink 1:2/4\n;ProtectArea echo A\n");
    // 6000 bytes: neither RUVO.DAT nor the longer NODELINK.DAT fits; the protected area would.
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path, 6000});
    EXPECT_EQ(r.Exit, 1);
    // The real error, once for each file at fault: a size limit, not a full disk.
    EXPECT_EQ(r.Err, "Unable to write `NODELINK.DAT': " + std::string(std::strerror(EFBIG)) + "\n" +
                         "Unable to write `RUVO.DAT': " + std::strerror(EFBIG) + "\n" + NothingStored);
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), oldConfig);
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), oldNodes);
    EXPECT_EQ(Listing(dir.Path), "IN.CFG NODELINK.DAT RUVO.DAT ");
}

TEST(ImportRun, ExistingFilesKeepModeAndLetterCase) {
    ScratchDir dir("imp");
    WriteFile(dir / "ruvo.dat", std::string(6428, '\0'));
    chmod((dir / "ruvo.dat").c_str(), 0640);
    WriteFile(dir / "EchoFeed.dat", "");
    chmod((dir / "EchoFeed.dat").c_str(), 0644);
    WriteFile(dir / "IN.CFG", ";EchoFeed 1:2/3 N\n;SysOp Name Case\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    // Each replaced file keeps its old self as a backup in its own letter case and mode (less
    // the bits for others, on a file of passwords).
    EXPECT_EQ(Listing(dir.Path), "EchoFeed.bak EchoFeed.dat IN.CFG ruvo.bak ruvo.dat ");
    EXPECT_EQ(test::ModeOf(dir / "ruvo.dat"), 0640u);
    EXPECT_EQ(test::ModeOf(dir / "EchoFeed.dat"), 0640u);  // a file of passwords: nothing for others
    EXPECT_EQ(test::ModeOf(dir / "ruvo.bak"), 0640u);
    EXPECT_EQ(ReadFile(dir / "ruvo.bak"), std::string(6428, '\0'));
    EXPECT_EQ(ReadFile(dir / "EchoFeed.bak"), "");
    EXPECT_EQ(ConfigIn(dir / "ruvo.dat").SysopName.Get(), "Case");
    EXPECT_EQ(ReadFile(dir / "EchoFeed.dat").size(), 4488u);
}

// A backup that cannot be made (a directory has its name) stops no import: it is said, and the
// run succeeds.
TEST(ImportRun, ABackupThatCannotBeMadeIsSaid) {
    ScratchDir dir("ibk");
    WriteFile(dir / "RUVO.DAT", std::string(6428, '\0'));
    std::filesystem::create_directories(dir / "RUVO.BAK/taken");
    WriteFile(dir / "IN.CFG", ";SysOp Name Case\n");
    Result r = RunRuvocfg({"/C", "IN.CFG"}, {dir.Path, dir.Path});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_NE(r.Err.find("`RUVO.DAT' saved, but no backup RUVO.BAK: Is a directory\n"), std::string::npos) << r.Err;
    EXPECT_EQ(ConfigIn(dir / "RUVO.DAT").SysopName.Get(), "Case");
}

TEST(ImportRun, AClosedPipeOnStandardOutputDoesNotStopTheImport) {
    // ruvocfg /C SQUISH.CFG | head -n 1: the progress lines are lost, the files are not.
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG", ";Backup\n;ProtectArea echo ONE 1 A\n;ProtectArea echo TWO 2 B\n");
    RunOptions options{dir.Path, dir.Path};
    options.StdoutReaderGone = true;
    Result r = RunRuvocfg({"/C", "IN.CFG"}, options);
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(ReadFile(dir / "PROTAREA.DAT").size(), 2 * 4195u);
    EXPECT_TRUE(ConfigIn(dir / "RUVO.DAT").CreateBackup.Get());
}

TEST(ImportRun, OtherArgumentsDoNotImport) {
    ScratchDir dir("imp");
    WriteFile(dir / "IN.CFG", ";Backup\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/C"}, {"/C", "IN.CFG", "extra"}, {"/X", "IN.CFG"}}) {
        Result r = RunRuvocfg(args, {dir.Path, dir.Path});
        EXPECT_NE(r.Exit, 0);
        EXPECT_EQ(Listing(dir.Path), "IN.CFG ");
    }
}

}  // namespace
}  // namespace ruvo::import
