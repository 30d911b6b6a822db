#include "store/replace_set.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/test_stop.h"
#include "store/config_file.h"
#include "store/list_file.h"
#include "store/config_lock.h"
#include "runtime/strings.h"
#include "runtime/trust.h"
#include <cstring>

namespace ruvo::store {

namespace {

using runtime::BaseNameOf;
using runtime::DirectoryOf;
using runtime::UniqueFd;

constexpr std::string_view JournalHeader = "ruvocfg replace set 2\n";

// One file of a set. Name: its path relative to the configuration directory (a bare name), or
// the absolute path of a link's target elsewhere; so a directory that is moved, or mounted
// elsewhere, still rolls back. The old file's size and hash tell the kept file from anything
// planted under its name later; inode numbers would not (vfat gives new ones at every mount).
struct Entry {
    std::string Name;
    bool HasKept = false;  // false: the file did not exist before the set
    bool CopyKept = false;  // others may read the old file and that cannot be changed: kept as a private copy
    unsigned long long Size = 0, Hash = 0;
    std::string Target;  // where Name is now, resolved against the directory
};

std::string JournalPath(const std::string& configDir) { return configDir + std::string(JournalFileName); }

// The hash of a file read in blocks of HashBlock bytes, each block's hash the seed of the next.
bool SizeAndHash(int fd, unsigned long long& size, unsigned long long& hash) {
    size = 0;
    hash = 0;
    std::vector<char> buffer(HashBlock);
    for (;;) {
        const ssize_t n = runtime::ReadFull(fd, buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) return true;
        hash = HashBlockOf(hash, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        size += static_cast<unsigned long long>(n);
    }
}

// A regular file at path, never through a link: its size and hash. False for anything else.
bool RegularSizeAndHash(const std::string& path, unsigned long long& size, unsigned long long& hash) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    return fd.Open() && ::fstat(fd.Value, &st) == 0 && S_ISREG(st.st_mode) && SizeAndHash(fd.Value, size, hash);
}

std::string JournalBytes(const std::vector<Entry>& entries) {
    std::string bytes(JournalHeader);
    for (const Entry& e : entries) {
        bytes.append(e.Name).push_back('\0');
        bytes.append(e.HasKept ? "1" : "0").push_back('\0');
        bytes.append(std::to_string(e.Size)).push_back('\0');
        bytes.append(std::to_string(e.Hash)).push_back('\0');
    }
    return bytes;
}

bool ParseNumber(std::string_view text, unsigned long long& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    return true;
}

bool ParseJournal(std::string_view bytes, std::vector<Entry>& entries) {
    if (bytes.substr(0, JournalHeader.size()) != JournalHeader) return false;
    bytes.remove_prefix(JournalHeader.size());
    const auto field = [&bytes](std::string_view& into) {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos) return false;
        into = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        return true;
    };
    while (!bytes.empty()) {
        std::string_view name, kept, size, hash;
        Entry e;
        if (!field(name) || !field(kept) || !field(size) || !field(hash) || name.empty()) return false;
        if ((kept != "0" && kept != "1") || !ParseNumber(size, e.Size) || !ParseNumber(hash, e.Hash)) return false;
        e.Name = std::string(name);
        e.HasKept = kept == "1";
        entries.push_back(std::move(e));
    }
    return !entries.empty();
}

// The file of configDir called name (in its own letter case), where its bytes are: the target of
// a symbolic link the safe writer would follow, as it replaces that.
std::string WhereFileIs(const std::string& configDir, std::string_view name) {
    return runtime::FollowLink(ConfigPath(configDir, name));
}

// How an entry names target: a bare name for a file of the directory, else its absolute path.
std::string EntryName(const std::string& configDir, const std::string& target) {
    const std::string canonical = runtime::CanonicalPath(target), base = BaseNameOf(canonical);
    return runtime::CanonicalPath(configDir + base) == canonical ? base : canonical;
}

// Where an entry's file is now; empty when it names no configuration file of this directory
// (in any letter case) nor the target of such a file's link.
std::string TargetOf(const std::string& configDir, const std::string& name) {
    if (name.find('/') == std::string::npos) {
        if (name == "." || name == "..") return {};
        for (std::string_view own : ConfigFileNames)
            if (runtime::SameIgnoringCase(name, own)) return configDir + name;
        return {};
    }
    if (name.front() != '/') return {};
    for (std::string_view own : ConfigFileNames)
        if (runtime::CanonicalPath(WhereFileIs(configDir, own)) == name) return name;
    return {};
}

bool Keep(const Entry& e) {
    const std::string kept = KeptPath(e.Target);
    if (::unlink(kept.c_str()) != 0 && errno != ENOENT) return false;  // a stale one of an earlier run
    if (e.CopyKept) return runtime::CopyFileSafely(e.Target, kept, 07770);
    if (::link(e.Target.c_str(), kept.c_str()) == 0) {
        runtime::NoteFileChange();
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return false;
    return runtime::CopyFileSafely(e.Target, kept);
}

void RemoveKept(const std::vector<Entry>& entries) {
    for (const Entry& e : entries)
        if (e.HasKept) ::unlink(KeptPath(e.Target).c_str());
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
}

bool IsRegular(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Puts the old files back: a kept file is renamed over the new one (when both are still the
// same file, as before the first rename, the rename changes nothing and the kept name is simply
// removed); a file that did not exist before goes. True when a file changed.
bool Undo(const std::vector<Entry>& entries) {
    bool changed = false;
    for (const Entry& e : entries) {
        const std::string kept = KeptPath(e.Target);
        if (!e.HasKept) {
            if (IsRegular(e.Target) && ::unlink(e.Target.c_str()) == 0) changed = true;
        } else if (IsRegular(kept)) {
            struct stat a, b;
            const bool same = ::lstat(kept.c_str(), &a) == 0 && ::lstat(e.Target.c_str(), &b) == 0 &&
                              a.st_dev == b.st_dev && a.st_ino == b.st_ino;
            if (!same && ::rename(kept.c_str(), e.Target.c_str()) == 0) changed = true;
            ::unlink(kept.c_str());
        }
    }
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
    return changed;
}

void RemoveJournal(const std::string& configDir) {
    ::unlink(JournalPath(configDir).c_str());
    runtime::SyncDirectory(DirectoryOf(JournalPath(configDir)));
}

// Whose a file of the directory may be for a run to act on it (trust.h).
bool OursToTrust(const struct stat& st, const std::string& configDir) {
    struct stat dir {};
    (void)::stat(configDir.c_str(), &dir);
    return runtime::TrustedOwner(st.st_uid, dir);
}

const char* WhatItIs(mode_t mode) {
    if (S_ISLNK(mode)) return "is a symbolic link";
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is a device";
}

// Reads and checks the journal; the entries of one of ours, each with its target.
JournalCheck Inspect(const std::string& configDir, std::vector<Entry>& entries) {
    JournalCheck check;
    const std::string path = JournalPath(configDir);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return check;
    check.State = JournalState::Foreign;
    if (!S_ISREG(st.st_mode)) {
        check.Reason = WhatItIs(st.st_mode);
        return check;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Open() || ::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode)) {
        check.Reason = std::string("cannot be read: ") + std::strerror(errno);
        return check;
    }
    if (!OursToTrust(st, configDir)) {
        check.Reason = "belongs to " + runtime::UserName(st.st_uid) + ", neither you nor the directory's owner";
        return check;
    }
    std::string bytes;
    if (st.st_size > (1 << 20) || !runtime::ReadToEnd(fd.Value, bytes) || !ParseJournal(bytes, entries)) {
        check.Reason = "is not a journal this version writes";
        return check;
    }
    for (Entry& e : entries) {
        e.Target = TargetOf(configDir, e.Name);
        if (e.Target.empty()) {
            check.Reason = "names a file that is not one of this configuration";
            return check;
        }
        const std::string kept = KeptPath(e.Target);
        struct stat k;
        if (!e.HasKept || ::lstat(kept.c_str(), &k) != 0) continue;  // none, or put back already
        unsigned long long size = 0, hash = 0;
        if (!RegularSizeAndHash(kept, size, hash) || size != e.Size || hash != e.Hash) {
            check.Reason = "keeps " + BaseNameOf(kept) + ", which is not the file it kept";
            return check;
        }
    }
    check.State = JournalState::Ours;
    return check;
}

}  // namespace

unsigned long long HashBlockOf(unsigned long long seed, std::string_view block) {
    // Four FNV-style lanes over 8-byte words, so that the multiplications of a large file do not
    // wait on each other; the bytes left over go in one by one.
    constexpr std::uint64_t Prime = 1099511628211ull;
    std::uint64_t lane[4] = {seed ^ 14695981039346656037ull, seed + 0x9E3779B97F4A7C15ull, ~seed, seed * Prime + 1};
    const char* p = block.data();
    std::size_t n = block.size();
    for (; n >= 32; p += 32, n -= 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * Prime;
        }
    }
    const auto rotate = [](std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); };
    std::uint64_t h = lane[0] ^ rotate(lane[1], 17) ^ rotate(lane[2], 31) ^ rotate(lane[3], 47);
    for (; n > 0; ++p, --n) h = (h ^ static_cast<unsigned char>(*p)) * Prime;
    return h ^ (h >> 29);
}

