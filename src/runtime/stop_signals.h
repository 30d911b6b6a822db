// SIGINT, SIGTERM and SIGHUP: the signals that stop a run of either program cleanly, and a way to
// hold them back while a step must not be cut (a rename, a temporary file made and noted).
#pragma once

#include <signal.h>

namespace ruvo::runtime {

inline constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The three as a set, for sigprocmask and sa_mask.
sigset_t StopSignalSet();

// The stop signals wait while this lives; the mask goes back as it was, so holds may nest.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace ruvo::runtime
