#include "runtime/safe_file.h"
#include "runtime/file_io.h"
#include "runtime/paths.h"
#include "runtime/strings.h"

#include "runtime/test_stop.h"
#include "runtime/pending_files.h"
#include "runtime/stop_signals.h"
#include "runtime/trust.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ruvo::runtime {

namespace {

// A list file is many small pieces (a record, an aka block, ...): gather them into as few
// system calls as writev allows, finishing any piece that a short write leaves behind.
bool WritePieces(int fd, std::span<const std::string_view> pieces) {
    constexpr std::size_t Batch = 1024;  // IOV_MAX on Linux
    std::size_t next = 0;
    while (next < pieces.size()) {
        iovec vec[Batch];
        std::size_t count = 0, total = 0;
        for (; count < Batch && next + count < pieces.size(); ++count) {
            std::string_view piece = pieces[next + count];
            vec[count].iov_base = const_cast<char*>(piece.data());
            vec[count].iov_len = piece.size();
            total += piece.size();
        }
        ssize_t n = ::writev(fd, vec, static_cast<int>(count));
        NoteFileChange();
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0 && total > 0) {
            errno = ENOSPC;
            return false;
        }
        // Whole pieces written go; the one cut short is finished with plain writes.
        auto done = static_cast<std::size_t>(n);
        std::size_t i = 0;
        for (; i < count && done >= vec[i].iov_len; ++i) done -= vec[i].iov_len;
        if (i < count) {
            bool written = WriteAll(fd, pieces[next + i].substr(done));
            NoteFileChange();
            if (!written) return false;
            ++i;
        }
        next += i;
    }
    return true;
}

mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

bool IsTemporaryFileName(std::string_view entry, std::string_view name) {
    constexpr std::size_t Random = 6;  // mkostemp's XXXXXX
    if (entry.size() != 1 + name.size() + 1 + Random || entry.front() != '.') return false;
    if (!SameIgnoringCase(entry.substr(1, name.size()), name) || entry[1 + name.size()] != '.') return false;
    for (char c : entry.substr(entry.size() - Random))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

bool PendingFile::Begin(const std::string& path, SafeWrite& how) {
    Discard();
    how_ = &how;
    how.Made = false;
    how.OwnerKept = how.GroupKept = true;
    how.BackupName.clear();
    how.BackupError = 0;
    existing_ = finished_ = committed_ = false;
    // Where the bytes go: the file itself, or the target of a symbolic link, which stays a link
    // (followed only when its owner is the runner or its directory's).
    target_ = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && (how.ReplaceLink || how.Fresh)) {
            // The rename puts the file in the link's place; whatever it pointed at stays.
        } else {
            if (S_ISLNK(st.st_mode)) {
                ResolvedPath resolved;
                if (!ResolveLinks(path, LinkRule::OwnerOrDirectory, resolved)) return false;
                target_ = resolved.Path;
                if (lstat(target_.c_str(), &st) != 0) return false;  // a dangling link: nothing sound to replace
            }
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
                return false;
            }
            if (!S_ISREG(st.st_mode)) {
                errno = EINVAL;
                return false;
            }
            existing_ = true;
            oldOwner_ = st.st_uid;
            oldGroup_ = st.st_gid;
            oldMode_ = st.st_mode & 07777;
        }
    } else if (errno != ENOENT) {
        return false;
    }

    dir_ = DirectoryOf(target_);
    const std::string base = BaseNameOf(target_);
    // The one name pattern of IsTemporaryFileName, so that a later run can tell a stale one.
    std::string temp = DirectoryPartOf(target_) + "." + base + ".XXXXXX";
    written_ = writebackFrom_ = 0;
    {
        // Made and registered as one step, so that a stop signal removes it.
        StopSignalsHeld held;
        fd_ = UniqueFd(mkostemp(temp.data(), O_CLOEXEC));  // created readable by the owner only
        if (!fd_.Open()) return false;
        RegisterPendingFile(temp.c_str());
    }
    temp_ = std::move(temp);
    how.Made = true;
    if (how.LockTemporary) (void)flock(fd_.Value, LOCK_EX | LOCK_NB);  // new, so nobody else holds it
    return true;
}

bool PendingFile::Write(std::span<const std::string_view> pieces) {
    if (!fd_.Open() || finished_) {
        errno = EBADF;
        return false;
    }
    if (!WritePieces(fd_.Value, pieces)) return false;
    for (std::string_view piece : pieces) written_ += static_cast<off_t>(piece.size());
    return true;
}

bool PendingFile::ReadBack(off_t offset, char* into, std::size_t size) {
    if (!fd_.Open() || finished_ || offset < 0 || offset + static_cast<off_t>(size) > written_) {
        errno = EINVAL;
        return false;
    }
    const ssize_t got = PreadFull(fd_.Value, into, size, offset);
    if (got == static_cast<ssize_t>(size)) return true;
    if (got >= 0) errno = EIO;  // shorter than what was written: not ours any more
    return false;
}

