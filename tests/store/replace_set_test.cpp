// Several files put in place together, and the roll-back of a set that a dead run left half
// replaced: what the journal may name, and a rename that fails in the middle of the set.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <unistd.h>

#include "runtime/safe_file.h"
#include "store/config_file.h"
#include "store/replace_set.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

bool Stage(runtime::PendingFile& file, runtime::SafeWrite& how, const std::string& path, std::string_view bytes) {
    return file.Begin(path, how) && file.Write(bytes) && file.Finish();
}

TEST(ReplaceSet, ARenameThatFailsMidwayPutsTheFirstFilesBack) {
    ScratchDir dir("rs");
    const std::string configDir = dir.Path + "/";
    WriteFile(dir / "RUVO.DAT", "old settings");
    WriteFile(dir / "RUVO.BAK", "older settings");
    WriteFile(dir / "NODELINK.DAT", "old nodelinks");
    runtime::SafeWrite how1, how2, how3;
    how1.KeepBackup = how2.KeepBackup = how3.KeepBackup = true;
    runtime::PendingFile first, second, third;
    ASSERT_TRUE(Stage(first, how1, dir / "ECHOFEED.DAT", "new feeds"));  // a file that is new
    ASSERT_TRUE(Stage(second, how2, dir / "NODELINK.DAT", "new nodelinks"));
    runtime::SafeWrite how4;
    how4.KeepBackup = true;
    runtime::PendingFile fourth;
    ASSERT_TRUE(Stage(fourth, how4, dir / "RUVO.DAT", "new settings"));
    ASSERT_TRUE(Stage(third, how3, dir / "PROTAREA.DAT", "new areas"));
    // The last rename cannot be made: a directory took the new file's name meanwhile.
    ASSERT_EQ(::mkdir((dir / "PROTAREA.DAT").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "PROTAREA.DAT/x").c_str(), 0700), 0);
    runtime::PendingFile* set[] = {&first, &second, &fourth, &third};
    EXPECT_FALSE(ReplaceTogether(configDir, set));
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), "old nodelinks");
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), "old settings");
    EXPECT_FALSE(test::Exists(dir / "ECHOFEED.DAT"));
    EXPECT_TRUE(test::Exists(dir / "PROTAREA.DAT/x"));  // not a file of the set: left alone
    third.Discard();
    // No journal, no kept link, and the backups as they were.
    EXPECT_EQ(test::Listing(dir.Path), "NODELINK.DAT PROTAREA.DAT RUVO.BAK RUVO.DAT ");
    EXPECT_EQ(ReadFile(dir / "RUVO.BAK"), "older settings");
}

// A whole set: each old file becomes its file's backup once every file is in place, in one
// rename over an older backup; a new file has none.
TEST(ReplaceSet, TheOldFilesBecomeTheBackups) {
    ScratchDir dir("rs");
    const std::string configDir = dir.Path + "/";
    WriteFile(dir / "ruvo.dat", "old settings");
    WriteFile(dir / "ruvo.bak", "older settings");
    runtime::SafeWrite how1, how2;
    how1.KeepBackup = how2.KeepBackup = true;
    runtime::PendingFile first, second;
    ASSERT_TRUE(Stage(first, how1, dir / "ruvo.dat", "new settings"));
    ASSERT_TRUE(Stage(second, how2, dir / "NODELINK.DAT", "new nodelinks"));
    runtime::PendingFile* set[] = {&first, &second};
    ASSERT_TRUE(ReplaceTogether(configDir, set));
    EXPECT_EQ(ReadFile(dir / "ruvo.bak"), "old settings");
    EXPECT_EQ(how1.BackupName, "ruvo.bak");
    EXPECT_EQ(how1.BackupError, 0);
    EXPECT_EQ(test::Listing(dir.Path), "NODELINK.DAT ruvo.bak ruvo.dat ");
}

// A run cut after its set counted but before its kept links became the backups: the next run's
// sweep makes them the backups.
TEST(ReplaceSet, KeptLinksLeftAfterTheSetCountedBecomeTheBackups) {
    ScratchDir dir("rs");
    const std::string configDir = dir.Path + "/";
    WriteFile(dir / "NODELINK.DAT", "new nodelinks");
    WriteFile(dir / ".NODELINK.DAT.kept", "old nodelinks");
    WriteFile(dir / "NODELINK.BAK", "older nodelinks");
    KeepStaleKeptLinksAsBackups(configDir);
    EXPECT_EQ(ReadFile(dir / "NODELINK.BAK"), "old nodelinks");
    EXPECT_EQ(test::Listing(dir.Path), "NODELINK.BAK NODELINK.DAT ");
}

