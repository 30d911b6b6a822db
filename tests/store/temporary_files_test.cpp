// The safe writer's temporary files: one name pattern, and the sweep of those that dead writers
// left in the configuration directory.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/file_io.h"
#include "store/config_file.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ScratchDir;

TEST(TemporaryFiles, OneNamePattern) {
    const struct {
        const char* Entry;
        const char* Name;
        bool Ours;
    } cases[] = {
        {".RUVO.DAT.a1B2c3", "RUVO.DAT", true},
        {".ruvo.dat.Zz9900", "RUVO.DAT", true},  // the file in another letter case
        {".RUVO.DAT.a1B2c", "RUVO.DAT", false},
        {".RUVO.DAT.a1B2c34", "RUVO.DAT", false},
        {".RUVO.DAT.a1-2c3", "RUVO.DAT", false},
        {"RUVO.DAT.a1B2c3", "RUVO.DAT", false},
        {".RUVO.DATxa1B2c3", "RUVO.DAT", false},
        {".RUVO.BAK.a1B2c3", "RUVO.DAT", false},
        {".NODELINK.DAT.000000", "NODELINK.DAT", true},
        {".NODELINK.DAT.kept", "NODELINK.DAT", false},  // a kept link of the import is no temporary file
        {"..RUVOCFG.JNL.q1w2e3", ".RUVOCFG.JNL", true},   // the import's journal being written
    };
    for (const auto& c : cases) EXPECT_EQ(IsTemporaryFileName(c.Entry, c.Name), c.Ours) << c.Entry;

    // The writer's own temporary file, seen as it is made, is named so.
    ScratchDir dir("tf");
    const std::string path = dir / "ECHOFEED.DAT";
    test::WriteFile(path, "old");
    runtime::UniqueFd watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(watch.Open());
    ASSERT_GE(inotify_add_watch(watch.Value, dir.Path.c_str(), IN_CREATE), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new bytes"));
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(watch.Value, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    const auto* event = reinterpret_cast<const inotify_event*>(buffer);
    ASSERT_GT(event->len, 0u);
    EXPECT_TRUE(IsTemporaryFileName(event->name, "ECHOFEED.DAT")) << event->name;
    EXPECT_EQ(test::Listing(dir.Path), "ECHOFEED.DAT ");
}

TEST(TemporaryFiles, TheSweepRemovesOnlyStaleOnesOfTheConfigurationFiles) {
    ScratchDir dir("tf");
    const std::string configDir = dir.Path + "/";
    for (const char* stale : {".RUVO.DAT.Ab12Cd", ".ECHOFEED.DAT.x1y2z3", ".filefeed.dat.QWERTY", ".NODELINK.DAT.000000",
                              ".PROTAREA.DAT.zzzzzz"})
        test::WriteFile(dir / stale, "a half-written copy");
    for (const char* kept : {"RUVO.DAT", ".SQUISH.CFG.Ab12Cd", ".RUVOCFG.TXT.Ab12Cd", ".RUVO.DAT.Ab12C", "notes"})
        test::WriteFile(dir / kept, "kept");
    ASSERT_EQ(::mkdir((dir / ".ECHOFEED.DAT.dirdir").c_str(), 0700), 0);  // not a file of ours
    ASSERT_EQ(::symlink((dir / "notes").c_str(), (dir / ".NODELINK.DAT.link00").c_str()), 0);

    EXPECT_EQ(RemoveStaleTemporaryFiles(configDir), 5);
    EXPECT_EQ(test::Listing(dir.Path),
              ".ECHOFEED.DAT.dirdir .NODELINK.DAT.link00 .RUVO.DAT.Ab12C .RUVOCFG.TXT.Ab12Cd .SQUISH.CFG.Ab12Cd RUVO.DAT "
              "notes ");
    EXPECT_EQ(test::ReadFile(dir / "notes"), "kept");
}

}  // namespace
}  // namespace ruvo::store