bool PendingFile::Overwrite(off_t offset, std::string_view bytes) {
    if (!fd_.Open() || finished_ || offset < 0 || offset + static_cast<off_t>(bytes.size()) > written_) {
        errno = EINVAL;
        return false;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd_.Value, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        NoteFileChange();
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void PendingFile::StartWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
    // Only the bytes written since the last call: asking again for the whole file makes the
    // system look over pages already on their way, and the writeback comes in uneven bursts.
    if (fd_.Open() && written_ > writebackFrom_)
        (void)sync_file_range(fd_.Value, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
#endif
}

namespace {

// Whose group an old file may keep: the directory's, or one of the run's own.
bool MayKeepGroup(gid_t group, const struct stat& dir) { return group == dir.st_gid || IsOwnGroup(group); }

}  // namespace

bool PendingFile::Finish() {
    if (!fd_.Open() || finished_) {
        errno = EBADF;
        return false;
    }
    if (existing_ && !how_->Fresh) {
        // Giving the file to another owner needs privileges. Without them the group is kept
        // where we are in it, so that the rest of the group keeps the file; what is lost is told
        // to the caller. The mode comes after, since a chown may clear set-id bits.
        how_->OldOwner = oldOwner_;
        how_->OldGroup = oldGroup_;
        struct stat dir {};
        (void)::stat(dir_.c_str(), &dir);
        const bool ownerAllowed = TrustedOwner(oldOwner_, dir), groupAllowed = MayKeepGroup(oldGroup_, dir);
        how_->Refused = !ownerAllowed || !groupAllowed;
        const uid_t owner = ownerAllowed ? oldOwner_ : static_cast<uid_t>(-1);
        const gid_t group = groupAllowed ? oldGroup_ : static_cast<gid_t>(-1);
        if (fchown(fd_.Value, owner, group) != 0 && group != static_cast<gid_t>(-1))
            (void)fchown(fd_.Value, static_cast<uid_t>(-1), group);
        struct stat mine;
        if (fstat(fd_.Value, &mine) != 0) return false;
        how_->OwnerKept = mine.st_uid == oldOwner_;
        how_->GroupKept = mine.st_gid == oldGroup_;
        // Set-id bits go with an owner or group that was not kept; a private file keeps no bit
        // for others.
        mode_t mode = oldMode_;
        if (!how_->OwnerKept) mode &= ~static_cast<mode_t>(S_ISUID);
        if (!how_->GroupKept) mode &= ~static_cast<mode_t>(S_ISGID);
        if (how_->Private) mode &= ~static_cast<mode_t>(S_IRWXO);
        if (fchmod(fd_.Value, mode) != 0) return false;
    } else if (fchmod(fd_.Value, how_->NewFileMode & ~CurrentUmask() & 07777) != 0) {
        return false;
    }
    if (fsync(fd_.Value) != 0) return false;
    finished_ = true;
    // A locked temporary file stays open: its lock lasts as long as this writer.
    if (!how_->LockTemporary && ::close(fd_.Release()) != 0) return false;
    return true;
}

bool PendingFile::PrivatizeOld() {
    if (!existing_ || !how_ || !how_->Private || (oldMode_ & S_IRWXO) == 0) return true;
    UniqueFd old(::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!old.Open() || fstat(old.Value, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return fchmod(old.Value, st.st_mode & 07777 & ~static_cast<mode_t>(S_IRWXO)) == 0;
}

std::string BackupNameOf(std::string_view name) {
    constexpr std::string_view Upper = "BAK", Lower = "bak";
    const std::size_t dot = name.rfind('.');
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (dot == std::string_view::npos || dot == 0) {
        bool small = false, capital = false;
        for (char c : name) small = small || isLower(c), capital = capital || isUpper(c);
        return std::string(name) + "." + std::string(small && !capital ? Lower : Upper);
    }
    std::string backup(name.substr(0, dot + 1));
    const std::string_view extension = name.substr(dot + 1);
    // A short extension lends its last letter's case to the letters it does not have.
    for (std::size_t i = 0; i < Upper.size(); ++i)
        backup.push_back(!extension.empty() && isLower(extension[std::min(i, extension.size() - 1)]) ? Lower[i] : Upper[i]);
    return backup;
}

// The old file as a backup beside it: a hard link, or a copy of its bytes, mode, owner and
// group where links cannot be made. Whatever goes wrong is told in how, never in the result.
std::string BackupPathOf(const std::string& path) {
    return DirectoryPartOf(path) + BackupNameOf(BaseNameOf(path));
}

std::string PendingFile::BackupPath() {
    const std::string backup = BackupPathOf(target_);
    how_->BackupName = BaseNameOf(backup);
    how_->BackupError = 0;
    return backup;
}

void PendingFile::KeepBackup() {
    const std::string backup = BackupPath();
    // The old backup goes first, never followed if it is a link.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        how_->BackupError = errno;
        return;
    }
    const bool privatized = PrivatizeOld();
    if (privatized && ::link(target_.c_str(), backup.c_str()) == 0) return;
    if (privatized && errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
        how_->BackupError = errno;
        return;
    }
    if (!CopyFileSafely(target_, backup, how_->Private ? 07770 : 07777)) {
        how_->BackupError = errno;
        return;
    }
    (void)::chown(backup.c_str(), oldOwner_, oldGroup_);  // as far as we may
}

bool PendingFile::Commit() {
    if (finished_ && !committed_ && existing_ && how_->KeepBackup) KeepBackup();
    return CommitWithoutBackup();
}

void PendingFile::BackupFrom(const std::string& kept) {
    if (committed_ && existing_ && how_->KeepBackup) {
        // One rename over the old backup, never followed if it is a link.
        const std::string backup = BackupPath();
        if (::rename(kept.c_str(), backup.c_str()) == 0) {
            NoteFileChange();
            return;
        }
        how_->BackupError = errno;
    }
    ::unlink(kept.c_str());
}

bool PendingFile::CommitWithoutBackup() {
    if (!finished_ || committed_) {
        errno = EINVAL;
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    UnregisterPendingFile(temp_.c_str());
    NoteFileChange();
    committed_ = true;
    SyncDirectory(dir_);
    return true;
}

void PendingFile::Discard() {
    if (!temp_.empty() && !committed_) {
        int saved = errno;
        fd_ = UniqueFd();
        StopSignalsHeld held;
        ::unlink(temp_.c_str());
        UnregisterPendingFile(temp_.c_str());
        errno = saved;
    }
    temp_.clear();
}

std::string NotKeptNote(std::string_view fileName, const SafeWrite& how) {
    if (how.OwnerKept && how.GroupKept) {
        if (how.BackupError == 0) return {};
        std::string note = "`";
        note.append(fileName).append("' saved, but no backup ").append(how.BackupName).append(": ");
        note += std::strerror(how.BackupError);
        if (note.size() > 80) note.resize(80);
        return note;
    }
    std::string ownerName = std::to_string(how.OldOwner), groupName = std::to_string(how.OldGroup);
    if (const passwd* user = getpwuid(how.OldOwner)) ownerName = user->pw_name;
    if (const struct group* g = getgrgid(how.OldGroup)) groupName = g->gr_name;
    std::string note = "`";
    note.append(fileName).append("' ");
    if (how.GroupKept)
        note += "kept its group " + groupName + " but not its owner " + ownerName;
    else if (how.OwnerKept)
        note += "kept its owner " + ownerName + " but not its group " + groupName;
    else
        note += "is yours now: its owner " + ownerName + " and group " + groupName + " could not be kept";
    if (how.BackupError != 0) note += "; no backup " + how.BackupName;
    if (note.size() > 80) note.resize(80);
    return note;
}

std::string FollowLink(const std::string& path) {
    ResolvedPath resolved;
    if (!ResolveLinks(path, LinkRule::OwnerOrDirectory, resolved) || resolved.Magic) return path;
    return resolved.Path;
}

int RemoveUnlockedTemporaryFiles(const std::string& target) {
    const std::string part = DirectoryPartOf(target);
    const std::string dirName = part.empty() ? std::string(".") : part;
    const std::string base = BaseNameOf(target);
    DIR* dir = opendir(dirName.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!IsTemporaryFileName(name, base)) continue;
        const std::string path = part + std::string(name);
        // Only a regular file, never through a link, and only when no writer holds its lock.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st, now;
        if (!fd.Open() || fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (flock(fd.Value, LOCK_EX | LOCK_NB) != 0) continue;
        // The name must still be the file that was locked.
        if (lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

bool CopyFileSafely(const std::string& from, const std::string& to, mode_t keepBits) {
    UniqueFd in(OpenRegularForReading(from.c_str()));
    struct stat st;
    if (!in.Open() || fstat(in.Value, &st) != 0) return false;
    SafeWrite how;
    how.NewFileMode = st.st_mode & keepBits;
    how.Fresh = true;  // a copy is a file of its own, never written through a link
    PendingFile copy;
    if (!copy.Begin(to, how)) return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ReadFull(in.Value, buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) break;
        if (!copy.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return false;
    }
    return copy.Finish() && copy.Commit();
}

bool WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces, SafeWrite& how) {
    PendingFile file;
    return file.Begin(path, how) && file.Write(pieces) && file.Finish() && file.Commit();
}

}  // namespace ruvo::runtime
