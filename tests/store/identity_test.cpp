// Whether the file on disk is still the one that was read: device, inode, size, and the
// modification and change times to the nanosecond.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "store/config_file.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ScratchDir;

// Each row takes the identity of a path, runs one action on it and asks whether the file still
// counts as the same. Reading must not count as a change, even where it moves the access time.
TEST(FileIdentity, EveryKindOfChangeIsSeen) {
    const struct {
        const char* What;
        bool ExistsAtFirst;
        void (*Change)(const std::string& path);
        bool Changed;
    } cases[] = {
        {"untouched", true, [](const std::string&) {}, false},
        {"still missing", false, [](const std::string&) {}, false},
        {"read again", true, [](const std::string& p) { (void)test::ReadFile(p); }, false},
        {"one nanosecond later", true,
         [](const std::string& p) {
             struct stat st;
             ::stat(p.c_str(), &st);
             timespec times[2] = {st.st_atim, st.st_mtim};
             // The modulo keeps the nanoseconds in the range utimensat accepts: 999999999 becomes
             // 0 with the seconds left alone, which still differs from the time that was read.
             times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         true},
        {"replaced by the same bytes", true, [](const std::string& p) { test::ReplaceFile(p, "0123456789"); }, true},
        {"grown", true,
         [](const std::string& p) {
             struct stat st;
             ::stat(p.c_str(), &st);
             // With the old modification time restored, only the size, 10 bytes grown to 11, and
             // the change time can give the file away.
             timespec times[2] = {st.st_atim, st.st_mtim};
             ::truncate(p.c_str(), 11);
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);  // the modification time put back
         },
         true},
        {"removed", true, [](const std::string& p) { std::filesystem::remove(p); }, true},
        {"made", false, [](const std::string& p) { test::WriteFile(p, ""); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDir dir("id");
        const std::string path = dir / "RUVO.DAT";
        if (c.ExistsAtFirst) test::WriteFile(path, "0123456789");
        // Must be taken before the change runs. A missing file has an identity too, with Exists
        // false, and "made" and "still missing" are compared against that.
        const FileIdentity read = CurrentIdentity(path);
        EXPECT_EQ(read.Exists, c.ExistsAtFirst);
        c.Change(path);
        EXPECT_EQ(ChangedSince(path, read), c.Changed);
    }
}

}  // namespace
}  // namespace ruvo::store
