// A FIFO, a device or a directory in place of a list file is refused at once with the file's read
// error; nothing waits on it and nothing is written to it.

#include <sys/stat.h>

#include "list_fixture.h"
#include "support/deadline.h"

namespace ruvo::editor::testing {
namespace {

TEST_F(ListEditorTest, AFifoOrADeviceInPlaceOfAListFileIsRefusedAtOnce) {
    test::Deadline deadline(30);
    const struct {
        const char* file;
        void (*editor)();
    } lists[] = {
        {"ECHOFEED.DAT", EditEchoFeeds},
        {"FILEFEED.DAT", EditFileFeeds},
        {"NODELINK.DAT", EditNodelinks},
        {"PROTAREA.DAT", EditProtectedAreas},
    };
    for (const auto& list : lists) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(list.file) + (fifo ? " as a FIFO" : " as /dev/zero"));
            const std::string path = Path(list.file);
            std::filesystem::remove(path);
            // /dev/zero never ends: read as a list it would fill the memory.
            ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
            screens.clear();
            tui::ModifiedFlag = true;
            Keys({Esc});
            Run(list.editor);
            EXPECT_EQ(WaitsShowing("Unable to read `" + std::string(list.file) + "'"), 1);
            EXPECT_EQ(screens.size(), 1u);
            EXPECT_TRUE(tui::ModifiedFlag);  // the settings' changes stay
            struct stat st;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
            EXPECT_EQ(test::Listing(dir), std::string(list.file) + " ");
            std::filesystem::remove(path);
        }
    }
}

}  // namespace
}  // namespace ruvo::editor::testing
