#include "store/config_lock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

#include "store/config_file.h"
#include "store/replace_set.h"

namespace ruvo::store {

namespace {

std::optional<LockResult> taken;
std::string note;

}  // namespace

LockResult LockConfigDir(const std::string& configDir) {
    if (taken) return *taken;
    // Read-only and O_DIRECTORY: a directory the user may only read is locked as well, and no
    // file is made for the lock. The descriptor stays open to the end of the process.
    int fd = ::open(configDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        taken = (errno == ENOENT || errno == ENOTDIR) ? LockResult::NoDirectory : LockResult::CannotLock;
        return *taken;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        taken = LockResult::Held;
        return *taken;
    }
    taken = errno == EWOULDBLOCK ? LockResult::InUse : LockResult::CannotLock;
    ::close(fd);
    return *taken;
}

std::string ShownConfigDir(const std::string& configDir) {
    char* absolute = ::realpath(configDir.c_str(), nullptr);
    if (!absolute) return configDir;
    std::string shown = absolute;
    std::free(absolute);
    if (shown.empty() || shown.back() != '/') shown.push_back('/');
    return shown;
}

bool BeginConfigRun(const std::string& configDir, std::FILE* err, bool noteOnErr) {
    switch (LockConfigDir(configDir)) {
    case LockResult::InUse:
        std::fprintf(err, "ruvocfg: the configuration in %s is in use by another ruvocfg\n", ShownConfigDir(configDir).c_str());
        return false;
    case LockResult::CannotLock:
        if (noteOnErr) {
            std::fprintf(err, "ruvocfg: %s cannot be locked; going on without the lock\n", ShownConfigDir(configDir).c_str());
        } else {
            note = "Not locked: another ruvocfg may write here too";
        }
        return true;
    case LockResult::Held:
        // No writer of these files can be alive now: a set of files cut between its renames goes
        // back to the old files first, then what temporary files are left are stale.
        if (RollBackUnfinishedSet(configDir) && noteOnErr)
            std::fprintf(err, "ruvocfg: a save of several files cut short in %s was undone; the files are as before it\n",
                         ShownConfigDir(configDir).c_str());
        KeepStaleKeptLinksAsBackups(configDir);
        RemoveStaleTemporaryFiles(configDir);
        return true;
    case LockResult::NoDirectory:
        return true;
    }
    return true;
}

const std::string& ConfigLockNote() { return note; }

}  // namespace ruvo::store
