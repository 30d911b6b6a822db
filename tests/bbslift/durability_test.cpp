// bbslift stopped, killed, run twice at once, or raced by another writer: the Squish file is
// always its old text or its old text with every new line, whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"

namespace {

using ruvo::test::Listing;
using ruvo::test::ReadFile;
using ruvo::test::ScratchDir;
using ruvo::test::WriteFile;

// bbslift started in the background with its output in files of dir.
struct Child {
    pid_t pid = -1;
    std::string dir;

    // env: variables set for the child alone ("NAME=value").
    Child(const std::string& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {})
        : dir(scratch) {
        pid = fork();
        if (pid == 0) {
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            int null = open("/dev/null", O_RDONLY);
            int out = open((dir + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<std::string> copy = args;
            std::vector<char*> argv{const_cast<char*>(BBSLIFT_BIN)};
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(BBSLIFT_BIN, argv.data());
            _exit(127);
        }
    }
    // Waits until the child has stopped itself (SIGSTOP); true when it did.
    bool WaitStopped() {
        int status = 0;
        return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    // The exit code, or 1000 + the signal that ended it.
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    std::string Err() const { return ReadFile(dir + "/err.txt"); }
};

// Polls until done() holds, for at most ten seconds.
template <class Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Names of bbslift's copies of squish.cfg in dir.
int Copies(const std::string& dir) {
    int n = 0;
    std::string listing = Listing(dir);
    for (std::size_t at = 0; (at = listing.find(".squish.cfg.", at)) != std::string::npos; ++at) ++n;
    return n;
}

// Areas enough for a copy of the Squish file to be made before the run ends.
std::string ManyAreas(int first, int count) {
    std::string s;
    for (int i = first; i < first + count; ++i)
        s += "/m/area" + std::to_string(i) + " AREA" + std::to_string(i) + " 2:5020/1 2 3 4 5 6 7 8 9\n";
    return s;
}

// The test seam stops a run right after a given write of its copy (runtime/test_stop.h): with
// SIGSTOP, the run is held there, its copy made and its lock taken.
std::vector<std::string> StopAt(int write, int signal) {
    std::vector<std::string> env{"RUVO_TEST_STOP_AFTER_WRITES=" + std::to_string(write)};
    if (signal != SIGKILL) env.push_back("RUVO_TEST_STOP_SIGNAL=" + std::to_string(signal));
    return env;
}

class Durability : public ::testing::Test {
protected:
    ScratchDir scratch{"bbslift-dur"};
    std::string dir = scratch.Path;
    std::string squish = dir + "/squish.cfg";
    std::string areas = dir + "/areas.bbs";
    const std::string before = "Address 2:5020/1\nEchoArea OLD /m/old\n\x1a";

    void SetUp() override { WriteFile(squish, before); }
};

// The run is stopped while it writes its copy: after the kept text, and after the first lines.
TEST_F(Durability, AStopLeavesTheOldFileAndNoCopy) {
    WriteFile(areas, "System\n" + ManyAreas(0, 20000));
    for (int write : {1, 2}) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(std::to_string(write) + " " + std::to_string(sig));
            Child run(dir, {areas, squish, "1", "A"}, StopAt(write, sig));
            EXPECT_EQ(run.Wait(), sig == SIGKILL ? 1000 + SIGKILL : 128 + sig) << run.Err();
            EXPECT_EQ(ReadFile(squish), before);
            EXPECT_EQ(Copies(dir), sig == SIGKILL ? 1 : 0);
        }
    }
    // The next run removes the copies the killed ones left and appends as usual.
    WriteFile(areas, "System\n/m/new NEW 3\n");
    Child next(dir, {areas, squish, "1", "A"});
    EXPECT_EQ(next.Wait(), 0) << next.Err();
    EXPECT_EQ(Copies(dir), 0);
    EXPECT_EQ(ReadFile(squish), before.substr(0, before.size() - 1) +
                                    "EchoArea  NEW            /m/new 2:5020/3\n;EchoSpec NEW            1 A\n");
}

// The first run is held with its copy made and its lock taken; the second waits for the lock,
// says so once, and appends after the first.
TEST_F(Durability, TwoRunsAtOnceBothLand) {
    WriteFile(areas, "System\n" + ManyAreas(0, 3000));
    Child first(dir, {areas, squish, "1", "A"}, StopAt(1, SIGSTOP));
    ASSERT_TRUE(first.WaitStopped());
    WriteFile(dir + "/second.bbs", "System\n" + ManyAreas(3000, 3000));
    ScratchDir other("bbslift-dur2");
    Child second(other.Path, {dir + "/second.bbs", squish, "1", "A"});
    EXPECT_TRUE(WaitFor([&] { return second.Err().find("waiting for another bbslift run") != std::string::npos; }));
    kill(first.pid, SIGCONT);
    EXPECT_EQ(first.Wait(), 0) << first.Err();
    EXPECT_EQ(second.Wait(), 0) << second.Err();
    EXPECT_EQ(second.Err(), "bbslift: waiting for another bbslift run on `" + squish + "'\n" + dir +
                                "/second.bbs: 3000 areas appended to `" + squish + "', 0 already there, 0 named.\n");
    const std::string text = ReadFile(squish);
    for (int i : {0, 2999, 3000, 5999}) {
        const std::string line = "EchoArea  AREA" + std::to_string(i) + " ";
        EXPECT_NE(text.find(line), std::string::npos) << i;
        EXPECT_EQ(text.find(line), text.rfind(line)) << i;
    }
    EXPECT_EQ(Copies(dir), 0);
}

TEST_F(Durability, AFileChangedDuringTheRunIsLeftToItsWriter) {
    WriteFile(areas, "System\n" + ManyAreas(0, 4000));
    Child run(dir, {areas, squish, "1", "A"}, StopAt(1, SIGSTOP));
    ASSERT_TRUE(run.WaitStopped());
    // The area manager appends in place, without the lock.
    const std::string changed = before + "EchoArea BYMANAGER /m/m\n";
    int append = open(squish.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(write(append, "EchoArea BYMANAGER /m/m\n", 24), 24);
    close(append);
    kill(run.pid, SIGCONT);
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_NE(run.Err().find("was changed by another program during the run; it is left as it was"), std::string::npos)
        << run.Err();
    EXPECT_EQ(ReadFile(squish), changed);
    EXPECT_EQ(Copies(dir), 0);
}

TEST_F(Durability, LinksModeAndSpecialFiles) {
    WriteFile(areas, "System\n/m/a A 1\n");
    // A symbolic link stays a link, and the file it names gets the lines, keeping its mode.
    const std::string real = dir + "/real.cfg", link = dir + "/link.cfg";
    WriteFile(real, "Address 1:2/3\n");
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink("real.cfg", link.c_str()), 0);
    Child viaLink(dir, {areas, link, "1", "A"});
    EXPECT_EQ(viaLink.Wait(), 0) << viaLink.Err();
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(real), "Address 1:2/3\nEchoArea  A              /m/a 1:2/1\n;EchoSpec A              1 A\n");
    EXPECT_EQ(ruvo::test::ModeOf(real), 0640u);

