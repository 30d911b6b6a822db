// Root at work in a directory that another account may write: whatever that account plants there
// (links, journals, kept files, files of its own under the configuration's names, a lock) never
// makes root delete, overwrite, follow or disclose anything outside the directory, and never stops
// the programs without saying what to remove. Every attack runs against a directory owned by the
// other user and against a root-owned one that the user's group may write; the victim is a file
// of root's outside, checked byte for byte afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/other_user.h"
#include "support/run.h"

namespace ruvo::e2e {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

const std::string Fixture = "; Ruvo's lines\n;Sysop Name Joe Sysop\n;Nodelink 2:5020/1 SECRET\n;EchoFeed 2:5020/2 N\n";

// The sanitizers' leak check cannot look at a process that took another user's rights.
void NoLeakCheck() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
}

test::RunResult RunAs(const char* program, const std::vector<std::string>& args, const std::string& cwd,
                    const std::string& configDir, std::function<void()> more = {}) {
    return test::RunProgram(program, args, cwd, configDir, 60, [more] {
        NoLeakCheck();
        if (more) more();
    });
}

struct Place {
    bool UserOwnsIt;  // else root's, and the user's group may write it
    const char* Name;
};
constexpr Place Places[] = {{true, "the user's directory"}, {false, "root's directory the group writes"}};

// A configuration made by root's /C, in a directory of the place's kind, and root's victim
// outside it, which the user cannot even reach.
struct Scene {
    test::OtherUser User;
    ScratchDir Dir{"shared"}, Work{"shared-work"}, Vault{"shared-vault"};
    std::string Config, Victim, VictimBytes;

    explicit Scene(const Place& place) {
        Config = Dir.Path + "/";
        ::chown(Dir.Path.c_str(), place.UserOwnsIt ? User.Uid : 0, place.UserOwnsIt ? User.Gid : test::SharedGroup);
        ::chmod(Dir.Path.c_str(), place.UserOwnsIt ? 0755 : 02770);
        ::chmod(Work.Path.c_str(), 0755);
        Victim = Vault / "victim";
        VictimBytes = std::string(7036, 'v');
        WriteFile(Victim, VictimBytes);
        ::chmod(Victim.c_str(), 0600);
        WriteFile(Work / "in.cfg", Fixture);
        WriteFile(Work / "change.toml", "[settings]\nSysopName = \"Someone Else\"\n");
        WriteFile(Work / "nothing.toml", "");
        WriteFile(Work / "areas.bbs", "Sample BBS ! Joe\nD:\\MAIL\\A  A.ONE  2:5020/1\n");
        const test::RunResult made = Ruvocfg({"/C", "in.cfg"});
        if (made.Exit != 0) ADD_FAILURE() << made.Err;
    }
    test::RunResult Ruvocfg(const std::vector<std::string>& args) const { return RunAs(RUVOCFG_BIN, args, Work.Path, Config); }
    // Something the user does there; "" when it could.
    std::string AsUser(const std::function<std::string()>& body) const { return User.Run(true, body); }
    std::string Path(const std::string& name) const { return Dir / name; }
};

std::string Plant(bool done) { return done ? "" : std::string("[could not plant: ") + std::strerror(errno) + "]"; }

std::string PlantFile(const std::string& path, std::string_view bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return Plant(false);
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::fchmod(fd, mode);
    ::close(fd);
    return Plant(written);
}

std::string JournalNaming(const std::string& name) {
    std::string j = "ruvocfg replace set 2\n" + name;
    j += std::string("\0" "0\0" "0\0" "0\0", 7);
    return j;
}

struct Attack {
    const char* What;
    std::function<std::string(const Scene&)> Plant;                  // as the user
    std::function<test::RunResult(const Scene&)> Act;                // as root
    std::function<void(const Scene&, const test::RunResult&)> Check;  // besides the victim
};

void RefusedNaming(const test::RunResult& r, const char* said) {
    EXPECT_EQ(r.Exit, 1) << r.Err;
    EXPECT_NE(r.Err.find(said), std::string::npos) << r.Err;
}

