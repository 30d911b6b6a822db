// bbslift: appends an "EchoArea" and a ";EchoSpec" line for every area of an AREAS.BBS file to a
// Squish configuration file.
#pragma once

#include <functional>
#include <string>

namespace ruvo::bbslift {

namespace exitcode {
constexpr int Ok = 0, NotOpened = 1, Changed = 1, Refused = 1, ReadError = 100, WriteError = 101, HeapExhausted = 203;
}  // namespace exitcode

// The whole program: start lines, usage, the conversion. Console texts go to standard output,
// error texts to standard error. Returns the exit code. An allocation failure leaves the Squish
// file as it was and is passed on as std::bad_alloc.
//
// enter is called once the arguments are read, before the Squish file or anything beside it is
// opened, with its path as typed and whether the run would write it: 0 to go on, else the exit
// code (the program's check of the directory, and its switch to the directory owner's rights).
using EnterDirectory = std::function<int(const std::string& squishPath, bool writes)>;
int BbsLift(int argc, const char* const* argv, const EnterDirectory& enter = {});

}  // namespace ruvo::bbslift
