// A seam for the fault-injection tests and the kill-loop benchmark: the program can be made to
// die, or get a signal, at an exact point of a save or an import.
#pragma once

namespace ruvo::runtime {

// Called right after every system call that changes a file the programs replace (each write of
// a temporary file, each rename that puts one in place, each hard link kept of an old file).
//
// TEST ONLY: when the environment variable RUVO_TEST_STOP_AFTER_WRITES holds a number n > 0
// (read once, at the first such call), the process kills itself with SIGKILL right after the
// n-th of them, as kill -9 would end it there, so that tests can show that every file is still
// the old one or the new one, whole, wherever a run is cut. With RUVO_TEST_STOP_SIGNAL set to a
// signal number as well, that signal is sent instead (once) and the program goes on to handle
// it as it would handle Ctrl-C or kill at that point. Unset, it does nothing.
void NoteFileChange();

// TEST ONLY: the same stop set from a test in the process itself (n 0: none), in place of the
// environment variables.
void StopAfterFileChanges(long n, int signal = 9);

}  // namespace ruvo::runtime
