// ruvocfg /C where the configuration directory cannot be locked (here: a directory the user may
// write but not read): the import goes on without the lock and says so on standard error.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/files.h"
#include "support/other_user.h"
#include "support/run.h"

namespace ruvo::import {
namespace {

const std::string Fixture = RUVO_SOURCE_DIR "/tests/import/data/SQUISH.CFG";

TEST(ImportLock, ADirectoryThatCannotBeLockedIsNoReasonToRefuse) {
    test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "cannot switch users here";
    test::Reachable reach;
    const std::string program = reach.Copy(RUVOCFG_BIN), input = reach.Copy(Fixture);
    test::ScratchDir config("ilk"), work("ilk");
    // The user's own directory, which it may write and enter but not read.
    ASSERT_EQ(::chown(config.Path.c_str(), other.Uid, other.Gid), 0);
    ASSERT_EQ(::chmod(config.Path.c_str(), 0300), 0);
    ASSERT_EQ(::chown(work.Path.c_str(), other.Uid, other.Gid), 0);
    const std::string got = other.Run(false, [&] {
        test::RunResult r = test::RunProgram(program.c_str(), {"/C", input}, work.Path, config.Path);
        return std::to_string(r.Exit) + " " + r.Err.substr(0, r.Err.find('\n') + 1);  // the first line
    });
    EXPECT_EQ(got, "0 ruvocfg: " + config.Path + "/ cannot be locked; going on without the lock\n");
    EXPECT_EQ(test::ReadFile(config / "RUVO.DAT").size(), 6428u);
}

}  // namespace
}  // namespace ruvo::import
