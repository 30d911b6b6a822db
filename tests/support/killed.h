// Fault injection in the test process itself: a body (an editor's save, driven by its key
// script) run in a child that is stopped dead after its n-th file change, as kill -9 would stop
// it there, and the real ruvocfg as the next run, whose start sweeps what the dead one left.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "runtime/test_stop.h"
#include "support/run.h"

namespace ruvo::test {

// The body's exit: 0 when it ran to its end, 128 + 9 when the stop came first.
template <class Body>
int RunStoppedAfter(long n, Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        runtime::StopAfterFileChanges(n);
        body();
        _exit(0);  // never the test's own teardown in the child
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A run of ruvocfg that takes the configuration lock and stores nothing (its input is missing).
inline int NextRuvocfgRun(const std::string& configDir) {
    return RunProgram(RUVOCFG_BIN, {"/C", "no such file.cfg"}, configDir, configDir).Exit;
}

}  // namespace ruvo::test
