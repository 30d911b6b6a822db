// A save by a user who may not keep the file's owner: the group is kept where the user is in it,
// the mode always, and what was lost is told in one line.

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "store/config_file.h"
#include "support/files.h"
#include "support/other_user.h"

namespace ruvo::store {
namespace {

using test::ScratchDir;

TEST(OwnerAndGroup, ASaveAsAnotherUserKeepsTheGroupWhereItCan) {
    test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "cannot switch users here";
    const struct {
        bool InGroup;
        const char* Expected;
    } cases[] = {
        {true, "group 4242 mode 660 owner-kept 0 group-kept 1: `RUVO.DAT' kept its group 4242 but not its owner root"},
        {false, "group the user's mode 666 owner-kept 0 group-kept 0: `RUVO.DAT' is yours now: its owner root and group "
                "4242 could not be kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.InGroup ? "in the group" : "not in the group");
        ScratchDir dir("own");
        // A root:4242 0660 RUVO.DAT in a directory the group (or, for the second case, anyone) may write.
        ASSERT_EQ(::chown(dir.Path.c_str(), 0, test::SharedGroup), 0);
        ASSERT_EQ(::chmod(dir.Path.c_str(), c.InGroup ? 0770 : 0777), 0);
        const std::string path = dir / "RUVO.DAT";
        test::WriteFile(path, "old");
        ASSERT_EQ(::chown(path.c_str(), 0, test::SharedGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.InGroup ? 0660 : 0666), 0);

        const std::string got = other.Run(c.InGroup, [&] {
            SafeWrite how;
            std::string_view pieces[] = {"new bytes"};
            if (!WriteFileAtomic(path, pieces, how)) return std::string("[not written]");
            struct stat st;
            if (::stat(path.c_str(), &st) != 0) return std::string("[gone]");
            char mode[8];
            std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 0777));
            const std::string group = st.st_gid == test::SharedGroup ? "4242" : st.st_gid == ::getgid() ? "the user's" : "?";
            return "group " + group + " mode " + mode + " owner-kept " + std::to_string(how.OwnerKept) +
                   " group-kept " + std::to_string(how.GroupKept) + ": " + NotKeptNote("RUVO.DAT", how);
        });
        EXPECT_EQ(got, c.Expected);
        EXPECT_EQ(test::ReadFile(path), "new bytes");
        EXPECT_EQ(test::Listing(dir.Path), "RUVO.DAT ");
    }
}

}  // namespace
}  // namespace ruvo::store
