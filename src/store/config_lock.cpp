#include "store/config_lock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "store/config_file.h"
#include "store/replace_set.h"

namespace ruvo::store {

ConfigLock LockConfigDir(const std::string& configDir) {
    // Read-only and O_DIRECTORY: a directory the user may only read is locked as well, and no
    // file is made for the lock.
    ConfigLock lock;
    lock.Fd = runtime::UniqueFd(::open(configDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.Fd.Open()) {
        lock.Result = (errno == ENOENT || errno == ENOTDIR) ? LockResult::NoDirectory : LockResult::CannotLock;
        return lock;
    }
    if (::flock(lock.Fd.Value, LOCK_EX | LOCK_NB) == 0) {
        lock.Result = LockResult::Held;
        return lock;
    }
    lock.Result = errno == EWOULDBLOCK ? LockResult::InUse : LockResult::CannotLock;
    lock.Fd = runtime::UniqueFd();
    return lock;
}

std::string LockHolder(const std::string& configDir) {
    struct stat st;
    if (::stat(configDir.c_str(), &st) != 0) return {};
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return {};
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::string holder;
    char line[256];
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the number.
    while (holder.empty() && std::fgets(line, sizeof line, locks)) {
        char kind[16], advisory[16], mode[16], where[64];
        long pid = 0;
        if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %63s", kind, advisory, mode, &pid, where) == 5 &&
            std::strcmp(kind, "FLOCK") == 0 && std::strcmp(where, wanted) == 0 && pid > 0)
            holder = std::to_string(pid);
    }
    std::fclose(locks);
    return holder;
}

std::string ShownConfigDir(const std::string& configDir) {
    char* absolute = ::realpath(configDir.c_str(), nullptr);
    if (!absolute) return configDir;
    std::string shown = absolute;
    std::free(absolute);
    if (shown.empty() || shown.back() != '/') shown.push_back('/');
    return shown;
}

ConfigRun BeginConfigRun(const std::string& configDir, std::FILE* err, bool noteOnErr) {
    ConfigRun run;
    run.Lock = LockConfigDir(configDir);
    switch (run.Lock.Result) {
    case LockResult::InUse: {
        const std::string pid = LockHolder(configDir);
        std::fprintf(err, "ruvocfg: the configuration in %s is locked by another process%s\n", ShownConfigDir(configDir).c_str(),
                     pid.empty() ? "" : (" (pid " + pid + ")").c_str());
        return run;
    }
    case LockResult::CannotLock:
        if (noteOnErr) {
            std::fprintf(err, "ruvocfg: %s cannot be locked; going on without the lock\n", ShownConfigDir(configDir).c_str());
        } else {
            run.LockNote = "Not locked: another ruvocfg may write here too";
        }
        run.Proceed = true;
        return run;
    case LockResult::Held: {
        // No writer of these files can be alive now: a set of files cut between its renames goes
        // back to the old files first, then what temporary files are left are stale.
        // Anything at the journal's name that no run of ours wrote is never acted on: the run stops
        // before it writes, and says what to look at.
        JournalCheck journal;
        switch (RollBackUnfinishedSet(configDir, &journal)) {
        case RollBack::Refused:
            std::fprintf(err, "%s\n", ForeignJournalLine(configDir, journal).c_str());
            return run;
        case RollBack::Undone:
            if (noteOnErr)
                std::fprintf(err, "ruvocfg: a save of several files cut short in %s was undone; the files are as before it\n",
                             ShownConfigDir(configDir).c_str());
            break;
        case RollBack::Nothing: break;
        }
        KeepStaleKeptLinksAsBackups(configDir);
        RemoveStaleTemporaryFiles(configDir);
        run.Proceed = true;
        return run;
    }
    case LockResult::NoDirectory:
        run.Proceed = true;
        return run;
    }
    return run;
}

}  // namespace ruvo::store