// The journal as a run writes it: each file's name, whether an old file is kept, its size and hash.
std::string JournalEntry(std::string_view name, std::optional<std::string_view> kept) {
    std::string e(name);
    e += '\0';
    e += kept ? "1" : "0";
    e += '\0';
    e += std::to_string(kept ? kept->size() : 0) + '\0';
    e += std::to_string(kept ? ContentHash(*kept) : 0) + '\0';
    return e;
}
const std::string Header = "ruvocfg replace set 2\n";

TEST(ReplaceSet, AJournalOfOursPutsTheOldFilesBack) {
    ScratchDir dir("rs");
    const std::string configDir = dir.Path + "/";
    // An old list of more than one block of the hash, and not a whole number of them.
    std::string old;
    for (int i = 0; old.size() < 3 * HashBlock + 5; ++i) old += "old nodelink " + std::to_string(i) + "\n";
    WriteFile(dir / "NODELINK.DAT", "new nodelinks");
    WriteFile(dir / ".NODELINK.DAT.kept", old);
    WriteFile(dir / "RUVO.DAT", "new settings, no old ones");
    WriteFile(dir / std::string(JournalFileName),
              Header + JournalEntry("NODELINK.DAT", old) + JournalEntry("RUVO.DAT", std::nullopt));
    EXPECT_EQ(RollBackUnfinishedSet(configDir), RollBack::Undone);
    EXPECT_TRUE(ReadFile(dir / "NODELINK.DAT") == old);
    EXPECT_EQ(test::Listing(dir.Path), "NODELINK.DAT ");  // the new RUVO.DAT went: it was not there before
    EXPECT_EQ(RollBackUnfinishedSet(configDir), RollBack::Nothing);  // nothing left to undo
}

// Whatever is at the journal's name that a run of ours did not write is never acted on: every
// file stays as it is, the journal too, and the run is told why.
TEST(ReplaceSet, AForeignJournalIsLeftAlone) {
    ScratchDir elsewhere("rse");
    WriteFile(elsewhere / "precious", "not ours");
    const std::string ours = JournalEntry("NODELINK.DAT", "old nodelinks");
    struct Case {
        const char* what;
        std::string journal;  // empty: a directory at the name
        std::string kept = "old nodelinks";
        const char* reason;
    };
    const Case cases[] = {
        {"a file outside", Header + ours + JournalEntry(elsewhere / "precious", std::nullopt), "old nodelinks",
         "names a file that is not one of this configuration"},
        {"a path up", Header + JournalEntry("../precious", std::nullopt), "old nodelinks", "names a file that is not"},
        {"another name", Header + JournalEntry("PASSWD", std::nullopt), "old nodelinks", "names a file that is not"},
        {"a planted kept file", Header + ours, "planted nodelinks", "keeps .NODELINK.DAT.kept, which is not the file"},
        {"an older version", "ruvocfg replace set 1\n" + std::string("NODELINK.DAT\0\0", 14), "old nodelinks",
         "is not a journal this version writes"},
        {"a directory", "", "old nodelinks", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("rs");
        const std::string configDir = dir.Path + "/";
        WriteFile(dir / "NODELINK.DAT", "new nodelinks");
        WriteFile(dir / ".NODELINK.DAT.kept", c.kept);
        if (c.journal.empty())
            ASSERT_EQ(::mkdir((dir / std::string(JournalFileName)).c_str(), 0700), 0);
        else
            WriteFile(dir / std::string(JournalFileName), c.journal);
        JournalCheck check;
        EXPECT_EQ(RollBackUnfinishedSet(configDir, &check), RollBack::Refused);
        EXPECT_NE(check.Reason.find(c.reason), std::string::npos) << check.Reason;
        EXPECT_EQ(ReadFile(elsewhere / "precious"), "not ours");
        EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), "new nodelinks");
        EXPECT_EQ(ReadFile(dir / ".NODELINK.DAT.kept"), c.kept);
        EXPECT_TRUE(test::Exists(dir / std::string(JournalFileName)));
        EXPECT_EQ(InspectJournal(configDir).State, JournalState::Foreign);
    }
}

}  // namespace
}  // namespace ruvo::store
