/*
 * Runs the atomic write in a scratch directory, then reads modes, contents and names straight from
 * the file system. The listing matters because a temporary file left beside the target would show
 * up as one more name. The last test lowers a limit of the process, so it works in a forked child
 * and learns the result from the exit code.
 */
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/config_file.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

TEST(WriteFileAtomic, NewFilesGetTheirModeLessTheUmask) {
    ScratchDir dir("wf");
    ASSERT_TRUE(WriteFileAtomic(dir / "plain", "abc", 0666));
    ASSERT_TRUE(WriteFileAtomic(dir / "secret", "abc", 0600));
    // With a umask of 022 this is 0666 & ~022 = 0644.
    EXPECT_EQ(test::ModeOf(dir / "plain"), 0666 & ~test::CurrentUmask());
    EXPECT_EQ(test::ModeOf(dir / "secret"), 0600u);
    EXPECT_EQ(ReadFile(dir / "plain"), "abc");
    EXPECT_EQ(test::Listing(dir.Path), "plain secret ");
}

TEST(WriteFileAtomic, AnExistingFileKeepsItsMode) {
    ScratchDir dir("wf");
    WriteFile(dir / "f", "old");
    // chmod is not cut by the umask, and 0640 differs from the 0600 passed below, so a write that
    // applied its argument would show.
    chmod((dir / "f").c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(dir / "f", "new contents", 0600));
    EXPECT_EQ(test::ModeOf(dir / "f"), 0640u);
    EXPECT_EQ(ReadFile(dir / "f"), "new contents");
}

TEST(WriteFileAtomic, ASymlinkIsReplacedAtItsTarget) {
    ScratchDir dir("wf");
    std::filesystem::create_directory(dir / "real");
    WriteFile(dir / "real/f", "old");
    std::filesystem::create_symlink("real/f", dir / "link");
    ASSERT_TRUE(WriteFileAtomic(dir / "link", "new", 0666));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFile(dir / "real/f"), "new");
    EXPECT_EQ(test::Listing(dir / "real"), "f ");
}

TEST(WriteFileAtomic, FailuresLeaveNothingBehind) {
    ScratchDir dir("wf");
    WriteFile(dir / "regular", "x");
    std::filesystem::create_directory(dir / "adir");
    EXPECT_FALSE(WriteFileAtomic(dir / "regular/under", "abc", 0666));  // a path under a file
    EXPECT_FALSE(WriteFileAtomic(dir / "missing/f", "abc", 0666));      // a missing directory
    EXPECT_FALSE(WriteFileAtomic(dir / "adir", "abc", 0666));           // a directory in the way
    EXPECT_EQ(test::Listing(dir.Path), "adir regular ");
    EXPECT_EQ(ReadFile(dir / "regular"), "x");
}

TEST(WriteFileAtomic, AFileSizeLimitLeavesTheOldFileWhole) {
    ScratchDir dir("wf");
    std::string old(3000, 'o');
    WriteFile(dir / "f", old);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The old 3000 bytes lie under the limit of 4096 and the new 6428 over it. With SIGXFSZ
        // ignored, crossing the limit is an EFBIG error instead of the child's death.
        bool ok = WriteFileAtomic(dir / "f", std::string(6428, 'n'), 0666);
        // _exit runs no destructors; otherwise the child's copy of dir would delete the directory
        // the parent still checks. Code 7 is the expected refusal, 8 another error, 0 a success.
        _exit(ok ? 0 : (errno == EFBIG ? 7 : 8));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadFile(dir / "f"), old);
    EXPECT_EQ(test::Listing(dir.Path), "f ");
}

}  // namespace
}  // namespace ruvo::store
