// Runs a piece of a test as another user: a forked child that takes the user "nobody" with one
// supplementary group (or none) and gives back a line of text through a pipe, since test failures
// in a child would not reach the parent. Only root can switch users; elsewhere Available is false
// and the test skips.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace ruvo::test {

// A group number that no user of the system has as a name, for files "of the group".
constexpr gid_t SharedGroup = 4242;

struct OtherUser {
    uid_t Uid = 0;
    gid_t Gid = 0;
    bool Available = false;

    OtherUser() {
        if (::geteuid() != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || nobody->pw_uid == 0) return;
        Uid = nobody->pw_uid;
        Gid = nobody->pw_gid;
        Available = true;
    }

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

}  // namespace ruvo::test
