// ruvocfg /C beside a FIFO or a device where RUVO.DAT or a list file should be: refused at once,
// named on standard error as what it is, and the special file left as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/files.h"
#include "support/run.h"

namespace ruvo::import {
namespace {

using test::ScratchDir;

const std::string Fixture = RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG";

TEST(ImportSpecialFiles, AFifoOrADeviceIsRefusedAtOnce) {
    for (const char* name : {"RUVO.DAT", "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT", "PROTAREA.DAT"}) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as /dev/null"));
            ScratchDir dir("isf");
            const std::string path = dir / name;
            ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/null", path.c_str()), 0);
            test::RunResult r = test::RunProgram(RUVOCFG_BIN, {"/C", Fixture}, dir.Path, dir.Path);
            EXPECT_EQ(r.Exit, 1) << r.Err;  // not 142: the deadline did not have to end it
            const std::string said = std::string("`") + name + "' is " + (fifo ? "a FIFO" : "a device") + ", not a file\n";
            EXPECT_NE(r.Err.find(said), std::string::npos) << r.Err;
            struct stat st;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
            EXPECT_EQ(test::Listing(dir.Path), std::string(name) + " ");  // nothing else stored, nothing left
        }
    }
}

}  // namespace
}  // namespace ruvo::import
