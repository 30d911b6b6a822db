#include "store/replace_set.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/test_stop.h"
#include "store/config_file.h"

namespace ruvo::store {

namespace {

constexpr std::string_view JournalHeader = "ruvocfg replace set 1\n";

struct Entry {
    std::string Target;
    std::string Kept;  // empty: the file did not exist before the set
};

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The path made absolute by its directory, so that a later run from another directory finds it.
std::string Absolute(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char* dir = ::realpath(DirectoryOf(path).c_str(), nullptr);
    if (!dir) return path;
    std::string absolute = dir;
    std::free(dir);
    if (absolute.back() != '/') absolute.push_back('/');
    return absolute + base;
}

bool IsRegular(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JournalPath(const std::string& configDir) { return configDir + std::string(JournalFileName); }

// Target and kept path of each file, each ended by a NUL (paths hold no NUL).
std::string JournalBytes(const std::vector<Entry>& entries) {
    std::string bytes(JournalHeader);
    for (const Entry& e : entries) {
        bytes.append(e.Target).push_back('\0');
        bytes.append(e.Kept).push_back('\0');
    }
    return bytes;
}

bool ParseJournal(std::string_view bytes, std::vector<Entry>& entries) {
    if (bytes.substr(0, JournalHeader.size()) != JournalHeader) return false;
    bytes.remove_prefix(JournalHeader.size());
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos || end == 0) return false;
        Entry e{std::string(bytes.substr(0, end)), {}};
        bytes.remove_prefix(end + 1);
        end = bytes.find('\0');
        if (end == std::string_view::npos) return false;
        e.Kept = std::string(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        entries.push_back(std::move(e));
    }
    return true;
}


bool Keep(const Entry& e) {
    if (::unlink(e.Kept.c_str()) != 0 && errno != ENOENT) return false;  // a stale one of an earlier run
    if (::link(e.Target.c_str(), e.Kept.c_str()) == 0) {
        runtime::NoteFileChange();
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return false;
    return runtime::CopyFileSafely(e.Target, e.Kept);
}

void RemoveKept(const std::vector<Entry>& entries) {
    for (const Entry& e : entries)
        if (!e.Kept.empty()) ::unlink(e.Kept.c_str());
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
}

// Puts the old files back: a kept file is renamed over the new one (when both are still the
// same file, as before the first rename, the rename changes nothing and the kept name is simply
// removed); a file that did not exist before goes.
void Undo(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.Kept.empty()) {
            if (IsRegular(e.Target)) ::unlink(e.Target.c_str());
        } else if (IsRegular(e.Kept)) {
            ::rename(e.Kept.c_str(), e.Target.c_str());
            ::unlink(e.Kept.c_str());
        }
    }
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
}

// The file of configDir called name (in its own letter case), where its bytes are: the target of
// a symbolic link, as the safe writer replaces it.
std::string WhereFileIs(const std::string& configDir, std::string_view name) {
    std::string path = ConfigPath(configDir, name);
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    return Absolute(path);
}

// A journal names only configuration files of this directory and their kept links: anything
// else in one (planted, or from another version) is not touched.
bool OnlyOurFiles(const std::string& configDir, const std::vector<Entry>& entries) {
    std::vector<std::string> ours;
    for (std::string_view name : ConfigFileNames) ours.push_back(WhereFileIs(configDir, name));
    for (const Entry& e : entries) {
        bool known = false;
        for (const std::string& path : ours) known = known || path == e.Target;
        if (!known || (!e.Kept.empty() && e.Kept != KeptPath(e.Target))) return false;
    }
    return true;
}

void RemoveJournal(const std::string& configDir) {
    ::unlink(JournalPath(configDir).c_str());
    runtime::SyncDirectory(DirectoryOf(JournalPath(configDir)));
}

}  // namespace

std::string KeptPath(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".kept";
}

bool ReplaceTogether(const std::string& configDir, std::span<runtime::PendingFile* const> files) {
    std::vector<Entry> entries;
    for (const runtime::PendingFile* file : files) {
        Entry e{Absolute(file->Target()), {}};
        if (file->Existing()) e.Kept = KeptPath(e.Target);
        entries.push_back(std::move(e));
    }
    // The journal first: from here on a run cut at any point is undone by the next one.
    const std::string journal = JournalBytes(entries);
    if (!WriteFileAtomic(JournalPath(configDir), journal, 0600)) return false;
    for (const Entry& e : entries) {
        if (e.Kept.empty() || Keep(e)) continue;
        const int error = errno;
        RemoveKept(entries);
        RemoveJournal(configDir);
        errno = error;
        return false;
    }
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
    for (runtime::PendingFile* file : files) {
        if (file->CommitWithoutBackup()) continue;
        const int error = errno;
        Undo(entries);
        RemoveJournal(configDir);
        errno = error;
        return false;
    }
    // The journal's removal is the moment the new set counts; the kept links only follow it,
    // each becoming its file's backup. Until then an old backup is untouched, so that a set
    // undone at any point leaves the backups as they were.
    RemoveJournal(configDir);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].Kept.empty()) files[i]->BackupFrom(entries[i].Kept);
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
    return true;
}

bool RollBackUnfinishedSet(const std::string& configDir) {
    const std::string path = JournalPath(configDir);
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) return false;
    std::string bytes;
    if (!runtime::ReadToEnd(fd.Value, bytes)) return false;  // unreadable: left for a run that can read it
    fd = runtime::UniqueFd();
    std::vector<Entry> entries;
    // The journal is written whole by one rename, so a foreign or damaged one names no set of ours.
    if (ParseJournal(bytes, entries) && OnlyOurFiles(configDir, entries)) Undo(entries);
    RemoveJournal(configDir);
    return true;
}

void KeepStaleKeptLinksAsBackups(const std::string& configDir) {
    for (std::string_view name : ConfigFileNames) {
        const std::string target = WhereFileIs(configDir, name);
        const std::string kept = KeptPath(target);
        if (!IsRegular(kept)) continue;
        if (::rename(kept.c_str(), runtime::BackupPathOf(target).c_str()) != 0) ::unlink(kept.c_str());
        runtime::SyncDirectory(DirectoryOf(target));
    }
}

}  // namespace ruvo::store
