// One writer per configuration: every ruvocfg run that may write (the editor, the import) holds an
// exclusive advisory lock on the configuration directory itself for as long as it runs. No lock
// file is made, a read-only directory is locked as well, and a run that dies (kill -9 included)
// leaves no stale lock: the kernel drops it with the last descriptor.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/file_io.h"

namespace ruvo::store {

enum class LockResult {
    Held,         // this run holds the lock until it ends
    InUse,        // another run holds it: touch nothing
    CannotLock,   // the file system (or the directory's permissions) cannot lock: go on without
    NoDirectory,  // configDir does not exist (or is not a directory): nothing there to guard
};

// The lock on a configuration directory, held as long as its descriptor is open (it is not
// inherited by programs the run starts).
struct ConfigLock {
    LockResult Result = LockResult::NoDirectory;
    runtime::UniqueFd Fd;
};
ConfigLock LockConfigDir(const std::string& configDir);

// The process that holds the lock on configDir, as /proc/locks names it ("" when it does not).
std::string LockHolder(const std::string& configDir);

// configDir as messages show it: absolute where it can be made so, ending in "/".
std::string ShownConfigDir(const std::string& configDir);

// The start of every run that may write, on its configDir: the lock and, once it is held, the
// roll-back of a set of files that a dead import left half replaced (said in one line on err
// when noteOnErr), then the removal of temporary files and kept links that dead runs left beside
// the configuration files. False when
// another run holds the lock: one line on err says so, and nothing was touched. A lock the file
// system cannot take is said in one line on err when noteOnErr; otherwise it is kept for
// LockNote (the editor shows it on the main menu's top line). Also not Proceed when something
// other than a journal of ours is at the journal's name (said in one line on err): nothing is
// touched then either. The run keeps the result for as long as it works: it holds the lock.
struct ConfigRun {
    bool Proceed = false;
    std::string LockNote;  // about a lock that could not be taken; empty when there is none to make
    ConfigLock Lock;
};
ConfigRun BeginConfigRun(const std::string& configDir, std::FILE* err, bool noteOnErr);

}  // namespace ruvo::store
