// The temporary files a run has made and not yet put in place or removed, in one registry that the
// stop signals can read: one stop handler removes what is registered and ends the run with 128 +
// the signal. PendingFile registers its temporary file when it makes it and unregisters it at its
// commit or discard; a run registers any other file it must not leave behind (a Squish file it
// created and has not filled).
#pragma once

namespace ruvo::runtime {

// Both hold the stop signals while the registry changes, so a stop sees it whole.
void RegisterPendingFile(const char* path);
void UnregisterPendingFile(const char* path);

// The one handler for SIGINT, SIGTERM and SIGHUP: it removes every registered file, writes said
// (when not null) to standard error and ends with 128 + the signal, unless the run is complete.
void InstallStopHandler(const char* said);
// What the handler says from now on (a static text).
void SetStopMessage(const char* said);
// The run's files are in place: a stop signal from now on changes nothing and is let go.
void MarkRunComplete();
// What the handler does, for a stop signal the run took itself while the signals were held.
[[noreturn]] void StopRun(int signal);

}  // namespace ruvo::runtime
