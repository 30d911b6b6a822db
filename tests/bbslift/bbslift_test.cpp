// End-to-end runs of the built bbslift on small files in a scratch directory of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/other_user.h"

namespace fs = std::filesystem;

namespace {

// A plain run prints this on standard output. With --dry-run it goes to standard error, so that
// standard output holds nothing but the text to append.
const std::string Banner = "\nBBSLIFT  Import AREAS.BBS to SQUISH.CFG Ruvo Utility, Version 0.30.\n\n";
const std::string DataDir = RUVO_SOURCE_DIR "/tests/bbslift/data";

// The code stays -1 when the pipes or the terminal could not be set up, which matches no exit
// status. A child ended by a signal gives 1000 plus the signal number, out of the range of exit
// codes.
struct Result {
    int code = -1;
    std::string out, err;
};

// Runs bbslift with the arguments (no shell); fileSizeLimit > 0 sets RLIMIT_FSIZE in the child;
// with SIGXFSZ ignored unless keepSigxfsz; onTerminal gives it a pseudo terminal as standard output;
// cwd, when given, is its working directory.
Result RunBbsLift(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0, bool onTerminal = false,
                  bool keepSigxfsz = false, const std::string& cwd = {}) {
    int outPipe[2], errPipe[2];
    if (pipe(errPipe) != 0) return {};
    if (onTerminal) {
        outPipe[0] = posix_openpt(O_RDWR | O_NOCTTY);
        if (outPipe[0] < 0 || grantpt(outPipe[0]) != 0 || unlockpt(outPipe[0]) != 0) return {};
        outPipe[1] = open(ptsname(outPipe[0]), O_RDWR | O_NOCTTY);
        if (outPipe[1] < 0) return {};
    } else if (pipe(outPipe) != 0) {
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        dup2(null, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, keepSigxfsz ? SIG_DFL : SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        std::string bin = BBSLIFT_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Result r;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int openPipes = 2;
    while (openPipes > 0) {
        if (poll(fds, 2, 30000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);  // a terminal ends with EIO
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return r;
}

// A file that cannot be opened reads as an empty string, so tests that care about the difference
// ask fs::exists as well. Binary mode keeps CR, LF and Ctrl-Z as they are.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file; the stream closes on return, so the bytes are there before a child is
// started.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The last line of a run: what it did with the areas.
std::string Summary(const std::string& areas, std::size_t appended, const std::string& squish, std::size_t defined,
                    std::size_t named, bool look = false) {
    return areas + ": " + std::to_string(appended) + (appended == 1 ? " area" : " areas") +
           (look ? " to append to `" : " appended to `") + squish + "', " + std::to_string(defined) +
           " already there, " + std::to_string(named) + " named.\n";
}

// What a run said of the lines of AREAS.BBS: its standard error less the last line.
std::string Notes(const std::string& err) {
    const std::size_t last = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
    return last == std::string::npos ? std::string() : err.substr(0, last + 1);
}

class BbsLift : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bbslift-test-XXXXXX").string();
        // mkdtemp writes the real name over the X characters in place, so the path is taken from
        // pattern after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        areas = dir / "areas.bbs";
        squish = dir / "squish.cfg";
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Lift(const std::string& level = "100", const std::string& locks = "AB") {
        return RunBbsLift({areas.string(), squish.string(), level, locks});
    }
    // The front of a note on line n of the AREAS.BBS of Lift.
    std::string At(int n) const { return areas.string() + ":" + std::to_string(n) + ": "; }
    std::string Summary(std::size_t appended, std::size_t defined = 0, std::size_t named = 0) const {
        return ::Summary(areas.string(), appended, squish.string(), defined, named);
    }

    fs::path dir, areas, squish;
};

TEST_F(BbsLift, FewerThanFourArgumentsShowUsage) {
    // No argument and one too few: both print the usage on standard output and end with code 0,
    // not as an error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b", "c"}}) {
        Result r = RunBbsLift(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, Banner +
                             "Usage: BBSLIFT <areas.bbs> <squish.cfg> <level> <lock(s)>\n\n"
                             "  <areas.bbs>   Your AREAS.BBS file to import.\n"
                             "  <squish.cfg>  Your SQUISH.CFG file to which the areas will be appended to.\n"
                             "  <level>       Access level to assign to areas (0-255).\n"
                             "  <lock(s)>     Lock characters to assign to areas (`A'..`Z')\n\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(BbsLift, HelpVersionAndALookBeforeTheFileChanges) {
    Result version = RunBbsLift({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "bbslift 0.30\n");
    for (const char* help : {"--help", "-h"}) {
        Result r = RunBbsLift({help});
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("Usage: BBSLIFT <areas.bbs>"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("bbslift --dry-run <areas.bbs>"), std::string::npos) << r.out;
    }

    // --dry-run writes what a run would append, and no file: not even a missing Squish file.
    const fs::path sample = RUVO_SOURCE_DIR "/examples/linux";
    for (const char* name : {"AREAS.BBS", "squish.cfg", "areas.cfg"}) fs::copy_file(sample / name, dir / name);
    const fs::path cfg = dir / "squish.cfg";
    Result look = RunBbsLift({"--dry-run", "AREAS.BBS", "squish.cfg", "10", "A"}, 0, false, false, dir.string());
    EXPECT_EQ(look.code, 0);
    EXPECT_EQ(look.out, Read(DataDir + "/linux-appended.cfg"));
    EXPECT_EQ(look.err, Banner + Read(DataDir + "/linux-stderr.txt") + ::Summary("AREAS.BBS", 19, "squish.cfg", 2, 11, true));
    EXPECT_EQ(Read(cfg), Read(sample / "squish.cfg"));
    const fs::path missing = dir / "missing.cfg";
    Write(areas, "System\r\nc:\\a A 1:2/3\r\n");
    look = RunBbsLift({"--dry-run", areas.string(), missing.string(), "1", "A"});
    EXPECT_EQ(look.code, 0);
    EXPECT_EQ(look.out, "EchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              1 A\r\n");
    EXPECT_FALSE(fs::exists(missing));
    Write(missing, "Address 1:2/3");  // the missing line end is part of what is appended
    look = RunBbsLift({"--dry-run", areas.string(), missing.string(), "1", "A"});
    EXPECT_EQ(look.out, "\r\nEchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              1 A\r\n");
    EXPECT_EQ(Read(missing), "Address 1:2/3");
    // A look whose standard output cannot be written says so, and names no Squish file.
    const std::string full = std::string(BBSLIFT_BIN) + " --dry-run " + areas.string() + " " + missing.string() +
                             " 1 A > /dev/full 2> " + (dir / "full.txt").string();
    const int status = std::system(full.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 101) << status;
    EXPECT_EQ(Read(dir / "full.txt"), Banner + "bbslift: unable to write standard output: No space left on device\n");
    Result few = RunBbsLift({"--dry-run", areas.string()});
    EXPECT_EQ(few.code, 0);
    EXPECT_NE(few.out.find("Usage: BBSLIFT"), std::string::npos);
}

// A look promises what a run would do: where a run cannot make the Squish file (its directory is
// missing or is a file, a link to nowhere has its name), the look says so too and shows nothing
// to append.
TEST_F(BbsLift, ALookFailsWhereTheRunWould) {
    Write(areas, "System\r\nc:\\a A 1:2/3\r\n");
    Write(dir / "plain", "");
    fs::create_symlink(dir / "nowhere.cfg", dir / "dangling.cfg");
    for (const char* where : {"missing/squish.cfg", "plain/squish.cfg", "dangling.cfg"}) {
        const std::string cfg = (dir / where).string();
        // The real run goes first and must fail without creating anything; otherwise the look
        // after it would meet a different directory.
        Result run = RunBbsLift({areas.string(), cfg, "1", "A"});
        Result look = RunBbsLift({"--dry-run", areas.string(), cfg, "1", "A"});
        SCOPED_TRACE(where);
        EXPECT_NE(run.code, 0);
        EXPECT_EQ(look.code, run.code);
        EXPECT_EQ(look.out, "");
        EXPECT_NE(look.err.find("Unable to open Squish file"), std::string::npos) << look.err;
    }
}

// The fixture holds the examples of every kind of line: signs, no nodes, long and exact tags,
// comments, empty and tagless lines, and a Ctrl-Z that ends the file before its last line.
TEST_F(BbsLift, ConvertsEveryKindOfLine) {
    fs::copy_file(DataDir + "/areas.bbs", areas);
    fs::copy_file(DataDir + "/squish.cfg", squish);
    Result r = Lift();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, Banner);  // not a terminal: no area-in-work line
    EXPECT_EQ(r.err, Summary(7));
    EXPECT_EQ(Read(squish), Read(DataDir + "/expected.cfg"));
}

TEST_F(BbsLift, SquishFileEndings) {
    const std::string area = "System\r\nc:\\a A 1:2/3\r\n";
    const std::string crlf = "EchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              100 AB\r\n";
    const std::string lf = "EchoArea  A              C:\\A 1:2/3\n;EchoSpec A              100 AB\n";
    // With the CR LF after it, this puts 202 bytes behind the Ctrl-Z, well outside the last 128,
    // where it would count as an end mark.
    const std::string filler(200, 'x');
    struct Case { const char* name; std::string before, after; };
    // The last line end in the file sets the style of what is appended, and CR LF is used when
    // there is none. An unfinished line is completed first; after a lone CR just the LF is added.
    // A Ctrl-Z near the end is cut off with all that follows it.
    const Case cases[] = {
        {"empty", "", crlf},
        {"crlf", "Address 1:2/3\r\n", "Address 1:2/3\r\n" + crlf},
        {"lf", "Address 1:2/3\n", "Address 1:2/3\n" + lf},
        {"last lf wins", "A\r\nB\n", "A\r\nB\n" + lf},
        {"last crlf wins", "A\nB\r\n", "A\nB\r\n" + crlf},
        {"no line end crlf", "A\r\nB", "A\r\nB\r\n" + crlf},
        {"no line end lf", "A\nB", "A\nB\n" + lf},
        {"no line end at all", "B", "B\r\n" + crlf},
        {"lone cr", "A\r", "A\r\n" + crlf},
        {"ctrl-z", "A\r\n\x1a", "A\r\n" + crlf},
        {"ctrl-z and more", "A\r\n\x1a junk \x1a", "A\r\n" + crlf},
        {"ctrl-z mid line", "A\r\nB\x1a", "A\r\nB\r\n" + crlf},
        {"ctrl-z before the last 128 bytes", "A\x1a" + filler + "\r\n", "A\x1a" + filler + "\r\n" + crlf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, since the run before has changed the Squish
        // file.
        Write(areas, area);
        Write(squish, c.before);
        Result r = Lift();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Read(squish), c.after);
    }
}

TEST_F(BbsLift, TheOriginLineIsTheFirstLineWithWordsAndOnlyWhenItNamesNoPath) {
    const std::string a = "EchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              100 AB\r\n";
    const std::string b = "EchoArea  B              /m/b 1:1/4\r\n;EchoSpec B              100 AB\r\n";
    struct Case { const char* name; std::string areas, appended; };
    const Case cases[] = {
        {"comments first", "; AREAS.BBS of Joe\r\n;\r\n\r\n  ; more\r\nSample BBS * Anytown! Joe SysOp\r\nc:\\a A 1:2/3\r\n", a},
        {"no bang, no path", "; list\r\nMy BBS\r\nc:\\a A 1:2/3\r\n", a},
        {"(null)", "(null)\r\nc:\\a A 1:2/3\r\n", a},
        {"no origin line", "; areas\r\nc:\\a A 1:2/3\r\n/m/b B 4\r\n", a + b},
        {"first line an area", "c:\\a A 1:2/3\r\n/m/b B 4\r\n", a + b},
        {"a path with a bang", "c:\\bbs Joe's BBS! 1:2/3\r\n/m/b B 4\r\n", b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(areas, c.areas);
        Write(squish, "");
        Result r = Lift();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Notes(r.err), "");
        EXPECT_EQ(Read(squish), c.appended);
    }
}

TEST_F(BbsLift, AreasAlreadyDefinedAreNotAppendedAgain) {
    Write(dir / "areas.inc", "echoarea OLD /m/old\n");
    const std::string before = "Address 2:5020/1@fidonet\r\nNetArea NETMAIL /m/net\r\n; EchoArea GONE /m/gone\r\n"
                               "Include areas.inc\r\nInclude missing.inc\r\n\x1a";
    Write(squish, before);
    Write(areas, "System\r\n/m/n netmail 1\r\n/m/o Old 2\r\n/m/g GONE 3\r\n/m/x NEW 4\r\n/m/y NEW 5\r\n");
    Result r = Lift();
    EXPECT_EQ(r.code, 0);
    const std::string include = (dir / "missing.inc").string();
    EXPECT_EQ(r.err, squish.string() + ":5: Unable to read include file `" + include +
                         "': No such file or directory; the areas it defines are not known.\n" +
                         At(2) + "Area `NETMAIL': already defined, not appended again.\n" +
                         At(3) + "Area `OLD': already defined, not appended again.\n" +
                         At(6) + "Area `NEW': given twice, not joined: another path.\n" + Summary(2, 2, 3));
    const std::string after = before.substr(0, before.size() - 1) +
                              "EchoArea  GONE           /m/g 2:5020/3\r\n;EchoSpec GONE           100 AB\r\n"
                              "EchoArea  NEW            /m/x 2:5020/4\r\n;EchoSpec NEW            100 AB\r\n";
    EXPECT_EQ(Read(squish), after);

    // The same AREAS.BBS again: nothing to append, so the file is not written at all.
    struct stat st{};
    ASSERT_EQ(stat(squish.c_str(), &st), 0);
    r = Lift();
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find(At(4) + "Area `GONE': already defined"), std::string::npos) << r.err;
    EXPECT_EQ(Read(squish), after);
    Write(squish, before);  // a run that appends nothing keeps a Ctrl-Z tail too
    Write(areas, "System\r\n/m/n NETMAIL 1\r\n");
    r = Lift();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Read(squish), before);
}

TEST_F(BbsLift, AnEarlyCtrlZHidesNoAreaFromTheNextRun) {
    // A Ctrl-Z before the last 128 bytes is a byte of the text: the areas after it count.
    const std::string before = "Address 2:5020/1\r\n\x1a" + std::string(200, ';') + "\r\n";
    Write(squish, before);
    Write(areas, "System\r\n/m/a A 1\r\n");
    ASSERT_EQ(Lift().code, 0);
    const std::string once = Read(squish);
    EXPECT_EQ(once, before + "EchoArea  A              /m/a 2:5020/1\r\n;EchoSpec A              100 AB\r\n");
    Result again = Lift();
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.err, At(2) + "Area `A': already defined, not appended again.\n" + Summary(0, 1, 1));
    EXPECT_EQ(Read(squish), once);
}

// The Linux sample of examples/ holds every kind of line a sysop's AREAS.BBS has: a comment
// block before the origin line, comments after areas, switches of every form, "-p", 5D
// addresses, words that are not addresses, host and DOS paths, a long "#$" path, areas that
// an included file defines already, and a tag listed twice.
TEST_F(BbsLift, TheLinuxSampleEndToEnd) {
    const fs::path sample = RUVO_SOURCE_DIR "/examples/linux";
    for (const char* name : {"AREAS.BBS", "squish.cfg", "areas.cfg"}) fs::copy_file(sample / name, dir / name);
    const fs::path cfg = dir / "squish.cfg";
    const std::vector<std::string> args{"AREAS.BBS", "squish.cfg", "10", "A"};
    Result r = RunBbsLift(args, 0, false, false, dir.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Banner);
    EXPECT_EQ(Read(cfg), Read(sample / "squish.cfg") + Read(DataDir + "/linux-appended.cfg"));
    EXPECT_EQ(r.err, Read(DataDir + "/linux-stderr.txt") + ::Summary("AREAS.BBS", 19, "squish.cfg", 2, 11));

    const std::string once = Read(cfg);
    r = RunBbsLift(args, 0, false, false, dir.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Read(cfg), once);
    EXPECT_NE(r.err.find("AREAS.BBS: 0 areas appended to `squish.cfg', 23 already there, 23 named."), std::string::npos) << r.err;
}

TEST_F(BbsLift, CreatesAMissingSquishFile) {
    Write(areas, "System\nc:\\a A\n");
    Result r = Lift();
    EXPECT_EQ(r.code, 0) << r.err;
    // An area without nodes keeps the blank after its path. The areas file has LF lines, yet CR LF
    // is written: the style follows the Squish file and never the areas file.
    EXPECT_EQ(Read(squish), "EchoArea  A              C:\\A \r\n;EchoSpec A              100 AB\r\n");
    fs::remove(squish);  // with nothing to append it is made empty
    Write(areas, "System\n");
    r = Lift();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(squish));
    EXPECT_EQ(Read(squish), "");
}

// The level is a whole number 0..255 as TextToLong reads it, the locks one word or none.
TEST_F(BbsLift, LevelAndLocksThatCanBeRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"}, {"255", "255"}, {"$1F", "31"}, {" 7", "7"}, {"+7", "7"}, {"$ff", "255"}, {"007", "7"}};
    for (auto [level, written] : cases) {
        Write(areas, "System\r\nc:\\a A\r\n");
        fs::remove(squish);
        Result r = Lift(level, "aZ");
        EXPECT_EQ(r.code, 0) << level << r.err;
        EXPECT_EQ(Read(squish), std::string("EchoArea  A              C:\\A \r\n;EchoSpec A              ") +
                                    written + " aZ\r\n")
            << level;
    }
    fs::remove(squish);
    EXPECT_EQ(Lift("1", "").code, 0);  // no locks at all
    EXPECT_EQ(Read(squish), "EchoArea  A              C:\\A \r\n;EchoSpec A              1 \r\n");
}

// An argument that cannot be right refuses the run before anything is opened: the start lines,
// one line naming it, exit 1, the Squish file as it was (a missing one not made), a look alike.
TEST_F(BbsLift, ArgumentsThatCannotBeRightAreRefused) {
    Write(areas, "System\r\nc:\\a A 1:2/3\r\n");
    struct Case { std::vector<std::string> args; std::string line; };
    const Case cases[] = {
        {{"abc", "A"}, "the level `abc' is not a whole number from 0 to 255"},
        {{"256", "A"}, "the level `256' is not a whole number from 0 to 255"},
        {{"-1", "A"}, "the level `-1' is not a whole number from 0 to 255"},
        {{"42 ", "A"}, "the level `42 ' is not a whole number from 0 to 255"},
        {{"", "A"}, "the level `' is not a whole number from 0 to 255"},
        {{"$100", "A"}, "the level `$100' is not a whole number from 0 to 255"},
        {{"1", "A B"}, "the locks `A B' are not one word without control characters"},
        {{"1", "AB\nEchoArea EVIL /x"}, "the locks `AB?EchoArea EVIL /x' are not one word without control characters"},
        {{"1", "A\tB"}, "the locks `A?B' are not one word without control characters"},
        {{"1", std::string(256, 'L')}, "the locks are 256 characters long, more than 255"},
        {{"1", "A", "B"}, "a fifth argument `B' is one too many (the locks are one word)"},
    };
    for (const bool look : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line + (look ? " (look)" : ""));
            for (const bool exists : {false, true}) {
                if (exists) Write(squish, "Address 1:2/3\r\n\x1a");
                else fs::remove(squish);
                std::vector<std::string> args{areas.string(), squish.string()};
                if (look) args.insert(args.begin(), "--dry-run");
                args.insert(args.end(), c.args.begin(), c.args.end());
                Result r = RunBbsLift(args);
                EXPECT_EQ(r.code, 1);
                EXPECT_EQ(r.out + r.err, Banner + "bbslift: " + c.line + "; nothing is appended.\n");
                EXPECT_EQ(fs::exists(squish), exists);
                if (exists) {
                    EXPECT_EQ(Read(squish), "Address 1:2/3\r\n\x1a");
                }
            }
        }
    }
}

