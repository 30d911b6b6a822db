#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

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

// The crash restore: what to write and which modes to set, filled in before it is armed. It
// answers every signal whose default action ends the process, but for the noted ones above
// (SIGPIPE and SIGXFSZ only where the program has not ignored them, as ruvocfg does so that the
// write they would interrupt fails with its own error).
constexpr std::array<int, 5> Faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int OtherEnders[] = {
    SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGPIPE, SIGXFSZ,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
volatile std::sig_atomic_t crashArmed = 0;
int crashFd = -1;
struct termios crashModes {};
char crashReset[256] = {};
std::size_t crashResetLength = 0;
char crashPrefix[64] = {};
volatile std::sig_atomic_t crashPrefixLength = 0;  // 0 while the prefix is being changed
struct sigaction beforeCrash[NSIG];
bool crashHandled[NSIG] = {};

bool IsFault(int signal) { return std::find(Faults.begin(), Faults.end(), signal) != Faults.end(); }

void OnCrash(int signal, siginfo_t* info, void*) {
    int saved = errno;
    if (crashArmed) {
        crashArmed = 0;
        if (const std::size_t prefix = static_cast<std::size_t>(crashPrefixLength); prefix > 0) {
            [[maybe_unused]] ssize_t p = write(crashFd, crashPrefix, prefix);
        }
        [[maybe_unused]] ssize_t n = write(crashFd, crashReset, crashResetLength);
        tcsetattr(crashFd, TCSADRAIN, &crashModes);
    }
    // A fault happens again on return, now for the old handler; any other signal (and a fault
    // sent by kill or raise) is sent again and taken by the old action once this handler returns.
    sigaction(signal, &beforeCrash[signal], nullptr);
    const bool refaults = IsFault(signal) && signal != SIGABRT && info && info->si_code > 0;
    if (!refaults) raise(signal);
    errno = saved;
}

// The crash restore takes the faults over from whatever held them (a sanitizer's handler is
// chained); the other signals only where their default action stands, so that a handler someone
// else installed (a profiler's SIGPROF) keeps its signal.
void TakeOver(int signal, bool evenFromAHandler) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) return;
    if (current.sa_handler == SIG_IGN && !(current.sa_flags & SA_SIGINFO)) return;
    if (!evenFromAHandler && ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)) return;
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    if (sigaction(signal, &action, &beforeCrash[signal]) == 0) crashHandled[signal] = true;
}

}  // namespace

void ArmCrashRestore(int fd, const struct termios& modes, const char* reset) {
    crashFd = fd;
    crashModes = modes;
    crashResetLength = std::min(std::strlen(reset), sizeof crashReset);
    std::memcpy(crashReset, reset, crashResetLength);
    for (int s : Faults) TakeOver(s, true);
    for (int s : OtherEnders) TakeOver(s, false);
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) TakeOver(s, false);
#endif
    crashArmed = 1;
}

void SetCrashPrefix(const char* text) {
    crashPrefixLength = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::size_t length = std::min(std::strlen(text), sizeof crashPrefix);
    std::memcpy(crashPrefix, text, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    crashPrefixLength = static_cast<std::sig_atomic_t>(length);
}

void DisarmCrashRestore() {
    if (!crashArmed) return;
    crashArmed = 0;
    for (int s = 1; s < NSIG; ++s) {
        if (!crashHandled[s]) continue;
        sigaction(s, &beforeCrash[s], nullptr);
        crashHandled[s] = false;
    }
}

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
