// The one safe way to replace a whole file, shared by both programs: the new bytes go to a
// temporary file beside the old one, are synced, and only then renamed over it, so that a file is
// always either the old one or the new one, whole, whatever ends the program.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "runtime/file_io.h"

namespace ruvo::runtime {

// How a replacement goes about one file, and what it found on the way.
struct SafeWrite {
    mode_t NewFileMode = 0666;  // a new file gets this less the umask (0600 for files with passwords)
    // A symbolic link under the name is replaced by the file itself and its target never touched
    // (the reports); otherwise the file is replaced at the link's target and the link stays.
    bool ReplaceLink = false;
    // A file of passwords: neither it nor its backup ever gets a read or write bit for others.
    bool Private = false;
    // A new file of this run whatever is under the name (a document of passwords): an old file's
    // mode, owner and group are not kept, and a link under the name is replaced, never followed.
    bool Fresh = false;
    // The temporary file is held under an exclusive flock while it exists, so that a later run
    // can tell one whose writer is still alive from one that a killed writer left behind.
    bool LockTemporary = false;
    // The old file is kept as a backup beside it (BackupNameOf its name) when it is replaced: a
    // hard link made before the rename, so that it costs no copy, or a copy where the file
    // system has no hard links. A backup that cannot be made does not stop the replacement.
    bool KeepBackup = false;
    // Set by a replacement that keeps a backup: its name, and the error when it could not be
    // made (0 when it was).
    std::string BackupName;
    int BackupError = 0;
    // Set by the write: the temporary file was made, so a failure came from writing it, not from
    // making a file under that name.
    bool Made = false;
    // Set by the write of an existing file: whether its owner and its group could be kept (a
    // user who may not give a file away keeps at least the group where the user is in it), and
    // what they were.
    // An owner other than the runner or the directory's owner is not given back (nor a group
    // other than the directory's or one of the runner's): a file another user planted becomes
    // the runner's. Refused tells that it was this rule, not a lack of rights, that changed it.
    bool OwnerKept = true, GroupKept = true, Refused = false;
    uid_t OldOwner = 0;
    gid_t OldGroup = 0;
};

// The temporary files are named "." + the file's name + "." + six letters or digits, in the
// file's own directory, and nothing else is named so. True when entry is one of the file called
// name (in any letter case, as the file itself may be).
bool IsTemporaryFileName(std::string_view entry, std::string_view name);

// A new version of a file, written whole beside it and synced, not yet in place. Commit puts it
// in place with one rename; until then (and when it is dropped without a commit) the old file is
// untouched and the temporary file goes again.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { Discard(); }

    // Finds where the bytes go (the file, or the target of its symbolic link) and makes the
    // temporary file there. False with errno set when the name cannot be replaced (a directory,
    // a dangling link) or no file can be made beside it.
    bool Begin(const std::string& path, SafeWrite& how);
    // Appends bytes to the temporary file. False with errno set on a write error.
    bool Write(std::span<const std::string_view> pieces);
    bool Write(std::string_view bytes) { return Write(std::span<const std::string_view>(&bytes, 1)); }
    // What was written so far, read back or written over at offset, never past its end: a part
    // given again while the file is being built. False with errno set.
    bool ReadBack(off_t offset, char* into, std::size_t size);
    bool Overwrite(off_t offset, std::string_view bytes);
    off_t Written() const { return written_; }
    // Asks the system to start writing what was written so far to the disk, without waiting, so
    // that the sync of Finish has less left to wait for (a long write, such as bbslift's).
    void StartWriteback();
    // Gives the new file the old one's mode, owner and group (or the new-file mode), syncs it and
    // closes it, unless the file is to be kept open for its lock. False with errno set.
    bool Finish();
    // Renames the finished file over the old one and syncs the directory, the old one kept as the
    // backup first when asked for. False with errno set; the old file is then whole.
    bool Commit();
    // For a set of files put in place together, whose old files are kept aside until the whole
    // set is in place (store/replace_set.h): Commit without the backup, then, once the set
    // counts, the old file kept at kept becomes the backup by one rename (or goes, when no
    // backup was asked for), so that a set that is undone leaves the backups as they were.
    bool CommitWithoutBackup();
    // A private file whose old version others may read loses those bits before it is kept as
    // a backup (or kept aside by a set); false when that cannot be done, and the backup must
    // then be a copy.
    bool PrivatizeOld();
    void BackupFrom(const std::string& kept);
    // Removes the temporary file, unless it was committed.
    void Discard();

    const std::string& Target() const { return target_; }  // the file that is replaced
    const std::string& TemporaryPath() const { return temp_; }
    bool Existing() const { return existing_; }  // an old file is replaced, not a new one made

private:
    void KeepBackup();
    std::string BackupPath();  // beside the target; sets how_->BackupName

    SafeWrite* how_ = nullptr;
    std::string target_, dir_, temp_;
    UniqueFd fd_;
    bool existing_ = false, finished_ = false, committed_ = false;
    uid_t oldOwner_ = 0;
    gid_t oldGroup_ = 0;
    mode_t oldMode_ = 0;
    off_t written_ = 0, writebackFrom_ = 0;  // bytes written, and where StartWriteback goes on
};

// Replaces path by exactly these bytes through a PendingFile. On any failure the temporary file
// is removed, the old file is whole, errno tells why, and the result is false.
bool WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces, SafeWrite& how);

// The backup of a file called name: its extension replaced by BAK in the letter case of each
// letter it replaces ("RUVO.DAT" gives "RUVO.BAK", "ruvo.dat" "ruvo.bak"), or ".BAK" appended to
// a name without one (".bak" when the name has a small letter and no capital).
std::string BackupNameOf(std::string_view name);
// Where the backup of the file at path goes: beside it, under BackupNameOf its name.
std::string BackupPathOf(const std::string& path);

// One line about what a replacement could not keep of the old file (fileName is the file's own
// name), at most 80 characters; empty when it kept everything.
std::string NotKeptNote(std::string_view fileName, const SafeWrite& how);

// The file that a replacement of path writes: the target of a symbolic link (followed only as
// LinkRule::OwnerOrDirectory allows, trust.h), else path itself.
std::string FollowLink(const std::string& path);

// Removes the temporary files of target (see IsTemporaryFileName) that killed writers left
// behind: those that are regular files whose lock (SafeWrite::LockTemporary) nobody holds.
// Returns how many were removed.
int RemoveUnlockedTemporaryFiles(const std::string& target);

// A copy of from as to, through a PendingFile: the same bytes and mode, synced. It stands in for a
// hard link where the file system has none. False with errno set; to is then as it was.
bool CopyFileSafely(const std::string& from, const std::string& to, mode_t keepBits = 07777);

// Syncs a directory, so that a rename in it is on the disk; a directory that cannot be synced
// changes nothing of a rename already done.
void SyncDirectory(const std::string& dir);

}  // namespace ruvo::runtime