unsigned long long ContentHash(std::string_view bytes) {
    unsigned long long hash = 0;
    for (std::size_t at = 0; at < bytes.size(); at += HashBlock) hash = HashBlockOf(hash, bytes.substr(at, HashBlock));
    return hash;
}

std::string KeptPath(const std::string& target) {
    return runtime::DirectoryPartOf(target) + "." + runtime::BaseNameOf(target) + ".kept";
}

bool ReplaceTogether(const std::string& configDir, std::span<runtime::PendingFile* const> files) {
    std::vector<Entry> entries;
    for (runtime::PendingFile* file : files) {
        Entry e;
        e.Target = file->Target();
        e.Name = EntryName(configDir, e.Target);
        e.HasKept = file->Existing();
        // The old file as it will be kept: others lose their bits on a private one first.
        e.CopyKept = e.HasKept && !file->PrivatizeOld();
        if (e.HasKept && !RegularSizeAndHash(e.Target, e.Size, e.Hash)) return false;
        entries.push_back(std::move(e));
    }
    // The journal first: from here on a run cut at any point is undone by the next one. It is
    // made under a new name of its own and renamed in place, so that whatever another user put
    // under its name is replaced, never written through.
    const std::string journal = JournalBytes(entries);
    runtime::SafeWrite journalHow;
    journalHow.NewFileMode = 0600;
    journalHow.Fresh = true;
    const std::string_view pieces[] = {journal};
    if (!runtime::WriteFileAtomic(JournalPath(configDir), pieces, journalHow)) return false;
    for (const Entry& e : entries) {
        if (!e.HasKept || Keep(e)) continue;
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
        if (entries[i].HasKept) files[i]->BackupFrom(KeptPath(entries[i].Target));
    for (const Entry& e : entries) runtime::SyncDirectory(DirectoryOf(e.Target));
    return true;
}

JournalCheck InspectJournal(const std::string& configDir) {
    std::vector<Entry> entries;
    return Inspect(configDir, entries);
}

std::string ForeignJournalLine(const std::string& configDir, const JournalCheck& check) {
    return "ruvocfg: " + ShownConfigDir(configDir) + std::string(JournalFileName) + " " + check.Reason +
           ": it is not acted on; look at what it is and remove it";
}

RollBack RollBackUnfinishedSet(const std::string& configDir, JournalCheck* said) {
    std::vector<Entry> entries;
    const JournalCheck check = Inspect(configDir, entries);
    if (said) *said = check;
    if (check.State == JournalState::None) return RollBack::Nothing;
    if (check.State == JournalState::Foreign) return RollBack::Refused;
    const bool changed = Undo(entries);
    RemoveJournal(configDir);
    return changed ? RollBack::Undone : RollBack::Nothing;
}

void KeepStaleKeptLinksAsBackups(const std::string& configDir) {
    for (std::string_view name : ConfigFileNames) {
        const std::string target = WhereFileIs(configDir, name);
        const std::string kept = KeptPath(target);
        struct stat st;
        if (::lstat(kept.c_str(), &st) != 0) continue;
        // Only what a run of ours kept becomes a backup: a regular file, not a link, of the runner
        // or the directory's owner (another user's file under the name is removed).
        UniqueFd fd(::open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        const bool ours = fd.Open() && ::fstat(fd.Value, &st) == 0 && S_ISREG(st.st_mode) &&
                          OursToTrust(st, DirectoryOf(target) + "/");
        if (ours && HoldsPasswords(name) && (st.st_mode & S_IRWXO) != 0)
            (void)::fchmod(fd.Value, st.st_mode & 07777 & ~static_cast<mode_t>(S_IRWXO));
        if (!ours || ::rename(kept.c_str(), runtime::BackupPathOf(target).c_str()) != 0) {
            if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlink(kept.c_str());
        }
        runtime::SyncDirectory(DirectoryOf(target));
    }
}

}  // namespace ruvo::store
