// The signals the terminal backend answers. The handlers only note the signal and write one byte
// to a self-pipe, so that a wait in poll() wakes up; everything else (restoring the terminal,
// redrawing, stopping the program) happens on the main path.
#pragma once

#include <termios.h>

namespace ruvo::platform::signals {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP and SIGCONT (before
// ncurses starts, so that it installs none of its own) and makes the self-pipe. Returns false
// when the pipe cannot be made. Uninstall puts the previous handlers back.
bool Install();
void Uninstall();

// The read end of the self-pipe: readable when a signal has arrived.
int WakeFd();
// Empties the self-pipe.
void DrainWake();

// Takes (and clears) the note of one signal.
bool Take(int signal);
// True when one of the signals that end the program is noted; sets number to it.
bool Ending(int& number);

// On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or any other signal whose default action
// ends the process (SIGQUIT, SIGUSR1, SIGALRM, the real-time signals, ...) while armed: write
// reset (the terminal's sequences that leave the full-screen mode), put the modes back on fd, and
// let the signal go on to the handler that was there before (its default action for all but the
// crashes, where a sanitizer's handler is kept). Ignored signals and handlers that others
// installed for the non-crash signals are left alone. Only async-signal-safe calls are made.
void ArmCrashRestore(int fd, const struct termios& modes, const char* reset);
void DisarmCrashRestore();
// What the crash restore writes before reset, for a mode switched on after it was armed (the
// mouse reports); "" for nothing. At most 63 characters.
void SetCrashPrefix(const char* text);

}  // namespace ruvo::platform::signals
