/*
 * Counts file changes in one process-wide record and signals the process when the count reaches
 * the limit. StopAfterFileChanges sets that record directly; otherwise the first NoteFileChange
 * fills it from the environment. Both set Read, so the environment is not consulted later.
 */
#include "runtime/test_stop.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace ruvo::runtime {

namespace {

long NumberFrom(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return 0;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    // Trailing characters make the whole value 0: "3x" sets no stop.
    return (*end == '\0' && n > 0) ? n : 0;
}

struct Stop {
    bool Read = false;
    long Limit = 0;
    int Signal = SIGKILL;
    long Count = 0;
};

Stop& State() {
    static Stop stop;
    return stop;
}

}  // namespace

void StopAfterFileChanges(long n, int signal) {
    Stop& stop = State();
    stop.Read = true;
    stop.Limit = n;
    stop.Signal = signal;
    stop.Count = 0;
}

void NoteFileChange() {
    Stop& stop = State();
    if (!stop.Read) {
        stop.Read = true;
        stop.Limit = NumberFrom("RUVO_TEST_STOP_AFTER_WRITES");
        if (const long signal = NumberFrom("RUVO_TEST_STOP_SIGNAL"); signal > 0 && signal < NSIG)
            stop.Signal = static_cast<int>(signal);
    }
    // With a limit of 3, calls one and two return here and the third goes on.
    if (stop.Limit <= 0 || ++stop.Count < stop.Limit) return;
    stop.Limit = 0;  // once
    ::kill(::getpid(), stop.Signal);
    if (stop.Signal == SIGKILL) ::_exit(128 + SIGKILL);  // not reached
}

}  // namespace ruvo::runtime
