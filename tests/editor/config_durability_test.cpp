// RUVO.DAT against what else may be on the disk: a FIFO or a device in its place.

#include <sys/stat.h>

#include "editor_support.h"
#include "support/deadline.h"

namespace ruvo::editor::testing {
namespace {

TEST_F(EditorTest, AFifoOrADeviceInPlaceOfRuvoDatIsRefusedAtOnce) {
    test::Deadline deadline(30);
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "/dev/zero");
        std::filesystem::remove(ConfigFile());
        ASSERT_EQ(fifo ? ::mkfifo(ConfigFile().c_str(), 0600) : ::symlink("/dev/zero", ConfigFile().c_str()), 0);
        Moments.clear();
        ResetToolkit();
        Keys({Typed(' ')});  // any key closes the box
        EXPECT_EQ(Run(), 1);
        EXPECT_NE(FirstShowing("Unable to read `RUVO.DAT'"), nullptr);
        EXPECT_EQ(FirstShowing("not found, create?"), nullptr);
        EXPECT_EQ(Term.KeysLeft(), 0u);
        struct stat st;
        ASSERT_EQ(::lstat(ConfigFile().c_str(), &st), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        EXPECT_EQ(test::Listing(ConfigDir.Path), "RUVO.DAT ");
    }
}

}  // namespace
}  // namespace ruvo::editor::testing
