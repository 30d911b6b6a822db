// Ctrl-C, SIGTERM and SIGHUP during a bbslift run: the run stops at once with 128 + the signal,
// and the Squish file stays exactly as it was.
#pragma once

#include "runtime/stop_signals.h"

namespace ruvo::bbslift {

// From here on the three signals stop the run: what the run made (its temporary copy, and the
// Squish file when the run created it) is removed first.
void InstallStopSignals();

// Names the files a stop removes; nullptr or "" for none. Signals are held while the names
// change, so a stop sees either the old names or the new ones.
void SetStopCleanup(const char* temporaryFile, const char* createdFile);

// The three signals wait while this lives (around the rename that puts the new file in place).
using runtime::StopSignalsHeld;

// The new file is in place: a signal from now on has nothing left to stop and is let go.
void RunComplete();

}  // namespace ruvo::bbslift