TEST(SharedDirectory, NothingPlantedMakesRootTouchAFileOutside) {
    if (!test::OtherUser().Available) GTEST_SKIP() << "needs root to act as another user";
    const Attack attacks[] = {
        {"a journal naming a file outside",
         [](const Scene& s) { return PlantFile(s.Path(".RUVOCFG.JNL"), JournalNaming(s.Victim), 0644); },
         [](const Scene& s) { return s.Ruvocfg({"--apply", "change.toml"}); },
         [](const Scene& s, const test::RunResult& r) {
             RefusedNaming(r, ".RUVOCFG.JNL");
             EXPECT_NE(r.Err.find("remove it"), std::string::npos);
             EXPECT_TRUE(test::Exists(s.Path("RUVO.DAT")));
             // --check and --export say the same and end with 1.
             for (const char* mode : {"--check", "--export"}) RefusedNaming(s.Ruvocfg({mode}), ".RUVOCFG.JNL");
         }},
        {"a link at the journal's name",
         [](const Scene& s) { return Plant(::symlink(s.Victim.c_str(), s.Path(".RUVOCFG.JNL").c_str()) == 0); },
         [](const Scene& s) { return s.Ruvocfg({"/C", "in.cfg"}); },
         [](const Scene&, const test::RunResult& r) { RefusedNaming(r, ".RUVOCFG.JNL is a symbolic link"); }},
        {"a directory at the journal's name",
         [](const Scene& s) { return Plant(::mkdir(s.Path(".RUVOCFG.JNL").c_str(), 0755) == 0); },
         [](const Scene& s) { return s.Ruvocfg({"/C", "in.cfg"}); },
         [](const Scene& s, const test::RunResult& r) {
             RefusedNaming(r, ".RUVOCFG.JNL is a directory: it is not acted on; look at what it is and remove it");
             for (const char* doc : {"--apply", "--check"})
                 RefusedNaming(s.Ruvocfg({doc, "change.toml"}), ".RUVOCFG.JNL is a directory");
             RefusedNaming(s.Ruvocfg({"--export"}), ".RUVOCFG.JNL is a directory");
         }},
        {"a kept file of the user's",
         [](const Scene& s) { return PlantFile(s.Path(".NODELINK.DAT.kept"), "planted", 0644); },
         [](const Scene& s) { return s.Ruvocfg({"--apply", "nothing.toml"}); },
         [](const Scene& s, const test::RunResult& r) {
             EXPECT_EQ(r.Exit, 0) << r.Err;
             // A member's file never becomes the backup; the owner's own may, but keeps nothing
             // for others.
             struct stat st {}, dir {};
             ASSERT_EQ(::stat(s.Dir.Path.c_str(), &dir), 0);
             if (::stat(s.Path("NODELINK.BAK").c_str(), &st) != 0) return;
             EXPECT_EQ(st.st_mode & 07, 0u);
             if (dir.st_uid == 0) {
                 EXPECT_NE(ReadFile(s.Path("NODELINK.BAK")), "planted");
             }
         }},
        {"a link at RUVO.DAT",
         [](const Scene& s) {
             return Plant(::rename(s.Path("RUVO.DAT").c_str(), s.Path("old").c_str()) == 0 &&
                          ::symlink(s.Victim.c_str(), s.Path("RUVO.DAT").c_str()) == 0);
         },
         [](const Scene& s) { return s.Ruvocfg({"--apply", "change.toml"}); },
         [](const Scene&, const test::RunResult& r) { EXPECT_EQ(r.Exit, 1) << r.Err; }},
        {"a link at a list file",
         [](const Scene& s) {
             return Plant(::unlink(s.Path("NODELINK.DAT").c_str()) == 0 &&
                          ::symlink(s.Victim.c_str(), s.Path("NODELINK.DAT").c_str()) == 0);
         },
         [](const Scene& s) { return s.Ruvocfg({"/C", "in.cfg"}); },
         [](const Scene&, const test::RunResult& r) { EXPECT_EQ(r.Exit, 1) << r.Err; }},
        {"a link at the Squish file",
         [](const Scene& s) { return Plant(::symlink(s.Victim.c_str(), s.Path("squish.cfg").c_str()) == 0); },
         [](const Scene& s) { return RunAs(BBSLIFT_BIN, {"areas.bbs", s.Path("squish.cfg"), "0", "A"}, s.Work.Path, s.Config); },
         [](const Scene&, const test::RunResult& r) { EXPECT_EQ(r.Exit, 1) << r.Err; }},
        {"a link at the export's name",
         [](const Scene& s) { return Plant(::symlink(s.Victim.c_str(), s.Path("ruvo.toml").c_str()) == 0); },
         [](const Scene& s) { return s.Ruvocfg({"--export", s.Path("ruvo.toml")}); },
         [](const Scene& s, const test::RunResult& r) {
             EXPECT_EQ(r.Exit, 0) << r.Err;
             struct stat st {};
             ASSERT_EQ(::lstat(s.Path("ruvo.toml").c_str(), &st), 0);
             EXPECT_TRUE(S_ISREG(st.st_mode));
             EXPECT_EQ(st.st_mode & 0777, 0600u);
             EXPECT_EQ(st.st_uid, 0u);
         }},
        {"a file of the user's at the export's name",
         [](const Scene& s) { return PlantFile(s.Path("ruvo.toml"), "theirs", 0666); },
         [](const Scene& s) { return s.Ruvocfg({"--export", s.Path("ruvo.toml")}); },
         [](const Scene& s, const test::RunResult& r) {
             EXPECT_EQ(r.Exit, 0) << r.Err;
             struct stat st {};
             ASSERT_EQ(::stat(s.Path("ruvo.toml").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0600u);  // the passwords are for root's eyes
             EXPECT_EQ(st.st_uid, 0u);
         }},
        {"an empty list of the user's before /C",
         [](const Scene& s) {
             if (::unlink(s.Path("NODELINK.DAT").c_str()) != 0) return Plant(false);
             return PlantFile(s.Path("NODELINK.DAT"), "", 0666);
         },
         [](const Scene& s) { return s.Ruvocfg({"/C", "in.cfg"}); },
         [](const Scene& s, const test::RunResult& r) {
             EXPECT_EQ(r.Exit, 0) << r.Err;
             struct stat st {}, dir {};
             ASSERT_EQ(::stat(s.Path("NODELINK.DAT").c_str(), &st), 0);
             ASSERT_EQ(::stat(s.Dir.Path.c_str(), &dir), 0);
             EXPECT_EQ(st.st_mode & 07, 0u);  // the imported passwords: nothing for others
             EXPECT_EQ(st.st_uid, dir.st_uid);  // the member's file became the directory owner's
         }},
    };
    for (const Place& place : Places) {
        for (const Attack& attack : attacks) {
            SCOPED_TRACE(std::string(place.Name) + ": " + attack.What);
            Scene scene(place);
            ASSERT_EQ(scene.AsUser([&] { return attack.Plant(scene); }), "");
            const test::RunResult r = attack.Act(scene);
            attack.Check(scene, r);
            EXPECT_TRUE(ReadFile(scene.Victim) == scene.VictimBytes);
            struct stat st {};
            ASSERT_EQ(::stat(scene.Victim.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_uid, 0u);
        }
    }
}

// A link planted again and again at the journal's name while root puts a set of files in place:
// the journal is never written through it.
TEST(SharedDirectory, ALinkRacingAtTheJournalsNameIsNeverWrittenThrough) {
    if (!test::OtherUser().Available) GTEST_SKIP() << "needs root to act as another user";
    for (const Place& place : Places) {
        SCOPED_TRACE(place.Name);
        Scene scene(place);
        int stop[2];
        ASSERT_EQ(::pipe(stop), 0);
        const pid_t racer = ::fork();
        if (racer == 0) {
            ::close(stop[1]);
            const gid_t groups[] = {test::SharedGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(scene.User.Gid) != 0 || ::setuid(scene.User.Uid) != 0) _exit(1);
            ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
            const std::string journal = scene.Path(".RUVOCFG.JNL"), temporary = scene.Path(".racer");
            char c;
            while (::read(stop[0], &c, 1) < 0) {
                ::symlink(scene.Victim.c_str(), temporary.c_str());
                ::rename(temporary.c_str(), journal.c_str());
            }
            _exit(0);
        }
        ::close(stop[0]);
        for (int round = 0; round < 20; ++round) {
            const test::RunResult r = round % 2 ? scene.Ruvocfg({"/C", "in.cfg"}) : scene.Ruvocfg({"--apply", "change.toml"});
            EXPECT_TRUE(r.Exit == 0 || r.Exit == 1) << r.Err;
        }
        ::close(stop[1]);
        ::waitpid(racer, nullptr, 0);
        EXPECT_TRUE(ReadFile(scene.Victim) == scene.VictimBytes);
    }
}

TEST(SharedDirectory, ADirectoryEveryUserMayWriteIsRefusedByARunThatWrites) {
    for (mode_t mode : {0777, 01777}) {
        SCOPED_TRACE(mode);
        ScratchDir dir("open"), work("open-work");
        WriteFile(work / "in.cfg", Fixture);
        ::chmod(dir.Path.c_str(), mode);
        char* real = ::realpath(dir.Path.c_str(), nullptr);
        const std::string line = std::string("ruvocfg: ") + real + "/ may be written by every user (mode o+w); refused: "
                                 "make it writable by its owner and group only (chmod o-w), or set RUVO_TRUST_DIRECTORY=1\n";
        std::free(real);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"/C", "in.cfg"}, {"--apply", "in.cfg"}}) {
            const test::RunResult r = RunAs(RUVOCFG_BIN, args, work.Path, dir.Path);
            EXPECT_EQ(r.Exit, 1);
            EXPECT_EQ(r.Err, line);
        }
        EXPECT_EQ(test::Listing(dir.Path), "");
        // One that only reads says so and goes on.
        const test::RunResult check = RunAs(RUVOCFG_BIN, {"--check"}, work.Path, dir.Path);
        EXPECT_TRUE(check.Err.starts_with(line)) << check.Err;
        EXPECT_NE(check.Out.find("RUVO.DAT"), std::string::npos);
        // The sysop who means it says so.
        const test::RunResult trusted = RunAs(RUVOCFG_BIN, {"/C", "in.cfg"}, work.Path, dir.Path, [] { setenv("RUVO_TRUST_DIRECTORY", "1", 1); });
        EXPECT_EQ(trusted.Exit, 0) << trusted.Err;
        // bbslift likewise, of the directory where the Squish file is replaced.
        WriteFile(work / "areas.bbs", "Sample BBS ! Joe\nD:\\MAIL\\A  A.ONE  2:5020/1\n");
        const test::RunResult lift = RunAs(BBSLIFT_BIN, {"areas.bbs", dir / "squish.cfg", "0", "A"}, work.Path, dir.Path);
        EXPECT_EQ(lift.Exit, 1);
        EXPECT_NE(lift.Err.find("may be written by every user"), std::string::npos) << lift.Err;
        EXPECT_FALSE(test::Exists(dir / "squish.cfg"));
    }
}

