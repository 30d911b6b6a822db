/*
 * Blocks SIGINT, SIGTERM and SIGHUP while an object lives; one that arrives meanwhile stays
 * pending until the restored mask lets it through.
 */
#include "runtime/stop_signals.h"

namespace ruvo::runtime {

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : StopSignals) sigaddset(&set, s);
    return set;
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = StopSignalSet();
    sigprocmask(SIG_BLOCK, &set, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace ruvo::runtime