// The two file names the other way round: a Squish file given as AREAS.BBS is refused, in any
// letter case of its first keyword, after any comments.
TEST_F(BbsLift, ASquishFileGivenAsAreasBbsIsRefused) {
    const std::string cfgText = "; Squish configuration\r\naddress 2:5020/1\r\nEchoArea A /m/a 2:5020/2\r\n";
    const std::pair<const char*, const char*> cases[] = {
        {"; Squish configuration\r\naddress 2:5020/1\r\n", "line 2 begins with `address'"},
        {"ECHOAREA A /m/a\r\n", "line 1 begins with `ECHOAREA'"},
        {"\r\nInclude areas.cfg\r\n", "line 2 begins with `Include'"},
        {"Origin Birchwood\r\n", "line 1 begins with `Origin'"},
    };
    for (auto [text, where] : cases) {
        SCOPED_TRACE(text);
        Write(areas, text);
        Write(squish, cfgText);
        for (const bool look : {false, true}) {
            std::vector<std::string> args{areas.string(), squish.string(), "1", "A"};
            if (look) args.insert(args.begin(), "--dry-run");
            Result r = RunBbsLift(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, look ? "" : Banner);
            EXPECT_EQ(r.err, (look ? Banner : "") + "bbslift: AREAS file `" + areas.string() +
                                 "' looks like a Squish configuration file: are the two file names the other way round? "
                                 "(its " + where + "); nothing is appended.\n");
            EXPECT_EQ(Read(squish), cfgText);
        }
    }
    // A system line that names a path is an area line, whatever its first word.
    Write(areas, "Routing/x A 1\r\n");
    Write(squish, "");
    EXPECT_EQ(Lift().code, 0);
}

