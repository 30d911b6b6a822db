#include "runtime/pending_files.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "runtime/stop_signals.h"

namespace ruvo::runtime {

namespace {

// What the handler may touch: plain bytes and flags, changed only while the signals are held.
constexpr int Slots = 16;
char paths[Slots][PATH_MAX];
volatile sig_atomic_t used[Slots];
volatile sig_atomic_t complete = 0;
const char* volatile message = nullptr;

extern "C" void OnStop(int signal) {
    if (complete) return;
    StopRun(signal);
}

}  // namespace

void RegisterPendingFile(const char* path) {
    if (!path || std::strlen(path) >= PATH_MAX) return;  // left for the next run's sweep
    StopSignalsHeld held;
    for (int i = 0; i < Slots; ++i) {
        if (used[i]) continue;
        std::strcpy(paths[i], path);
        used[i] = 1;
        return;
    }
}

void UnregisterPendingFile(const char* path) {
    if (!path) return;
    StopSignalsHeld held;
    for (int i = 0; i < Slots; ++i)
        if (used[i] && std::strcmp(paths[i], path) == 0) {
            used[i] = 0;
            return;
        }
}

void InstallStopHandler(const char* said) {
    {
        StopSignalsHeld held;
        complete = 0;
        message = said;
    }
    struct sigaction action {};
    action.sa_handler = OnStop;
    action.sa_mask = StopSignalSet();
    for (int s : StopSignals) sigaction(s, &action, nullptr);
}

void SetStopMessage(const char* said) { message = said; }

void MarkRunComplete() {
    StopSignalsHeld held;
    complete = 1;
}

void StopRun(int signal) {
    // unlink, write and _exit are safe in a handler; nothing else is done.
    for (int i = 0; i < Slots; ++i)
        if (used[i]) ::unlink(paths[i]);
    if (const char* said = message) (void)!::write(STDERR_FILENO, said, std::strlen(said));
    ::_exit(128 + signal);
}

}  // namespace ruvo::runtime
