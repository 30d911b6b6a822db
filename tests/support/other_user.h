// Runs a piece of a test as another user: a forked child that takes a user id of its own (one
// that no account of the system has, so that nothing else runs under it and its process limit
// counts only the test's) with one supplementary group (or none) and gives back a line of text
// through a pipe, since test failures in a child would not reach the parent. Only root can switch
// users; elsewhere Available is false and the test skips. Reachable holds copies of the programs
// and fixtures the user runs, since the clone may lie under a directory only root may enter.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <cstdlib>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ruvo::test {

// A group number that no user of the system has as a name, for files "of the group".
constexpr gid_t SharedGroup = 4242;

// The user id (and group id) of the tests' other user: no account of the system has it.
constexpr uid_t OtherUid = 48151;

struct OtherUser {
    uid_t Uid = OtherUid;
    gid_t Gid = OtherUid;
    bool Available = false;

    OtherUser() { Available = ::geteuid() == 0 && !::getpwuid(OtherUid); }

    // body's text, run as this user, in the group SharedGroup as well when inGroup. Empty with a
    // reason in brackets when the child could not switch.
    std::string Run(bool inGroup, const std::function<std::string()>& body) const {
        int fds[2];
        if (::pipe(fds) != 0) return "[no pipe]";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::string text;
            const gid_t groups[] = {SharedGroup};
            if (::setgroups(inGroup ? 1 : 0, groups) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0)
                text = "[cannot switch users]";
            else
                text = body();
            [[maybe_unused]] ssize_t n = ::write(fds[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) return "[the child died]";
        return text;
    }
};

// A directory every user may enter and read (never write), holding copies of what another user
// must run or read: the programs of the build tree and fixtures of the source tree.
struct Reachable {
    std::string Path;
    Reachable() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ruvo-reach-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        Path = pattern;
        ::chmod(Path.c_str(), 0755);
    }
    Reachable(const Reachable&) = delete;
    Reachable& operator=(const Reachable&) = delete;
    ~Reachable() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    // A copy of file here, readable (and, for a program, runnable) by all; its path.
    std::string Copy(const std::string& file) {
        const std::string to = Path + "/" + std::filesystem::path(file).filename().string();
        std::error_code ec;
        std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing, ec);
        struct stat st {};
        ::stat(file.c_str(), &st);
        ::chmod(to.c_str(), (st.st_mode & 0111) ? 0755 : 0644);
        return to;
    }
};

}  // namespace ruvo::test
