// A pseudo-terminal for tests of the terminal backend: the backend runs on the slave side, the
// test types into the master side and reads what the backend sent.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include "platform/terminal.h"
#include "support/locale.h"

#include <term.h>
#undef lines
#undef columns

namespace ruvo::platform::testing {

// The next key the terminal delivers; a resize is not one.
inline Key NextKey(Terminal& terminal) {
    for (;;) {
        Event event = terminal.ReadEvent();
        if (event.Type == Event::Kind::Key) return event.Key;
    }
}

// True when terminfo has an entry for type (the ncurses-term package holds most of them).
inline bool KnownTerminal(const char* type) {
    int status = 0;
    if (setupterm(type, -1, &status) != OK) return false;
    del_curterm(cur_term);
    return true;
}

struct Pty {
    int Master = -1;
    int Slave = -1;

    Pty(int columns = 80, int rows = 25) {
        struct winsize size {};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&Master, &Slave, nullptr, nullptr, &size) != 0) Master = Slave = -1;
    }
    ~Pty() {
        if (Master >= 0) close(Master);
        if (Slave >= 0) close(Slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void Type(std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t n = write(Master, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
};

// Reads and throws away what the backend writes to the terminal, so that it never blocks on a
// full pseudo-terminal buffer.
class OutputDrain {
public:
    explicit OutputDrain(int fd) : fd_(fd) {
        if (pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        thread_ = std::thread([this] { Run(); });
    }
    ~OutputDrain() {
        char byte = 0;
        [[maybe_unused]] ssize_t n = write(stop_[1], &byte, 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
    }

private:
    void Run() {
        char buffer[4096];
        for (;;) {
            struct pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            if (fds[0].revents & POLLIN) {
                if (read(fd_, buffer, sizeof buffer) <= 0) return;
            } else if (fds[0].revents) {
                return;
            }
        }
    }
    int fd_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

using test::ScopedLocale;

}  // namespace ruvo::platform::testing