// Root in the user's directory works with the user's rights: what it makes there is the user's,
// and a file the user may not read is named with the fix.
TEST(SharedDirectory, RootActsWithTheRightsOfTheDirectorysOwner) {
    if (!test::OtherUser().Available) GTEST_SKIP() << "needs root to act as another user";
    Scene scene(Places[0]);
    struct stat st {};
    for (const char* name : {"RUVO.DAT", "NODELINK.DAT", "ECHOFEED.DAT", "NODELINK.BAK"}) {
        if (::stat(scene.Path(name).c_str(), &st) != 0) continue;
        EXPECT_EQ(st.st_uid, scene.User.Uid) << name;
    }
    ASSERT_EQ(::stat(scene.Path("NODELINK.DAT").c_str(), &st), 0);
    // The report in the current directory is root's.
    const test::RunResult exported = scene.Ruvocfg({"--export", "out.toml"});
    ASSERT_EQ(exported.Exit, 0) << exported.Err;
    ASSERT_EQ(::stat((scene.Work / "out.toml").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    // A list an earlier run left as root's own.
    ::chown(scene.Path("NODELINK.DAT").c_str(), 0, 0);
    ::chmod(scene.Path("NODELINK.DAT").c_str(), 0600);
    const test::RunResult check = scene.Ruvocfg({"--check"});
    EXPECT_EQ(check.Exit, 1);
    EXPECT_NE(check.Err.find("NODELINK.DAT belongs to root"), std::string::npos) << check.Err;
    EXPECT_NE(check.Err.find("chown 48151: NODELINK.DAT, or set RUVO_TRUST_DIRECTORY=1"), std::string::npos) << check.Err;
}

// Another account's lock on the directory is named as what it is.
TEST(SharedDirectory, ALockOfAnotherAccountIsNamedWithItsProcess) {
    if (!test::OtherUser().Available) GTEST_SKIP() << "needs root to act as another user";
    Scene scene(Places[0]);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        if (::setgid(scene.User.Gid) != 0 || ::setuid(scene.User.Uid) != 0) _exit(1);
        const int fd = ::open(scene.Dir.Path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const test::RunResult r = scene.Ruvocfg({"/C", "in.cfg"});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("is locked by another process (pid " + std::to_string(holder) + ")"), std::string::npos) << r.Err;
}

// A set cut between its renames, then the directory moved: the next run there still puts the
// old files back, as the journal names them by their place in the directory.
TEST(SharedDirectory, AMovedDirectoryIsStillRolledBack) {
    ScratchDir base("moved");
    WriteFile(base / "in.cfg", Fixture);
    WriteFile(base / "nothing.toml", "");
    int undone = 0;
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        const std::string first = base / ("first" + std::to_string(n)), second = base / ("second" + std::to_string(n));
        ASSERT_EQ(::mkdir(first.c_str(), 0755), 0);
        ASSERT_EQ(RunAs(RUVOCFG_BIN, {"/C", "in.cfg"}, base.Path, first).Exit, 0);
        const std::string oldSettings = ReadFile(first + "/RUVO.DAT"), oldLinks = ReadFile(first + "/NODELINK.DAT");
        const test::RunResult cut = RunAs(RUVOCFG_BIN, {"/C", "in.cfg"}, base.Path, first,
                                        [n] { setenv("RUVO_TEST_STOP_AFTER_WRITES", std::to_string(n).c_str(), 1); });
        if (cut.Exit != 137 || !test::Exists(first + "/.RUVOCFG.JNL")) continue;
        ASSERT_EQ(::rename(first.c_str(), second.c_str()), 0);
        const test::RunResult next = RunAs(RUVOCFG_BIN, {"--apply", "nothing.toml"}, base.Path, second);
        EXPECT_EQ(next.Exit, 0) << next.Err;
        undone += next.Err.find("was undone") != std::string::npos;
        EXPECT_TRUE(ReadFile(second + "/RUVO.DAT") == oldSettings);
        EXPECT_TRUE(ReadFile(second + "/NODELINK.DAT") == oldLinks);
        EXPECT_FALSE(test::Exists(second + "/.RUVOCFG.JNL"));
    }
    EXPECT_GT(undone, 0);  // some cut fell between two renames
}

// Only the first 6428 bytes of RUVO.DAT are its record: a sparse file of gigabytes is not read on.
TEST(SharedDirectory, AHugeRuvoDatIsReadUpToItsRecord) {
    ScratchDir dir("huge"), work("huge-work");
    WriteFile(work / "in.cfg", Fixture);
    ASSERT_EQ(RunAs(RUVOCFG_BIN, {"/C", "in.cfg"}, work.Path, dir.Path).Exit, 0);
    ASSERT_EQ(::truncate((dir / "RUVO.DAT").c_str(), 4LL << 30), 0);
    const test::RunResult check = RunAs(RUVOCFG_BIN, {"--check"}, work.Path, dir.Path);
    EXPECT_NE(check.Err.find("RUVO.DAT is 4294967296 bytes; only its first 6428 are its record"), std::string::npos) << check.Err;
    EXPECT_EQ(RunAs(RUVOCFG_BIN, {"--export", "out.toml"}, work.Path, dir.Path).Exit, 0);
}

}  // namespace
}  // namespace ruvo::e2e
