// bbslift: appends an "EchoArea" and a ";EchoSpec" line for every area of an AREAS.BBS file to a
// Squish configuration file.
#pragma once

namespace ruvo::bbslift {

namespace exitcode {
constexpr int Ok = 0, NotOpened = 1, Changed = 1, ReadError = 100, WriteError = 101, HeapExhausted = 203;
}  // namespace exitcode

// The whole program: start lines, usage, the conversion. Console texts go to standard output,
// error texts to standard error. Returns the exit code. An allocation failure leaves the Squish
// file as it was and is passed on as std::bad_alloc.
int BbsLift(int argc, const char* const* argv);

}  // namespace ruvo::bbslift
