#include "bbslift/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace ruvo::bbslift {

namespace {

// What the handler may touch: plain bytes and flags, set only while the signals are held.
char temporaryName[PATH_MAX + 1];
char createdName[PATH_MAX + 1];
volatile sig_atomic_t complete = 0;

using runtime::StopSignals;

void OnStop(int signal) {
    if (complete) return;
    // unlink and _exit are safe in a handler; nothing else is done.
    if (temporaryName[0]) unlink(temporaryName);
    if (createdName[0]) unlink(createdName);
    _exit(128 + signal);
}


void CopyName(char (&into)[PATH_MAX + 1], const char* name) {
    into[0] = 0;
    if (name && std::strlen(name) <= PATH_MAX) std::strcpy(into, name);
}

}  // namespace

void InstallStopSignals() {
    {
        StopSignalsHeld held;
        complete = 0;
        temporaryName[0] = createdName[0] = 0;
    }
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    for (int s : StopSignals) sigaddset(&action.sa_mask, s);
    for (int s : StopSignals) sigaction(s, &action, nullptr);
}

void SetStopCleanup(const char* temporaryFile, const char* createdFile) {
    StopSignalsHeld held;
    CopyName(temporaryName, temporaryFile);
    CopyName(createdName, createdFile);
}


void RunComplete() {
    StopSignalsHeld held;
    complete = 1;
    temporaryName[0] = createdName[0] = 0;
}

}  // namespace ruvo::bbslift
