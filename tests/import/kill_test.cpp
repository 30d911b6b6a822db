// ruvocfg /C cut at every point where it changes a file: killed with SIGKILL after the n-th
// write or rename (kills between two renames of the set included), or sent SIGINT, SIGTERM or
// SIGHUP there. Whatever the point, once the next run has started every file is the old one or
// the new one, whole, all of the set alike, a backup is the old file whole, and no temporary
// file, kept link or journal is left.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <set>

#include "support/files.h"
#include "support/run.h"

namespace ruvo::import {
namespace {

using test::Listing;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

using Files = std::map<std::string, std::string>;  // name -> bytes; absent files absent

const char* const SetNames[] = {"RUVO.DAT", "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT", "PROTAREA.DAT"};

std::string BackupOf(std::string name) { return name.replace(name.size() - 3, 3, "BAK"); }

// Three list files with records already, one new (FILEFEED.DAT), one untouched (PROTAREA.DAT).
const Files OldFiles = {
    {"RUVO.DAT", std::string(6428, 'o')},
    {"ECHOFEED.DAT", std::string(4488, 'e')},
    {"NODELINK.DAT", std::string(2 * 4460, 'n')},
    {"PROTAREA.DAT", std::string(4195, 'p')},
};
const char* const Input =
    ";Nodelink 1:2/3 10 A pw One\n;Nodelink 1:2/4\n;EchoFeed 1:2/5 N\n;FileFeed 1:2/6 Y list R 5\n;Backup\n";

// Backups from before the run: of a file the run replaces, and of one it leaves alone.
const Files OlderBackups = {
    {"RUVO.DAT", std::string(6428, 'r')},
    {"PROTAREA.DAT", std::string(4195, 'q')},
};

void PutBack(const ScratchDir& dir, const Files& files) {
    for (const char* name : SetNames) {
        ::unlink((dir / name).c_str());
        ::unlink((dir / BackupOf(name)).c_str());
    }
    for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
    for (const auto& [name, bytes] : OlderBackups) WriteFile(dir / BackupOf(name), bytes);
}

// The backups there are, by the name of the file each keeps: every one must be that file as it
// was before the run, whole.
Files Backups(const ScratchDir& dir) {
    Files backups;
    for (const char* name : SetNames)
        if (test::Exists(dir / BackupOf(name))) backups[name] = ReadFile(dir / BackupOf(name));
    return backups;
}

// The names a listing shows: the set as it is, the backups made, the input.
std::string Names(const Files& files, const Files& backups) {
    std::set<std::string> names{"IN.CFG"};
    for (const auto& [name, bytes] : files) names.insert(name);
    for (const auto& [name, bytes] : backups) names.insert(BackupOf(name));
    std::string s;
    for (const std::string& name : names) s += name + " ";
    return s;
}

// The set undone: the backups are as they were before the run. The set in place: each old file
// the run replaced is its backup, whole, and the backup of a file it left alone is as it was.
void ExpectBackups(const Files& after, const Files& newFiles, const Files& backups) {
    Files expected = OlderBackups;
    if (after == newFiles)
        for (const auto& [name, bytes] : OldFiles)
            if (newFiles.at(name) != bytes) expected[name] = bytes;
    EXPECT_EQ(backups.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto found = backups.find(name);
        ASSERT_TRUE(found != backups.end()) << "no backup of " << name;
        EXPECT_TRUE(found->second == bytes) << "the backup of " << name << " is not the file it should keep";
    }
}

Files Now(const ScratchDir& dir) {
    Files files;
    for (const char* name : SetNames)
        if (test::Exists(dir / name)) files[name] = ReadFile(dir / name);
    return files;
}

// The import with a stop at the n-th file change (signal: what is sent there).
test::RunResult ImportStoppedAt(const ScratchDir& dir, long n, int signal) {
    setenv("RUVO_TEST_STOP_AFTER_WRITES", std::to_string(n).c_str(), 1);
    setenv("RUVO_TEST_STOP_SIGNAL", std::to_string(signal).c_str(), 1);
    test::RunResult r = test::RunProgram(RUVOCFG_BIN, {"/C", "IN.CFG"}, dir.Path, dir.Path);
    unsetenv("RUVO_TEST_STOP_AFTER_WRITES");
    unsetenv("RUVO_TEST_STOP_SIGNAL");
    return r;
}

// A next run that takes the lock and stores nothing: its start puts an unfinished set back and
// sweeps what dead runs left.
void NextRun(const ScratchDir& dir) {
    test::RunResult r = test::RunProgram(RUVOCFG_BIN, {"/C", "nosuch.cfg"}, dir.Path, dir.Path);
    ASSERT_EQ(r.Exit, 1) << r.Err;
}

struct Expected {
    Files New;
};

Expected WholeRun(const ScratchDir& dir) {
    PutBack(dir, OldFiles);
    test::RunResult r = test::RunProgram(RUVOCFG_BIN, {"/C", "IN.CFG"}, dir.Path, dir.Path);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    Expected e{Now(dir)};
    EXPECT_EQ(e.New.at("NODELINK.DAT").size(), 4 * 4460u);
    EXPECT_EQ(e.New.at("NODELINK.DAT").substr(0, 2 * 4460), OldFiles.at("NODELINK.DAT"));
    EXPECT_EQ(e.New.at("FILEFEED.DAT").size(), 4450u);
    EXPECT_EQ(e.New.at("PROTAREA.DAT"), OldFiles.at("PROTAREA.DAT"));
    return e;
}

TEST(ImportKilled, AtEveryWriteAndRenameTheSetIsOldOrNewWhole) {
    ScratchDir dir("ikl");
    WriteFile(dir / "IN.CFG", Input);
    const Expected expected = WholeRun(dir);
    bool finished = false, cutBetweenRenames = false;
    long n = 1;
    for (; n < 200 && !finished; ++n) {
        SCOPED_TRACE("stopped after file change " + std::to_string(n));
        PutBack(dir, OldFiles);
        test::RunResult r = ImportStoppedAt(dir, n, SIGKILL);
        if (r.Exit == 0) {
            finished = true;  // n is past the last change
        } else {
            ASSERT_EQ(r.Exit, 128 + SIGKILL) << r.Err;
            const Files cut = Now(dir);
            if (cut != OldFiles && cut != expected.New) cutBetweenRenames = true;
            NextRun(dir);
        }
        const Files after = Now(dir), backups = Backups(dir);
        EXPECT_TRUE(after == OldFiles || after == expected.New) << Listing(dir.Path);
        EXPECT_EQ(Listing(dir.Path), Names(after, backups));  // no temporary file, kept link or journal
        ExpectBackups(after, expected.New, backups);
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(n, 8);  // the writes of four files, the journal and the renames were each a point
    EXPECT_TRUE(cutBetweenRenames);  // some kills did leave a half set for the next run to undo

    // What was cut can simply be run again: every record once.
    PutBack(dir, OldFiles);
    ImportStoppedAt(dir, n / 2, SIGKILL);
    test::RunResult again = test::RunProgram(RUVOCFG_BIN, {"/C", "IN.CFG"}, dir.Path, dir.Path);
    EXPECT_EQ(again.Exit, 0) << again.Err;
    EXPECT_EQ(Now(dir), expected.New);
}

TEST(ImportKilled, StopSignalsStoreNothingOrWaitForTheRenames) {
    ScratchDir dir("isg");
    WriteFile(dir / "IN.CFG", Input);
    const Expected expected = WholeRun(dir);
    // How many file changes a whole run makes: the first stop that never comes.
    long points = 1;
    for (; points < 200; ++points) {
        PutBack(dir, OldFiles);
        if (ImportStoppedAt(dir, points, SIGKILL).Exit == 0) break;
        NextRun(dir);
    }
    --points;
    ASSERT_GT(points, 8);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        bool stopped = false, waited = false;
        for (long n = 1; n <= points; ++n) {
            SCOPED_TRACE("signal " + std::to_string(signal) + " after file change " + std::to_string(n));
            PutBack(dir, OldFiles);
            test::RunResult r = ImportStoppedAt(dir, n, signal);
            const Files after = Now(dir), backups = Backups(dir);
            EXPECT_EQ(Listing(dir.Path), Names(after, backups));  // a stop signal leaves nothing behind itself
            ExpectBackups(after, expected.New, backups);
            if (r.Exit == 128 + signal) {
                stopped = true;
                EXPECT_EQ(after, OldFiles);
                EXPECT_EQ(r.Err, "ruvocfg: stopped by a signal; nothing was stored\n");
            } else {
                // Sent while the set went in place: it waited, and the run finished.
                EXPECT_EQ(r.Exit, 0) << r.Err;
                EXPECT_EQ(after, expected.New);
                EXPECT_TRUE(stopped);  // only the renames at the end wait
                waited = true;
            }
        }
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(waited);
    }
}

}  // namespace
}  // namespace ruvo::import