    // Another hard link keeps the old text, and the run says so.
    const std::string hard = dir + "/hard.cfg";
    ASSERT_EQ(::link(real.c_str(), hard.c_str()), 0);
    const std::string once = ReadFile(real);
    WriteFile(areas, "System\n/m/b B 1\n");
    Child linked(dir, {areas, real, "1", "A"});
    EXPECT_EQ(linked.Wait(), 0);
    EXPECT_NE(linked.Err().find("other 1 hard link(s) keep the old text"), std::string::npos) << linked.Err();
    EXPECT_EQ(ReadFile(hard), once);

    // A FIFO as the Squish file is refused at once.
    const std::string fifo = dir + "/squish.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Child onFifo(dir, {areas, fifo, "1", "A"});
    EXPECT_EQ(onFifo.Wait(), 1);
    EXPECT_NE(onFifo.Err().find("Unable to open Squish file `" + fifo + "': not a regular file!"), std::string::npos)
        << onFifo.Err();

    // No copy can be made beside a file whose name leaves no room for the copy's longer name.
    const std::string longName = dir + "/" + std::string(250, 's');
    WriteFile(longName, "Address 1:2/3\n");
    Child noCopy(dir, {areas, longName, "1", "A"});
    EXPECT_EQ(noCopy.Wait(), 1);
    EXPECT_NE(noCopy.Err().find("': no new copy of it can be made in its directory: File name too long!"),
              std::string::npos)
        << noCopy.Err();
    EXPECT_EQ(ReadFile(longName), "Address 1:2/3\n");
}

}  // namespace
