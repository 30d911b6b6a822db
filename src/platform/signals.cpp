#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace ruvo::platform::signals {

namespace {

constexpr std::array<int, 6> Handled = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};

volatile std::sig_atomic_t noted[NSIG] = {};
int wakePipe[2] = {-1, -1};
struct sigaction previous[NSIG];
int installed = 0;

void Note(int signal) {
    int saved = errno;
    noted[signal] = 1;
    if (wakePipe[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);  // a full pipe already wakes
    }
    errno = saved;
}

}  // namespace

bool Install() {
    if (installed++ > 0) return true;
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        installed = 0;
        return false;
    }
    for (int s : Handled) {
        noted[s] = 0;
        struct sigaction action {};
        action.sa_handler = Note;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocking call comes back with EINTR
        sigaction(s, &action, &previous[s]);
    }
    return true;
}

void Uninstall() {
    if (installed == 0 || --installed > 0) return;
    for (int s : Handled) sigaction(s, &previous[s], nullptr);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int WakeFd() { return wakePipe[0]; }

void DrainWake() {
    if (wakePipe[0] < 0) return;
    char buffer[64];
    while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool Take(int signal) {
    if (noted[signal] == 0) return false;
    noted[signal] = 0;
    return true;
}

bool Ending(int& number) {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        if (noted[s] != 0) {
            number = s;
            return true;
        }
    }
    return false;
}

}  // namespace ruvo::platform::signals
