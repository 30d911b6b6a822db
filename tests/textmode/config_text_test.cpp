// ruvocfg --export, --apply and --check as a sysop runs them: the real binary, its own
// configuration directory, exit codes, what it says and which files it writes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/other_user.h"
#include "support/run.h"

namespace ruvo::textmode {
namespace {

using test::Listing;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

test::RunResult Ruvocfg(const std::vector<std::string>& args, const std::string& config, const std::string& cwd,
                    const std::vector<std::pair<const char*, const char*>>& env = {}) {
    return test::RunProgram(RUVOCFG_BIN, args, cwd, config, 60, [&env] {
        for (const auto& [name, value] : env) setenv(name, value, 1);
    });
}

std::string Shown(const std::string& dir) { return std::filesystem::canonical(dir).string() + "/"; }

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

const char* const DataFiles[] = {"RUVO.DAT", "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT", "PROTAREA.DAT"};

// Export, apply into an empty directory, export again: the same text, and the same files.
TEST(ConfigText, RoundTripOnTheSampleConfigurations) {
    const std::string inputs[] = {RUVO_SOURCE_DIR "/examples/SQUISH.CFG", RUVO_SOURCE_DIR "/examples/linux/squish.cfg",
                                  RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG", RUVO_SOURCE_DIR "/examples/ruvo.toml"};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        ScratchDir from("rt"), to("rt"), work("rt");
        if (input.ends_with(".toml")) {
            ASSERT_EQ(Ruvocfg({"--apply", input}, from.Path, work.Path).Exit, 0);
        } else {
            ASSERT_EQ(Ruvocfg({"/C", input}, from.Path, work.Path).Exit, 0);
        }
        const test::RunResult first = Ruvocfg({"--export"}, from.Path, work.Path);
        ASSERT_EQ(first.Exit, 0) << first.Err;
        WriteFile(work / "doc.toml", first.Out);
        const test::RunResult apply = Ruvocfg({"--apply", "doc.toml"}, to.Path, work.Path);
        ASSERT_EQ(apply.Exit, 0) << apply.Err;
        EXPECT_EQ(apply.Err, "");
        const test::RunResult second = Ruvocfg({"--export", "-"}, to.Path, work.Path);
        EXPECT_EQ(second.Out, first.Out);
        for (const char* name : DataFiles) EXPECT_TRUE(ReadFile(to / name) == ReadFile(from / name)) << name;
    }
}

TEST(ConfigText, ApplyWritesOnlyTheFilesThatChangeAndSaysWhich) {
    ScratchDir config("ap"), work("ap");
    ASSERT_EQ(Ruvocfg({"/C", RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG"}, config.Path, work.Path).Exit, 0);
    const std::string dir = Shown(config.Path);
    const std::string before = Ruvocfg({"--export"}, config.Path, work.Path).Out;
    WriteFile(work / "same.toml", before);
    const ino_t inode = InodeOf(config / "NODELINK.DAT");

    test::RunResult same = Ruvocfg({"--apply", "same.toml"}, config.Path, work.Path);
    EXPECT_EQ(same.Exit, 0);
    EXPECT_EQ(same.Out, "");
    EXPECT_EQ(InodeOf(config / "NODELINK.DAT"), inode);

    WriteFile(work / "change.toml", "protarea = []\n\n[settings]\nSysopName = \"Jo Sysop\"\nLogLevel = 6\n");
    test::RunResult change = Ruvocfg({"--apply", "change.toml"}, config.Path, work.Path);
    EXPECT_EQ(change.Exit, 0) << change.Err;
    EXPECT_EQ(change.Out, "Wrote " + dir + "RUVO.DAT\nWrote " + dir + "PROTAREA.DAT, 0 records\n");
    EXPECT_EQ(ReadFile(config / "PROTAREA.DAT").size(), 0u);
    EXPECT_EQ(ReadFile(config / "PROTAREA.BAK").size() % 4195, 0u);  // the old list, as every save keeps it
    EXPECT_GT(ReadFile(config / "PROTAREA.BAK").size(), 0u);
    EXPECT_FALSE(test::Exists(config / "NODELINK.BAK"));
    EXPECT_EQ(ReadFile(config / "RUVO.DAT").substr(2213, 9), "\x08Jo Sysop");
    EXPECT_EQ(InodeOf(config / "NODELINK.DAT"), inode);

    // The document from standard input, by "-".
    const test::RunResult back = test::RunProgram(RUVOCFG_BIN, {"--apply", "-"}, work.Path, config.Path, 60, [&] {
        const int fd = ::open((work / "same.toml").c_str(), O_RDONLY);
        dup2(fd, 0);
    });
    EXPECT_EQ(back.Exit, 0) << back.Err;
    EXPECT_EQ(Ruvocfg({"--export"}, config.Path, work.Path).Out, before);
}

// A table's name may be spelt with escapes in quotes: the files it gives are still read and
// merged, never taken for missing ones.
TEST(ConfigText, ATableNamedByEscapesMergesWithItsFile) {
    ScratchDir config("esc"), work("esc");
    ASSERT_EQ(Ruvocfg({"/C", RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG"}, config.Path, work.Path).Exit, 0);
    const std::string dir = Shown(config.Path);
    const std::string before = Ruvocfg({"--export"}, config.Path, work.Path).Out;
    ASSERT_NE(before.find("[[nodelink]]"), std::string::npos);
    struct Case {
        const char* Document;
        const char* Out;
        const char* From;  // of the export, this text changes
        const char* To;
    };
    const Case cases[] = {
        {"\"\\u0073ettings\".LogLevel = 5\n", "RUVO.DAT\n", "\nLogLevel = ", "\nLogLevel = 5"},
        {"\"\\u006Eodelink\" = []\n", "NODELINK.DAT, 0 records\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        WriteFile(work / "doc.toml", before);
        ASSERT_EQ(Ruvocfg({"--apply", "doc.toml"}, config.Path, work.Path).Exit, 0);
        WriteFile(work / "doc.toml", c.Document);
        const test::RunResult r = Ruvocfg({"--apply", "doc.toml"}, config.Path, work.Path);
        EXPECT_EQ(r.Exit, 0) << r.Err;
        EXPECT_EQ(r.Out, "Wrote " + dir + c.Out);
        const std::string after = Ruvocfg({"--export"}, config.Path, work.Path).Out;
        if (*c.From) {
            std::string expected = before;
            const std::size_t at = expected.find(c.From);
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, expected.find('\n', at + 1) - at, c.To);
            EXPECT_EQ(after, expected);
        } else {
            EXPECT_EQ(after.find("[[nodelink]]"), std::string::npos);
        }
    }
}

TEST(ConfigText, AFaultyDocumentWritesNothing) {
    ScratchDir config("bad"), work("bad");
    WriteFile(work / "bad.toml", "[settings]\nSysopName = \"Jo\"\nLogLevl = 6\n\n[[nodelink]]\nAddress = \"x\"\n");
    const test::RunResult r = Ruvocfg({"--apply", "bad.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err, "bad.toml:3: settings.LogLevl: no such field in RUVO.DAT\n"
                     "bad.toml:6: nodelink.Address: \"x\" is not a network address (zone:net/node, each 0 to 65535)\n"
                     "ruvocfg: nothing was written\n");
    EXPECT_EQ(Listing(config.Path), "");

    const test::RunResult check = Ruvocfg({"--check", "bad.toml"}, config.Path, work.Path);
    EXPECT_EQ(check.Exit, 1);
    EXPECT_EQ(check.Err, "bad.toml:3: settings.LogLevl: no such field in RUVO.DAT\n"
                         "bad.toml:6: nodelink.Address: \"x\" is not a network address (zone:net/node, each 0 to 65535)\n");
}

TEST(ConfigText, FilesAtFault) {
    ScratchDir config("fault"), work("fault");
    WriteFile(config / "RUVO.DAT", std::string(6428, '\0'));
    WriteFile(config / "NODELINK.DAT", std::string(4461, '\0'));
    const test::RunResult exported = Ruvocfg({"--export"}, config.Path, work.Path);
    EXPECT_EQ(exported.Exit, 1);
    EXPECT_EQ(exported.Out, "");
    EXPECT_EQ(exported.Err, "ruvocfg: NODELINK.DAT: its length (4461 bytes) is not a whole number of records\n");

    // A list the document replaces must be whole first; one it leaves out does not matter.
    WriteFile(work / "links.toml", "nodelink = []\n");
    const test::RunResult apply = Ruvocfg({"--apply", "links.toml"}, config.Path, work.Path);
    EXPECT_EQ(apply.Exit, 1);
    EXPECT_EQ(ReadFile(config / "NODELINK.DAT").size(), 4461u);
    WriteFile(work / "name.toml", "[settings]\nSysopName = \"Jo\"\n");
    EXPECT_EQ(Ruvocfg({"--apply", "name.toml"}, config.Path, work.Path).Exit, 0);

    // A configuration directory that is not there gets nothing.
    const test::RunResult nowhere = Ruvocfg({"--apply", "name.toml"}, config / "missing", work.Path);
    EXPECT_EQ(nowhere.Exit, 1);
    // Said by its place: the directory that is missing.
    EXPECT_EQ(nowhere.Err, "ruvocfg: cannot write " + (config / "missing/") + ": No such file or directory\n"
                           "ruvocfg: nothing was written\n");
    EXPECT_FALSE(test::Exists(config / "missing"));

    // No settings, no configuration: nothing to export (a document of empty lists would empty
    // every list where it went).
    ScratchDir empty("none");
    const test::RunResult none = Ruvocfg({"--export"}, empty.Path, work.Path);
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, "ruvocfg: no RUVO.DAT in " + Shown(empty.Path) + ": nothing to export\n");

    // Where the document cannot be written, nothing is.
    mkdir((work / "out.toml").c_str(), 0755);
    WriteFile(config / "NODELINK.DAT", "");
    for (const std::string& target : {work / "out.toml", work / "missing/out.toml"}) {
        const test::RunResult r = Ruvocfg({"--export", target}, config.Path, work.Path);
        EXPECT_EQ(r.Exit, 1) << target;
        EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
    }
    EXPECT_EQ(Listing(work.Path), "links.toml name.toml out.toml ");

    // Nor over one of the configuration's own files, there or to be made there, by any name: a
    // document in place of a list would leave a file the area manager cannot read.
    const std::string before = Listing(config.Path), settings = ReadFile(config / "RUVO.DAT");
    ASSERT_EQ(::symlink((config / "RUVO.DAT").c_str(), (work / "link.toml").c_str()), 0);
    for (const std::string& target : {config / "RUVO.DAT", config / "nodelink.dat", config / "ECHOFEED.DAT", config / "Ruvo.Bak",
                                      config / "../" + std::filesystem::path(config.Path).filename().string() + "/PROTAREA.DAT",
                                      work / "link.toml"}) {
        const test::RunResult r = Ruvocfg({"--export", target}, config.Path, work.Path);
        EXPECT_EQ(r.Exit, 1) << target;
        EXPECT_NE(r.Err.find("is the configuration's own"), std::string::npos) << r.Err;
    }
    EXPECT_EQ(Listing(config.Path), before);
    EXPECT_EQ(ReadFile(config / "RUVO.DAT"), settings);
}

TEST(ConfigText, CheckSaysEachProblemAndExitsOneForAny) {
    ScratchDir config("chk"), work("chk");
    WriteFile(work / "good.toml", "[settings]\nSysopName = \"Jo\"\n\n[[nodelink]]\nAddress = \"2:2448/5\"\nPassword = \"A\"\n");
    ASSERT_EQ(Ruvocfg({"--apply", "good.toml"}, config.Path, work.Path).Exit, 0);
    // The defaults name files in the configuration directory only: nothing to find missing.
    test::RunResult r = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Out, "");

    // A document is checked as it would leave the configuration, and nothing is written.
    WriteFile(work / "more.toml", "[[nodelink]]\nAddress = \"2:2448/5\"\n\n[[nodelink]]\nAddress = \"2:2448/5\"\nPassword = \"B\"\n");
    r = Ruvocfg({"--check", "more.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "more.toml:1: NODELINK.DAT record 1 (2:2448/5): Password is empty\n"
                     "more.toml:4: NODELINK.DAT record 2 (2:2448/5): the same address as record 1\n");
    EXPECT_EQ(Ruvocfg({"--check"}, config.Path, work.Path).Exit, 0);
}

// With a document each problem of a value it gives names the line of its key, or of its record's
// table for what it leaves out; DOS paths are not looked up but counted in a note, which leaves
// the exit code alone.
TEST(ConfigText, CheckNamesTheDocumentsLinesAndLeavesDosPathsAlone) {
    ScratchDir config("dos"), work("dos");
    WriteFile(work / "doc.toml", "[settings]\n"
                                 "# a comment\n"
                                 "SquishConfigFile = \"C:\\\\SQUISH\\\\SQUISH.CFG\"\n"
                                 "LanguageFile = \"nowhere/ENGLISH.LNG\"\n"
                                 "LogFile = \"c:/ruvo/ruvo.log\"\n"
                                 "\n"
                                 "[[nodelink]]\n"
                                 "Address = \"2:2448/5\"\n"
                                 "Password = \"A\"\n"
                                 "LanguageFile = \"D:GERMAN.LNG\"\n"
                                 "\n"
                                 "[[nodelink]]\n"
                                 "Address = \"2:2448/6\"\n"
                                 "LanguageFile = \"gone.lng\"\n");
    const std::string dir = Shown(config.Path);
    const std::string note = "ruvocfg: 3 DOS paths with a drive letter or a backslash were not looked up on this host\n";
    test::RunResult r = Ruvocfg({"--check", "doc.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "doc.toml:4: RUVO.DAT: LanguageFile: " + dir + "nowhere/ENGLISH.LNG does not exist\n"
                     "doc.toml:12: NODELINK.DAT record 2 (2:2448/6): Password is empty\n"
                     "doc.toml:14: NODELINK.DAT record 2 (2:2448/6): LanguageFile: " + dir + "gone.lng does not exist\n");
    EXPECT_EQ(r.Err, note);
    // Once applied, the same problems come from the files, without lines; a document that leaves
    // a field out leaves it to RUVO.DAT, and names no line for it.
    ASSERT_EQ(Ruvocfg({"--apply", "doc.toml"}, config.Path, work.Path).Exit, 0);
    const std::string fromFiles = "RUVO.DAT: LanguageFile: " + dir + "nowhere/ENGLISH.LNG does not exist\n"
                                  "NODELINK.DAT record 2 (2:2448/6): Password is empty\n"
                                  "NODELINK.DAT record 2 (2:2448/6): LanguageFile: " + dir + "gone.lng does not exist\n";
    r = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(r.Out, fromFiles);
    EXPECT_EQ(r.Err, note);
    WriteFile(work / "name.toml", "[settings]\nSysopName = \"Jo\"\n");
    r = Ruvocfg({"--check", "name.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Out, fromFiles);
    // DOS paths alone are no problem.
    WriteFile(work / "dos.toml", "nodelink = []\n[settings]\nLanguageFile = \"C:\\\\RUVO\\\\ENGLISH.LNG\"\n");
    r = Ruvocfg({"--check", "dos.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Err, "ruvocfg: 3 DOS paths with a drive letter or a backslash were not looked up on this host\n");
}

TEST(ConfigText, OnlyTheAcceptedCommandLines) {
    ScratchDir config("cl"), work("cl");
    const std::vector<std::vector<std::string>> wrong = {{"--apply"}, {"--apply", "a", "b"}, {"--export", "a", "b"},
                                                         {"--check", "a", "b"}, {"--export", "/C", "x"}};
    for (const auto& args : wrong) {
        const test::RunResult r = Ruvocfg(args, config.Path, work.Path);
        EXPECT_EQ(r.Exit, 2) << args[0];
        EXPECT_NE(r.Err.find("--apply FILE"), std::string::npos);
    }
    EXPECT_NE(Ruvocfg({"--help"}, config.Path, work.Path).Out.find("ruvocfg --export [FILE]"), std::string::npos);
    EXPECT_EQ(Listing(config.Path), "");
}

// A stop signal while the new files are written leaves every file as it was and nothing beside
// them; one while they go in place waits until all are, and the run ends as finished.
TEST(ConfigText, ASignalDuringApplyWritesNothingOrWaits) {
    ScratchDir config("sig"), work("sig");
    ASSERT_EQ(Ruvocfg({"/C", RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG"}, config.Path, work.Path).Exit, 0);
    const std::string listing = Listing(config.Path);
    std::vector<std::string> before;
    for (const char* name : DataFiles) before.push_back(ReadFile(config / name));
    WriteFile(work / "change.toml", "nodelink = []\n\n[settings]\nSysopName = \"Jo\"\n");
    struct Case {
        const char* After;  // the file change after which SIGTERM comes
        bool Stopped;
    };
    for (const Case& c : {Case{"1", true}, Case{"2", true}, Case{"4", false}}) {
        SCOPED_TRACE(c.After);
        const test::RunResult r = Ruvocfg({"--apply", "change.toml"}, config.Path, work.Path,
                                          {{"RUVO_TEST_STOP_AFTER_WRITES", c.After}, {"RUVO_TEST_STOP_SIGNAL", "15"}});
        EXPECT_EQ(r.Exit, c.Stopped ? 143 : 0);
        EXPECT_EQ(r.Err, c.Stopped ? "ruvocfg: stopped by a signal; nothing was written\n" : "");
        if (c.Stopped) {
            EXPECT_EQ(Listing(config.Path), listing);
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(ReadFile(config / DataFiles[i]) == before[i]) << DataFiles[i];
        } else {
            EXPECT_EQ(ReadFile(config / "NODELINK.DAT").size(), 0u);
            EXPECT_EQ(ReadFile(config / "RUVO.DAT").substr(2213, 3), "\x02Jo");
        }
    }
}

// An --apply killed while its files go in place is undone by the next run that takes the lock,
// which says so without calling it an import.
TEST(ConfigText, AnApplyKilledAmidItsRenamesIsUndoneByTheNextRun) {
    ScratchDir config("kill"), work("kill");
    ASSERT_EQ(Ruvocfg({"/C", RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG"}, config.Path, work.Path).Exit, 0);
    std::vector<std::string> before;
    for (const char* name : DataFiles) before.push_back(ReadFile(config / name));
    WriteFile(work / "change.toml", "nodelink = []\nechofeed = []\n\n[settings]\nSysopName = \"Jo\"\n");
    // Three files written, the journal written and renamed, three kept links: killed with one
    // file renamed.
    const test::RunResult cut = Ruvocfg({"--apply", "change.toml"}, config.Path, work.Path,
                                        {{"RUVO_TEST_STOP_AFTER_WRITES", "9"}});
    ASSERT_EQ(cut.Exit, 137);
    ASSERT_TRUE(test::Exists(config / ".RUVOCFG.JNL"));
    WriteFile(work / "nothing.toml", "");
    const test::RunResult next = Ruvocfg({"--apply", "nothing.toml"}, config.Path, work.Path);
    EXPECT_EQ(next.Exit, 0);
    EXPECT_EQ(next.Err, "ruvocfg: a save of several files cut short in " + Shown(config.Path) +
                            " was undone; the files are as before it\n");
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(ReadFile(config / DataFiles[i]) == before[i]) << DataFiles[i];
    EXPECT_FALSE(test::Exists(config / ".RUVOCFG.JNL"));
}

// Where no thread can be started, --apply does on its own thread what it would have done on
// others, a document read in pieces included.
TEST(ConfigText, ApplyWithoutThreads) {
    const test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "needs root to run as another user";
    test::Reachable reach;
    const std::string program = reach.Copy(RUVOCFG_BIN);
    ScratchDir config("nothread"), work("nothread");
    ASSERT_EQ(::chown(config.Path.c_str(), other.Uid, other.Gid), 0);  // the user's own directory
    ::chmod(work.Path.c_str(), 0755);
    // Four records, each followed by comment lines: a document read in pieces, with few records.
    std::string large = "[settings]\nSysopName = \"Jo\"\n";
    for (int i = 1; i <= 4; ++i) {
        large += "\n[[nodelink]]\nAddress = \"2:2448/" + std::to_string(i) + "\"\n";
        for (int k = 0; k < 10000; ++k) large += "# a line of comment to make the document large enough to be read in pieces\n";
    }
    struct Case {
        const char* Name;
        std::string Text;
        const char* Out;
    };
    const Case cases[] = {{"small.toml", "[settings]\nSysopName = \"Jo\"\n", "RUVO.DAT\n"},
                          {"large.toml", large, "NODELINK.DAT, 4 records\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(work / c.Name, c.Text);
        ::chmod((work / c.Name).c_str(), 0644);
        const test::RunResult r = test::RunProgram(program.c_str(), {"--apply", c.Name}, work.Path, config.Path, 60, [&] {
            // The leak check of a sanitized build runs at the end on a thread of its own.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
            // The limit after the switch of user, or the program could not start at all.
            const rlimit one{1, 1};
            if (::setgid(other.Gid) != 0 || ::setuid(other.Uid) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) _exit(119);
        });
        EXPECT_EQ(r.Exit, 0) << r.Err;
        EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
    }
    ASSERT_EQ(ReadFile(config / "RUVO.DAT").size(), 6428u);
    EXPECT_EQ(ReadFile(config / "RUVO.DAT").substr(2213, 3), "\x02Jo");
    EXPECT_EQ(ReadFile(config / "NODELINK.DAT").size(), 4u * 4460);
}

// A save of several files cut between its renames leaves the files half old, half new until the
// next run that may write puts them back: an export or a check of them says so instead.
TEST(ConfigText, AnExportOrACheckOfAHalfDoneSetSaysSo) {
    ScratchDir config("half"), work("half");
    WriteFile(config / "RUVO.DAT", std::string(6428, '\0'));
    static const char journal[] = "ruvocfg replace set 2\nRUVO.DAT\0" "0\0" "0\0" "0\0";
    WriteFile(config / ".RUVOCFG.JNL", std::string(journal, sizeof journal - 1));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--export"}, {"--export", "out.toml"}, {"--check"}}) {
        const test::RunResult r = Ruvocfg(args, config.Path, work.Path);
        EXPECT_EQ(r.Exit, 1) << args.back();
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "ruvocfg: a save of several files in " + Shown(config.Path) +
                             " was cut short; the next run of the editor, /C or --apply puts the old files back\n");
    }
    EXPECT_EQ(Listing(work.Path), "");
}

// A document may come through a pipe by its name, as a shell's process substitution gives it.
TEST(ConfigText, ADocumentThroughANamedPipe) {
    ScratchDir config("fifo"), work("fifo");
    ASSERT_EQ(::mkfifo((work / "doc.toml").c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open((work / "doc.toml").c_str(), O_WRONLY);
        const std::string doc = "[settings]\nSysopName = \"Through a pipe\"\n";
        _exit(fd >= 0 && ::write(fd, doc.data(), doc.size()) == static_cast<ssize_t>(doc.size()) ? 0 : 1);
    }
    const test::RunResult r = Ruvocfg({"--apply", "doc.toml"}, config.Path, work.Path);
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_NE(ReadFile(config / "RUVO.DAT").find("Through a pipe"), std::string::npos);
    mkdir((work / "dir.toml").c_str(), 0700);
    EXPECT_EQ(Ruvocfg({"--apply", "dir.toml"}, config.Path, work.Path).Err, "ruvocfg: cannot read dir.toml: Is a directory\n");
}


// The same bad values through each way in: /C stores them as given and names them, --check
// reports them, --export names what --apply would refuse, and --apply refuses them with the
// document's lines, in the same words.
TEST(ConfigText, EveryWayInSaysTheSameOfTheSameBadValues) {
    ScratchDir config("bad"), work("bad"), other("bad");
    WriteFile(work / "in.cfg", "LOGLEVEL 7\n;AREAS NODEDIM 7\n;NODELINK 2:2448/x 10 A SECRET Name\n");
    const test::RunResult imported = Ruvocfg({"/C", "in.cfg"}, config.Path, work.Path);
    ASSERT_EQ(imported.Exit, 0);
    const std::string address = "\"2:2448/x\" is not a network address (zone:net/node, each 0 to 65535)";
    EXPECT_EQ(imported.Err, "`LOGLEVEL': LogLevel: 7 is outside 1 to 6: stored as given\n"
                            "`;AREAS NODEDIM': NodeDimensions: 7 is not 0, 2, 3 or 4: stored as given\n"
                            "`;NODELINK 2:2448/x': Address: " + address + ": stored as given\n");
    const test::RunResult check = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(check.Exit, 1);
    for (const std::string& line : {std::string("RUVO.DAT: NodeDimensions: 7 is not 0, 2, 3 or 4\n"),
                                    std::string("RUVO.DAT: LogLevel: 7 is outside 1 to 6\n"),
                                    "NODELINK.DAT record 1 (2:2448/x): Address: " + address + "\n"})
        EXPECT_NE(check.Out.find(line), std::string::npos) << line << check.Out;
    const test::RunResult exported = Ruvocfg({"--export", "doc.toml"}, config.Path, work.Path);
    EXPECT_EQ(exported.Exit, 0);
    EXPECT_EQ(exported.Err, "ruvocfg: RUVO.DAT: NodeDimensions: 7 is not 0, 2, 3 or 4; --apply will refuse it\n"
                            "ruvocfg: RUVO.DAT: LogLevel: 7 is outside 1 to 6; --apply will refuse it\n"
                            "ruvocfg: NODELINK.DAT record 1 (2:2448/x): Address: " + address + "; --apply will refuse it\n");
    const test::RunResult applied = Ruvocfg({"--apply", "doc.toml"}, other.Path, work.Path);
    EXPECT_EQ(applied.Exit, 1);
    for (const std::string& line : {std::string("settings.NodeDimensions: 7 is not 0, 2, 3 or 4\n"),
                                    std::string("settings.LogLevel: 7 is outside 1 to 6\n"),
                                    "nodelink.Address: " + address + "\n"})
        EXPECT_NE(applied.Err.find(line), std::string::npos) << line << applied.Err;
    EXPECT_EQ(Listing(other.Path), "");

    // The rest of the bad values, through /C and through --apply, in the same words: Log Level 0,
    // Pointnet -5 (the import keeps the 16 bits, as the area manager would read them), an aka with
    // a blank, a password one over.
    ScratchDir more("bad");
    WriteFile(work / "more.cfg", "LOGLEVEL 0\n;POINTNET -5\n");
    const test::RunResult moreImported = Ruvocfg({"/C", "more.cfg"}, more.Path, work.Path);
    EXPECT_EQ(moreImported.Err, "`LOGLEVEL': LogLevel: 0 is outside 1 to 6: stored as given\n"
                                "`;POINTNET': Pointnet: -5 is outside 0 to 65535: stored as 65531\n");
    EXPECT_NE(Ruvocfg({"--check"}, more.Path, work.Path).Out.find("RUVO.DAT: LogLevel: 0 is outside 1 to 6\n"),
              std::string::npos);
    WriteFile(work / "more.toml", "[settings]\nLogLevel = 0\nPointnet = -5\n[[nodelink]]\nAddress = \"2:2448/1\"\n"
                                  "Akas = [\"2:1/1 x\"]\nPassword = \"123456789\"\n");
    const test::RunResult moreApplied = Ruvocfg({"--apply", "more.toml"}, other.Path, work.Path);
    EXPECT_EQ(moreApplied.Exit, 1);
    EXPECT_EQ(moreApplied.Err, "more.toml:2: settings.LogLevel: 0 is outside 1 to 6\n"
                               "more.toml:3: settings.Pointnet: -5 is outside 0 to 65535\n"
                               "more.toml:6: nodelink.Akas line 1: \"2:1/1 x\" is not a network address (zone:net/node, "
                               "each 0 to 65535)\n"
                               "more.toml:7: nodelink.Password: the password is 9 characters, longer than the 8 of the "
                               "field\n"
                               "ruvocfg: nothing was written\n");
    EXPECT_EQ(Listing(other.Path), "");
}


// A document without settings, applied where there is no RUVO.DAT, makes one from the defaults,
// with nothing behind its texts but zeros; one that is there (or cannot be read) is left alone.
TEST(ConfigText, AMissingRuvoDatStartsFromTheDefaults) {
    ScratchDir config("fresh"), work("fresh");
    WriteFile(work / "links.toml", "[[nodelink]]\nAddress = \"2:2448/5\"\nPassword = \"SECRET\"\n");
    WriteFile(work / "settings.toml", "[settings]\nEchoAliases = \"ROBOT\"\n");
    const test::RunResult r = Ruvocfg({"--apply", "links.toml"}, config.Path, work.Path);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "Wrote " + Shown(config.Path) + "RUVO.DAT\nWrote " + Shown(config.Path) + "NODELINK.DAT, 1 record\n");
    const std::string made = ReadFile(config / "RUVO.DAT");
    ASSERT_EQ(made.size(), 6428u);
    const test::RunResult again = Ruvocfg({"--apply", "links.toml"}, config.Path, work.Path);
    EXPECT_EQ(again.Out, "");  // nothing changed, nothing written
    EXPECT_EQ(ReadFile(config / "RUVO.DAT"), made);

    // Settings given over the defaults: the shorter text has zeros behind it, not the default's
    // bytes ("AREAFIX AREAMGR ECHOMGR").
    ScratchDir other("fresh");
    ASSERT_EQ(Ruvocfg({"--apply", "settings.toml"}, other.Path, work.Path).Exit, 0);
    const std::string bytes = ReadFile(other / "RUVO.DAT");
    ASSERT_EQ(bytes.size(), 6428u);
    EXPECT_EQ(bytes.substr(0, 41), std::string("\x05ROBOT") + std::string(35, '\0'));

    // A RUVO.DAT that cannot be read is no missing one: it stays as it is.
    ScratchDir damaged("fresh");
    WriteFile(damaged / "RUVO.DAT", "short");
    const test::RunResult kept = Ruvocfg({"--apply", "links.toml"}, damaged.Path, work.Path);
    EXPECT_EQ(kept.Exit, 0) << kept.Err;
    EXPECT_EQ(ReadFile(damaged / "RUVO.DAT"), "short");
}


// --check reads a list a part at a time: a duplicate whose records stand in different parts is
// found, and a list that is not whole records is said as such, with nothing of its records.
TEST(ConfigText, CheckReadsABigListInParts) {
    ScratchDir config("parts"), work("parts");
    WriteFile(work / "in.cfg", "");
    ASSERT_EQ(Ruvocfg({"/C", "in.cfg"}, config.Path, work.Path).Exit, 0);  // a RUVO.DAT of the defaults
    std::string links;
    for (int i = 0; i < 1200; ++i) {  // more than 4 MB of nodelinks
        std::string unit(4460, '\0');
        const std::string address = i == 1100 ? "2:5020/7" : "2:5020/" + std::to_string(1000 + i);
        unit[36] = static_cast<char>(address.size());  // Address
        unit.replace(37, address.size(), address);
        unit[57] = 2;  // Password
        unit.replace(58, 2, "PW");
        links += unit;
    }
    links.replace(36 + 7 * 4460 + 1, 8, "2:5020/7");  // record 8 has the same address as record 1101
    links[36 + 7 * 4460] = 8;
    WriteFile(config / "NODELINK.DAT", links);
    const test::RunResult check = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(check.Exit, 1);
    EXPECT_NE(check.Out.find("NODELINK.DAT record 1101 (2:5020/7): the same address as record 8\n"), std::string::npos)
        << check.Out.substr(0, 2000);
    WriteFile(config / "NODELINK.DAT", links + "x");
    const test::RunResult damaged = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(damaged.Exit, 1);
    EXPECT_NE(damaged.Out.find("NODELINK.DAT: its length (" + std::to_string(links.size() + 1) +
                               " bytes) is not a whole number of records\n"), std::string::npos) << damaged.Out.substr(0, 2000);
    EXPECT_EQ(damaged.Out.find("NODELINK.DAT record"), std::string::npos);
}


// A template's % letters that its field does not know are a note of --check, not a problem: the
// exit code stays as the rest of the configuration makes it.
TEST(ConfigText, UnknownTemplateLettersAreANoteOnly) {
    ScratchDir config("tpl"), work("tpl");
    WriteFile(work / "in.cfg", ";RESCAN LINE squish rescan %t %a %z %z\n;MSGCTL AREA %T%#%q\n;FILECTL AREA %12#\n");
    ASSERT_EQ(Ruvocfg({"/C", "in.cfg"}, config.Path, work.Path).Exit, 0);
    const test::RunResult check = Ruvocfg({"--check"}, config.Path, work.Path);
    EXPECT_EQ(check.Out, "");
    EXPECT_EQ(check.Exit, 0);
    EXPECT_EQ(check.Err, "ruvocfg: RUVO.DAT: MsgAreaCtlTemplate: %q is not one of its letters (%T %t %g %l %#); the area "
                         "manager may leave it as it stands\n"
                         "ruvocfg: RUVO.DAT: RescanLineTemplate: %z is not one of its letters (%t %a); the area manager "
                         "may leave it as it stands\n");
    // With a document, of the configuration as the document leaves it.
    WriteFile(work / "mend.toml", "[settings]\nRescanLineTemplate = \"r %t %a\"\nEchoAreaTemplate = \"EchoArea %t %y\"\n");
    const test::RunResult withDoc = Ruvocfg({"--check", "mend.toml"}, config.Path, work.Path);
    EXPECT_EQ(withDoc.Exit, 0);
    EXPECT_EQ(withDoc.Err, "ruvocfg: RUVO.DAT: MsgAreaCtlTemplate: %q is not one of its letters (%T %t %g %l %#); the area "
                           "manager may leave it as it stands\n"
                           "ruvocfg: RUVO.DAT: EchoAreaTemplate: %y is not one of its letters (%t %p %s %n); the area "
                           "manager may leave it as it stands\n");
}

}  // namespace
}  // namespace ruvo::textmode
