// The safe writer's backup of the file it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "runtime/safe_file.h"
#include "support/files.h"

namespace ruvo::runtime {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// The writer takes its contents as a list of pieces, so the single view is passed as a span of
// length one. The span points at the parameter, which lives until the call returns.
bool Replace(const std::string& path, std::string_view bytes, SafeWrite& how) {
    return WriteFileAtomic(path, std::span<const std::string_view>(&bytes, 1), how);
}

// An extension of any length among these cases gives way to BAK, so x.dataset becomes x.bak, and a
// name without one gets it appended. The dot that opens .hidden starts no extension.
TEST(BackupNameOf, KeepsTheLetterCaseOfTheName) {
    const std::pair<const char*, const char*> cases[] = {
        {"RUVO.DAT", "RUVO.BAK"}, {"ruvo.dat", "ruvo.bak"},   {"Nodelink.Dat", "Nodelink.Bak"},
        {"x.d", "x.bak"},         {"x.dataset", "x.bak"},     {"NOEXT", "NOEXT.BAK"},
        {"noext", "noext.bak"},   {".hidden", ".hidden.bak"},
    };
    for (auto [name, backup] : cases) EXPECT_EQ(BackupNameOf(name), backup) << name;
}

TEST(SafeWrite, KeepsTheOldFileAsItsBackup) {
    ScratchDir dir("safe");
    const std::string file = dir.Path + "/nodelink.dat", backup = dir.Path + "/nodelink.bak";
    WriteFile(file, "old records");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    // A backup from an earlier save must be replaced, not block the new one.
    WriteFile(backup, "an older backup");
    SafeWrite how;
    how.KeepBackup = true;
    ASSERT_TRUE(Replace(file, "new records", how));
    EXPECT_EQ(ReadFile(file), "new records");
    EXPECT_EQ(ReadFile(backup), "old records");
    EXPECT_EQ(test::ModeOf(backup), 0600u);  // a password file's backup stays the owner's
    EXPECT_EQ(how.BackupName, "nodelink.bak");
    EXPECT_EQ(NotKeptNote("nodelink.dat", how), "");

    // No backup for a new file, and none unless asked for.
    SafeWrite plain;
    // Had this save made a backup, it would now hold "new records".
    ASSERT_TRUE(Replace(file, "newer", plain));
    EXPECT_EQ(ReadFile(backup), "old records");
    std::filesystem::remove(file);
    // KeepBackup is still set in how, but with the file gone there is nothing to keep, and the
    // earlier backup must survive.
    ASSERT_TRUE(Replace(file, "first", how));
    EXPECT_EQ(ReadFile(backup), "old records");
}

TEST(SafeWrite, ABackupThatCannotBeMadeDoesNotStopTheSave) {
    ScratchDir dir("safe");
    const std::string file = dir.Path + "/RUVO.DAT";
    WriteFile(file, "old");
    // Neither a rename nor an unlink can replace a directory with contents, even for root, whom a
    // permission bit would not stop.
    std::filesystem::create_directories(dir.Path + "/RUVO.BAK/taken");  // not a file, and not empty
    SafeWrite how;
    how.KeepBackup = true;
    ASSERT_TRUE(Replace(file, "new", how));
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_NE(how.BackupError, 0);
    // The expected text uses the reported error number, so the test does not depend on which error
    // the system gives or how it words it.
    EXPECT_EQ(NotKeptNote("RUVO.DAT", how), std::string("`RUVO.DAT' saved, but no backup RUVO.BAK: ") +
                                                std::strerror(how.BackupError));
}

}  // namespace
}  // namespace ruvo::runtime
