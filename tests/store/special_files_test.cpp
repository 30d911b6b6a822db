// The store's readers against what is not a regular file, and against a file too large to hold.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "store/config_file.h"
#include "store/list_file.h"
#include "support/deadline.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ScratchDir;

TEST(SpecialFiles, AreRefusedWithoutWaiting) {
    test::Deadline deadline(30);
    ScratchDir dir("sf");
    const std::string configDir = dir.Path + "/";
    const std::string config = dir / "RUVO.DAT", list = dir / "NODELINK.DAT";
    const struct {
        const char* What;
        int (*Make)(const std::string& path);
    } kinds[] = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }},
        {"device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()); }},
        {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.What);
        ASSERT_EQ(kind.Make(config), 0);
        ASSERT_EQ(kind.Make(list), 0);
        GlobalConfig c;
        EXPECT_EQ(LoadConfig(configDir, c), LoadResult::Unreadable);
        RecordList<Nodelink> links;
        EXPECT_EQ(ReadListFile(list, links), ReadStatus::Unreadable);
        EXPECT_TRUE(links.Empty());
        // A writer that appends (the import) refuses them as well, without waiting for a reader.
        ListFileAppender appender;
        EXPECT_FALSE(appender.Open(list, 0600));
        std::filesystem::remove(config);
        std::filesystem::remove(list);
    }
}

// A list file larger than memory and swap could ever hold is the heap stop at once, not a long
// read that ends the machine's memory.
TEST(SpecialFiles, AListFileLargerThanMemoryIsAnAllocationFailure) {
    test::Deadline deadline(30);
    struct sysinfo info;
    ASSERT_EQ(sysinfo(&info), 0);
    const unsigned long long memory = (static_cast<unsigned long long>(info.totalram) + info.totalswap) * info.mem_unit;
    const unsigned long long unit = ListFileTraits<EchoFeed>::UnitSize;
    const off_t size = static_cast<off_t>((memory / unit + 1) * unit);
    ScratchDir dir("sf");
    const std::string path = dir / "ECHOFEED.DAT";
    {
        runtime::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
        ASSERT_TRUE(fd.Open());
        if (::ftruncate(fd.Value, size) != 0) GTEST_SKIP() << "this file system holds no sparse file that large";
    }
    RecordList<EchoFeed> list;
    EXPECT_THROW(ReadListFile(path, list), std::bad_alloc);
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace ruvo::store
