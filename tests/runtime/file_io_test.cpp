#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/file_io.h"
#include "support/files.h"

namespace ruvo::runtime {
namespace {

// Where and why, as the error boxes say it: what stands in place of a file is named, a missing
// directory is named rather than the file in it, anything else gives the system's reason.
TEST(FileIo, WhereAndWhyNamesWhatIsThere) {
    test::ScratchDir dir("io");
    ASSERT_EQ(::mkfifo((dir / "ECHOFEED.DAT").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "RUVO.DAT");
    test::WriteFile(dir / "NODELINK.DAT", "x");
    struct Case {
        std::string Path;
        int Error;
        std::string Said;
    };
    const Case cases[] = {
        {dir / "ECHOFEED.DAT", EINVAL, dir / "ECHOFEED.DAT is a FIFO, not a file"},
        {dir / "RUVO.DAT", EISDIR, dir / "RUVO.DAT is a directory, not a file"},
        {"/dev/null", EINVAL, "/dev/null is a device, not a file"},
        {dir / "gone/RUVO.DAT", ENOENT, dir / "gone/: No such file or directory"},
        {dir / "PROTAREA.DAT", ENOENT, dir / "PROTAREA.DAT: No such file or directory"},
        {dir / "NODELINK.DAT", EFBIG, dir / ("NODELINK.DAT: " + std::string(std::strerror(EFBIG)))},
    };
    for (const Case& c : cases) EXPECT_EQ(WhereAndWhy(c.Path, c.Error), c.Said) << c.Path;
    EXPECT_EQ(NotAFile(dir / "NODELINK.DAT"), "");
    EXPECT_EQ(NotAFile(dir / "missing"), "");
}

}  // namespace
}  // namespace ruvo::runtime