TEST_F(BbsLift, AFileOfOneLineAppendsNothing) {
    // A line with an end, a line without one and an empty file: the single line is taken as the
    // origin, so no area is left.
    for (const char* only : {"System name\r\n", "Sample BBS * Anytown! Joe SysOp", ""}) {
        Write(areas, only);
        Write(squish, "A\r\nB");  // no line end, and none is added when nothing follows
        Result r = Lift();
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(Read(squish), "A\r\nB");
    }
}

TEST_F(BbsLift, AreasFileWithLfLinesAndNoFinalLineEnd) {
    // The point ".1" belongs to the node before it, so "2:5/6 .1" is written as "2:5/6 6.1". The
    // empty line between the areas is skipped.
    Write(areas, "System\nc:\\a A 1:2/3\n\nc:\\b B 2:5/6 .1");
    Write(squish, "");
    Result r = Lift("5", "C");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Read(squish),
              "EchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              5 C\r\n"
              "EchoArea  B              C:\\B 2:5/6 6.1\r\n;EchoSpec B              5 C\r\n");
}

TEST_F(BbsLift, OpenErrorsTouchNothing) {
    const std::string before = "Address 1:2/3\r\n\x1a";
    fs::path missingAreas = dir / "missing" / "areas.bbs";
    fs::path asDirectory = dir / "cfgdir";
    fs::create_directory(asDirectory);
    fs::path underFile = squish / "sub.cfg";
    fs::path missingDir = dir / "nodir" / "squish.cfg";

    Write(areas, "System\r\nc:\\a A 1:2/3\r\n");
    struct Case { fs::path areas, squish; std::string message; };
    const Case cases[] = {
        {missingAreas, squish, " Unable to open AREAS file `" + missingAreas.string() + "': No such file or directory!\n\n"},
        {dir, squish, " Unable to open AREAS file `" + dir.string() + "': Is a directory!\n\n"},
        {areas, asDirectory, " Unable to open Squish file `" + asDirectory.string() + "': Is a directory!\n\n"},
        {areas, underFile, " Unable to open Squish file `" + underFile.string() + "': Not a directory!\n\n"},
        {areas, missingDir, " Unable to open Squish file `" + missingDir.string() + "': No such file or directory!\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Write(squish, before);
        Result r = RunBbsLift({c.areas.string(), c.squish.string(), "1", "A"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, Banner);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(Read(squish), before);  // the Ctrl-Z tail stays too
    }
    EXPECT_FALSE(fs::exists(missingDir.parent_path()));
    EXPECT_TRUE(fs::is_empty(asDirectory));
}

TEST_F(BbsLift, AReadErrorLeavesNoNewSquishFile) {
    // Reading this process image file from its start fails with an I/O error.
    const std::string unreadable = "/proc/self/mem";
    // Where the file is absent or closed to this user the run would fail at the opening instead,
    // with another code, so the test is skipped.
    if (access(unreadable.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << unreadable;
    Result r = RunBbsLift({unreadable, squish.string(), "1", "A"});
    EXPECT_EQ(r.code, 100);
    EXPECT_NE(r.err.find("; the Squish file is left as it was."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(squish));  // it did not exist before the run

    Write(squish, "A\r\n\x1a");
    r = RunBbsLift({unreadable, squish.string(), "1", "A"});
    EXPECT_EQ(r.code, 100);
    // The Ctrl-Z tail is still there, so nothing was cut before the areas had been read.
    EXPECT_EQ(Read(squish), "A\r\n\x1a");
}

TEST_F(BbsLift, TheAreasFileIsNeverItsOwnSquishFile) {
    const std::string text = "System\r\nc:\\a A 1:2/3\r\n";
    Write(areas, text);
    Result r = RunBbsLift({areas.string(), areas.string(), "1", "A"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, " Unable to open Squish file `" + areas.string() + "': it is the AREAS file itself!\n\n");
    EXPECT_EQ(Read(areas), text);
}

TEST_F(BbsLift, ManyAreasAcrossReadBlocks) {
    std::string input = "System\n", expected;
    // Tags with 0 to 39 extra letters and alternating line ends give lines of many lengths, so the
    // edges of the read blocks fall at different places in them.
    for (int i = 0; i < 6000; ++i) {
        std::string n = std::to_string(i);
        std::string tag = "AREA" + n + std::string(static_cast<std::size_t>(i % 40), 'X');
        input += "c:\\m\\a" + n + " " + tag + " 2:280/" + n + " 1:1/1" + (i % 2 ? "\r\n" : "\n");
        std::string padded = tag + " ";
        // The field is 15 wide and counts at least one blank. AREA5XXXXX with its 10 characters
        // gets 5 blanks, while a tag of 14 or more gets just one.
        if (padded.size() < 15) padded.resize(15, ' ');
        expected += "EchoArea  " + padded + "C:\\M\\A" + n + " 2:280/" + n + " 1:1/1\n;EchoSpec " + padded + "3 Z\n";
    }
    Write(areas, input);
    Write(squish, "Address 2:280/1\n");
    Result r = RunBbsLift({areas.string(), squish.string(), "3", "Z"});
    EXPECT_EQ(r.code, 0);
    // Compared with == inside EXPECT_TRUE, so a failure does not print both texts, which run to
    // hundreds of kilobytes.
    EXPECT_TRUE(Read(squish) == "Address 2:280/1\n" + expected);
}

TEST_F(BbsLift, LongNodeListsLoseOnlyWholeAddresses) {
    std::string nodes = "1:2/1000";
    for (int i = 1; i < 60; ++i) nodes.append(" ").append(std::to_string(1000 + i));
    // 303 characters of nodes on a line of more than 255: 50 addresses fit in 253 characters.
    Write(areas, "System\r\nc:\\big BIG " + nodes + "\r\nc:\\next NEXT 1:2/3\r\n");
    Write(squish, "");
    Result r = Lift();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, At(2) + "Area `BIG': node list longer than 255 characters, 10 addresses left out.\n" + Summary(2, 0, 1));
    std::string kept = nodes.substr(0, 253);
    EXPECT_EQ(kept.substr(kept.size() - 5), " 1049");
    EXPECT_EQ(Read(squish), "EchoArea  BIG            C:\\BIG " + kept + "\r\n;EchoSpec BIG            100 AB\r\n" +
                                "EchoArea  NEXT           C:\\NEXT 1:2/3\r\n;EchoSpec NEXT           100 AB\r\n");
}

TEST_F(BbsLift, ShowsTheAreaInWorkOnlyOnATerminal) {
    Write(areas, "System\r\nc:\\a FIDONEWS 1:2/3\r\nc:\\b SECOND\r\n");
    Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"}, 0, true);
    EXPECT_EQ(r.code, 0);
    // The terminal turns each LF into CR LF.
    const std::string banner = "\r\nBBSLIFT  Import AREAS.BBS to SQUISH.CFG Ruvo Utility, Version 0.30.\r\n\r\n";
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    EXPECT_NE(r.out.find("\r\x1b[KSECOND "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "\r\x1b[K");  // cleared at the end
    EXPECT_EQ(Read(squish), "EchoArea  FIDONEWS       C:\\A 1:2/3\r\n;EchoSpec FIDONEWS       1 A\r\n"
                            "EchoArea  SECOND         C:\\B \r\n;EchoSpec SECOND         1 A\r\n");
}

TEST_F(BbsLift, ControlCharactersOfATagNeverReachTheTerminal) {
    // A title-setting sequence in a tag: no tag, so no area; named with "?" for its control
    // characters on standard error, and never shown.
    Write(areas, "System\r\nc:\\a \x1b]0:x\x07 1:2/3\r\nc:\\b B\r\n");
    Write(areas, "System\r\nc:\\a \x1b]0:x\x07 1:2/3\r\nc:\\b B\r\nc:\\\x1b]0:y\x07 C 1\r\n");
    Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"}, 0, true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    EXPECT_EQ(Notes(r.err), At(2) + "the tag `?]0:x?' holds a control character, so the line gives no area: left out.\n" +
                                At(4) + "Area `C': its path `c:\\?]0:y?' holds a control character, which Squish would end "
                                        "the line at: left out.\n");
    EXPECT_EQ(Read(squish), "EchoArea  B              C:\\B \r\n;EchoSpec B              1 A\r\n");
}

// LC_ALL for the runs of a scope, as the shell would set it for one command.
class LocaleForRuns {
public:
    explicit LocaleForRuns(const char* name) {
        if (const char* was = std::getenv("LC_ALL")) was_ = was;
        ::setenv("LC_ALL", name, 1);
    }
    ~LocaleForRuns() {
        if (was_) ::setenv("LC_ALL", was_->c_str(), 1);
        else ::unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> was_;
};

// In a UTF-8 locale a text of AREAS.BBS that is not UTF-8 is named in its code page 437 letters,
// one that is UTF-8 as it is; in any other locale the notes keep the file's bytes.
TEST_F(BbsLift, NotesShowTheTextsAsTheLocaleTakesThem) {
    Write(areas, "System\r\nc:\\m\x81sic M\x81SIC 1:2/3 h\x81h\r\nc:\\u U\xC3\x9C 1:2/3 \xC3\xBC\r\n");
    struct Case {
        const char* Locale;
        std::string Notes;
    };
    const Case cases[] = {
        {"C.UTF-8", At(2) + "Area `M\xC3\xBCSIC': left out what is neither an address nor a switch: h\xC3\xBCh.\n" +
                        At(3) + "Area `U\xC3\x9C': left out what is neither an address nor a switch: \xC3\xBC.\n"},
        {"C", At(2) + "Area `M\x81SIC': left out what is neither an address nor a switch: h\x81h.\n" + At(3) +
                  "Area `U\xC3\x9C': left out what is neither an address nor a switch: \xC3\xBC.\n"},
    };
    for (const Case& c : cases) {
        Write(squish, "");
        const LocaleForRuns locale(c.Locale);
        Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"});
        EXPECT_EQ(r.code, 0) << c.Locale;
        EXPECT_EQ(Notes(r.err), c.Notes) << c.Locale;
        // The file gets the bytes as they are either way.
        EXPECT_NE(Read(squish).find("EchoArea  M\x81SIC"), std::string::npos) << c.Locale;
    }
}

TEST_F(BbsLift, WriteErrorPutsTheFileBack) {
    std::string lines = "System\r\n";
    for (int i = 0; i < 20000; ++i) lines += "c:\\msg\\area" + std::to_string(i) + " AREA" + std::to_string(i) + " 2:280/1 2 3\r\n";
    Write(areas, lines);
    struct Case { const char* name; std::string before; };
    const Case cases[] = {
        {"ctrl-z tail", "Address 2:280/1\r\nNetArea NETMAIL c:\\msg\\net\r\n\x1a\x1a"},
        {"missing line end", "Address 2:280/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(squish, c.before);
        Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"}, 4096);
        EXPECT_EQ(r.code, 101);
        EXPECT_EQ(r.out, Banner);
        EXPECT_EQ(r.err, " Unable to write Squish file `" + squish.string() +
                             "': File too large; the file is left as it was.\n");
        EXPECT_EQ(Read(squish), c.before);
    }
    // A file that the run created is removed again; bbslift itself turns the file-size signal
    // into a write error.
    fs::remove(squish);
    Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"}, 4096, false, true);
    EXPECT_EQ(r.code, 101);
    EXPECT_FALSE(fs::exists(squish));
}

}  // namespace

namespace {

// A write that fails after many blocks were written: the run ends there, and of the areas it
// has something to say about, it says exactly those whose lines were on their way.
TEST_F(BbsLift, AWriteErrorLateInTheRunEndsWhatIsSaid) {
    // Every area has a word left out, so every area is spoken of; all lines are of one length.
    const int total = 20000;
    std::string lines = "System\r\n";
    for (int i = 0; i < total; ++i) {
        const std::string n = std::to_string(100000 + i);
        lines += "c:\\msg\\a" + n + " T" + n + " 2:280/1 x\r\n";
    }
    Write(areas, lines);
    const std::string before = "Address 2:280/1\r\n";
    Write(squish, before);
    const std::string one = "EchoArea  T100000        C:\\MSG\\A100000 2:280/1\r\n;EchoSpec T100000        1 A\r\n";
    const rlim_t limit = 1 << 20;
    Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"}, limit);
    EXPECT_EQ(r.code, 101);
    EXPECT_EQ(Read(squish), before);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path() == areas || entry.path() == squish) << entry.path();

    const std::string error = " Unable to write Squish file `" + squish.string() +
                              "': File too large; the file is left as it was.\n";
    ASSERT_GE(r.err.size(), error.size());
    EXPECT_EQ(r.err.substr(r.err.size() - error.size()), error);
    std::istringstream said(r.err.substr(0, r.err.size() - error.size()));
    int noted = 0;
    for (std::string line; std::getline(said, line); ++noted)
        ASSERT_EQ(line, At(noted + 2) + "Area `T" + std::to_string(100000 + noted) +
                            "': left out what is neither an address nor a switch: x.");
    // Those are the areas up to the part that crossed the limit (parts are of 64 KiB of AREAS.BBS).
    const int fit = static_cast<int>((limit - before.size()) / one.size());
    const int line = static_cast<int>(lines.size() / (total + 1));
    EXPECT_GE(noted, fit);
    EXPECT_LE(noted, fit + (64 * 1024) / line + 2);
}

}  // namespace

namespace {

// The sanitizers' leak check cannot look at a process that took another user's rights.
void NoLeakCheck() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
}

// A file that may not be written is not written, though the directory would let a new copy take
// its place; root may append to its own 0444 file, as an append could. Root in another user's
// directory has that user's rights. A look fails exactly where the run does.
TEST_F(BbsLift, WhatMayNotBeWrittenIsNotWritten) {
    Write(areas, "System\r\nc:\\a A 1:2/3\r\n");
    const std::string line = "EchoArea  A              C:\\A 1:2/3\r\n;EchoSpec A              1 A\r\n";
    Write(squish, "Address 1:2/3\r\n");
    ::chmod(squish.c_str(), 0444);
    Result r = RunBbsLift({areas.string(), squish.string(), "1", "A"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Read(squish), "Address 1:2/3\r\n" + line);
    EXPECT_EQ(fs::status(squish).permissions() & fs::perms::all, fs::perms(0444));

    const ruvo::test::OtherUser user;
    if (!user.Available) GTEST_SKIP() << "needs root to act as another user";
    NoLeakCheck();
    ruvo::test::ScratchDir theirs("bbslift-theirs");
    ::chown(theirs.Path.c_str(), user.Uid, user.Gid);
    const std::string cfg = theirs / "squish.cfg";
    struct Case { const char* name; mode_t dir, file; bool exists; std::string reason; };
    const Case cases[] = {
        {"their 0444 file", 0755, 0444, true, "Permission denied"},
        {"their directory 0555", 0555, 0644, true, "no new copy of it can be made in its directory: Permission denied"},
        {"missing in their directory 0555", 0555, 0, false, "Permission denied"},
        {"their file, as usual", 0755, 0644, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(theirs.Path.c_str(), 0755);
        fs::remove(cfg);
        if (c.exists) {
            Write(cfg, "Address 1:2/3\r\n");
            ::chown(cfg.c_str(), user.Uid, user.Gid);
            ::chmod(cfg.c_str(), c.file);
        }
        ::chmod(theirs.Path.c_str(), c.dir);
        for (const bool look : {true, false}) {
            std::vector<std::string> args{areas.string(), cfg, "1", "A"};
            if (look) args.insert(args.begin(), "--dry-run");
            r = RunBbsLift(args);
            if (c.reason.empty()) {
                EXPECT_EQ(r.code, 0) << r.err;
                EXPECT_EQ(look ? r.out : Read(cfg), look ? line : "Address 1:2/3\r\n" + line);
                continue;
            }
            EXPECT_EQ(r.code, 1) << look;
            EXPECT_NE(r.err.find(" Unable to open Squish file `" + cfg + "': " + c.reason + "!\n"), std::string::npos)
                << look << r.err;
            EXPECT_EQ(look ? r.out : "", "");
            EXPECT_EQ(fs::exists(cfg), c.exists);
            if (c.exists) {
                EXPECT_EQ(Read(cfg), "Address 1:2/3\r\n");
            }
        }
    }
    // With nothing to append nothing is written, and the run ends well where nothing may be.
    ::chmod(theirs.Path.c_str(), 0755);
    Write(cfg, "Address 1:2/3\r\nEchoArea A /m/a\r\n");
    ::chmod(cfg.c_str(), 0444);
    ::chmod(theirs.Path.c_str(), 0555);
    for (const bool look : {true, false}) {
        std::vector<std::string> args{areas.string(), cfg, "1", "A"};
        if (look) args.insert(args.begin(), "--dry-run");
        r = RunBbsLift(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Read(cfg), "Address 1:2/3\r\nEchoArea A /m/a\r\n");
    }
    ::chmod(theirs.Path.c_str(), 0755);
}

}  // namespace

namespace {

// A tag given again: its addresses join the first line's when path and switches agree, in order
// and without repeats, named under the later line; the 255 rule is counted in that note. Another
// path or other switches leave the first line as it stands; a tag of the Squish file is never
// joined.
TEST_F(BbsLift, ATagGivenTwice) {
    std::string many;
    for (int i = 0; i < 60; ++i) many += " " + std::to_string(1000 + i);
    Write(squish, "Address 2:5020/1\r\nEchoArea OLD /m/old\r\n");
    Write(areas, "System\r\n"
                 "c:\\msg\\a A 1 2\r\n"            // 2
                 "/m/b B 7\r\n"                    // 3
                 "C:\\MSG\\A a 2 3 2:5020/1 4\r\n"  // 4: joined, DOS path in another case
                 "/m/B B 8\r\n"                    // 5: another path
                 "/m/b B -h 9\r\n"                 // 6: other switches
                 "/m/old OLD 5\r\n"                // 7: the Squish file has it
                 "/m/old OLD 6\r\n"                // 8
                 "c:\\msg\\a A 5\r\n"              // 9: joined again
                 "/m/c C 1\r\n"                    // 10
                 "/m/c C" + many + "\r\n"          // 11: joined past 255 characters
                 "/m/d D 1" + many + " 1060\r\n"   // 12: past 255 characters by itself
                 "/m/d D 1000 1060 1\r\n");       // 13: adds nothing
    Result r = Lift("1", "A");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, At(4) + "Area `A': given twice, its lines joined.\n" +
                         At(5) + "Area `B': given twice, not joined: another path.\n" +
                         At(6) + "Area `B': given twice, not joined: other switches.\n" +
                         At(7) + "Area `OLD': already defined, not appended again.\n" +
                         At(8) + "Area `OLD': already defined, not appended again.\n" +
                         At(9) + "Area `A': given twice, its lines joined.\n" +
                         At(11) + "Area `C': given twice, its lines joined; node list longer than 255 characters, "
                                  "11 addresses left out.\n" +
                         At(12) + "Area `D': node list longer than 255 characters, 12 addresses left out.\n" +
                         At(13) + "Area `D': given twice, its lines joined.\n" + Summary(4, 2, 9));
    std::string kept = "2:5020/1" + many.substr(0, 245);
    EXPECT_EQ(Read(squish), "Address 2:5020/1\r\nEchoArea OLD /m/old\r\n"
                            "EchoArea  A              C:\\MSG\\A 2:5020/1 2 3 4 5\r\n;EchoSpec A              1 A\r\n"
                            "EchoArea  B              /m/b 2:5020/7\r\n;EchoSpec B              1 A\r\n"
                            "EchoArea  C              /m/c " + kept + "\r\n;EchoSpec C              1 A\r\n"
                            "EchoArea  D              /m/d " + kept + "\r\n;EchoSpec D              1 A\r\n");
}

// AREAS.BBS of an old Macintosh editor, lines ended by a CR alone, or mixed: every line is read,
// and the notes count its lines as an editor shows them.
TEST_F(BbsLift, LinesEndedByACrAlone) {
    for (const char* text : {"System\rc:\\a A 1 x\rc:\\b B 2\r", "System\r\nc:\\a A 1 x\rc:\\b B 2", "System\nc:\\a A 1 x\r\rc:\\b B 2\n"}) {
        Write(areas, text);
        fs::remove(squish);
        Result r = Lift("1", "A");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(Notes(r.err), At(2) + "Area `A': left out what is neither an address nor a switch: x.\n");
        EXPECT_EQ(Read(squish), "EchoArea  A              C:\\A 1:1/1\r\n;EchoSpec A              1 A\r\n"
                                "EchoArea  B              C:\\B 1:1/2\r\n;EchoSpec B              1 A\r\n");
    }
}

// Parts of 64 KiB are converted on several threads: what a big AREAS.BBS gives is what the same
// lines give one by one, its notes in the order of the file, with the numbers of their lines.
TEST_F(BbsLift, ABigFileIsTheSumOfItsLines) {
    std::string text = "System\n", expected, notes;
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i);
        text += "/m/a" + n + " T" + n + " 2:5020/" + n + (i % 7 == 0 ? " junk" : "") + (i % 3 ? "\n" : "\r\n");
        std::string padded = "T" + n + " ";
        padded.resize(std::max<std::size_t>(padded.size(), 15), ' ');
        expected += "EchoArea  " + padded + "/m/a" + n + " 2:5020/" + n + "\n;EchoSpec " + padded + "1 A\n";
        if (i % 7 == 0) notes += At(i + 2) + "Area `T" + n + "': left out what is neither an address nor a switch: junk.\n";
    }
    text += "/m/again T29999 2:5020/1\n/m/a5 T5 7\n";
    notes += At(30002) + "Area `T29999': given twice, not joined: another path.\n" + At(30003) +
             "Area `T5': given twice, its lines joined.\n";
    expected.replace(expected.find("/m/a5 2:5020/5\n"), 15, "/m/a5 2:5020/5 7\n");
    Write(areas, text);
    Write(squish, "Address 2:5020/1\n");
    Result r = Lift("1", "A");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Read(squish) == "Address 2:5020/1\n" + expected);
    EXPECT_TRUE(r.err == notes + Summary(30000, 0, 4286 + 2)) << r.err.substr(r.err.size() - 300);
}

}  // namespace
