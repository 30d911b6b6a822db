#include "runtime/test_stop.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace ruvo::runtime {

namespace {

long ReadLimit() {
    const char* value = std::getenv("RUVO_TEST_STOP_AFTER_WRITES");
    if (!value || !*value) return 0;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    return (*end == '\0' && n > 0) ? n : 0;
}

struct Stop {
    bool Read = false;
    long Limit = 0;
    long Count = 0;
};

Stop& State() {
    static Stop stop;
    return stop;
}

}  // namespace

void StopAfterFileChanges(long n) {
    Stop& stop = State();
    stop.Read = true;
    stop.Limit = n;
    stop.Count = 0;
}

void NoteFileChange() {
    Stop& stop = State();
    if (!stop.Read) {
        stop.Limit = ReadLimit();
        stop.Read = true;
    }
    if (stop.Limit > 0 && ++stop.Count >= stop.Limit) {
        ::kill(::getpid(), SIGKILL);
        ::_exit(128 + SIGKILL);  // not reached
    }
}

}  // namespace ruvo::runtime
