// Several files put in place together, and the roll-back of a set that a dead run left half
// replaced: what the journal may name, and a rename that fails in the middle of the set.

#include <gtest/gtest.h>

#include <sys/stat.h>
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

TEST(ReplaceSet, AJournalNamesOnlyConfigurationFilesOfItsDirectory) {
    ScratchDir dir("rs"), elsewhere("rse");
    const std::string configDir = dir.Path + "/";
    WriteFile(dir / "NODELINK.DAT", "new nodelinks");
    WriteFile(dir / ".NODELINK.DAT.kept", "old nodelinks");
    WriteFile(elsewhere / "precious", "not ours");
    const std::string real = [&] {
        char* r = ::realpath(dir.Path.c_str(), nullptr);
        std::string s = r;
        std::free(r);
        return s;
    }();
    const std::string header = "ruvocfg replace set 1\n";
    const std::string ours = real + "/NODELINK.DAT" + '\0' + real + "/.NODELINK.DAT.kept" + '\0';
    // A file outside the set, or a kept link under another name, makes the whole journal foreign.
    for (const std::string& foreign : {elsewhere / "precious" + '\0' + '\0',
                                       real + "/RUVO.DAT" + '\0' + elsewhere / "precious" + '\0'}) {
        WriteFile(dir / std::string(JournalFileName), header + ours + foreign);
        EXPECT_TRUE(RollBackUnfinishedSet(configDir));
        EXPECT_EQ(ReadFile(elsewhere / "precious"), "not ours");
        EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), "new nodelinks");
        EXPECT_FALSE(test::Exists(dir / std::string(JournalFileName)));
    }
    WriteFile(dir / std::string(JournalFileName), header + ours + real + "/RUVO.DAT" + '\0' + '\0');
    WriteFile(dir / "RUVO.DAT", "new settings, no old ones");
    EXPECT_TRUE(RollBackUnfinishedSet(configDir));
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), "old nodelinks");
    EXPECT_EQ(test::Listing(dir.Path), "NODELINK.DAT ");  // the new RUVO.DAT went: it was not there before
    EXPECT_FALSE(RollBackUnfinishedSet(configDir));  // nothing left to undo
}

}  // namespace
}  // namespace ruvo::store
