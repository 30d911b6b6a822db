#include "bbslift/squish_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include "bbslift/squish_config.h"
#include "runtime/pending_files.h"
#include "runtime/stop_signals.h"
#include "runtime/trust.h"

namespace ruvo::bbslift {

namespace {

// Whether a run could make the file of this path that is not there: its directory is, and
// nothing is under the name (a link to nowhere is, and a run makes nothing through it).
bool CouldBeMade(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        errno = ENOENT;
        return false;
    }
    const std::string dir = runtime::DirectoryOf(path);
    if (stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Takes the lock on fd, waiting as long as another run holds it; waiting is called once the wait
// has taken a second.
bool Lock(int fd, const std::function<void()>& waiting) {
    for (int tries = 0; tries < 100; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    if (waiting) waiting();
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

SquishFile::~SquishFile() {
    if (created_) runtime::UnregisterPendingFile(path_.c_str());
    // An empty file the run made for nothing goes again; one that another program has written
    // to meanwhile is theirs.
    if (created_ && !keep_ && Unchanged()) unlink(path_.c_str());
}

bool SquishFile::Open(const std::function<void()>& waiting) {
    for (;;) {
        // A link is followed only when its owner is the runner or its directory's (trust.h).
        // O_NONBLOCK: a FIFO under the name must not hold the run; it is refused below.
        int fd = runtime::OpenThroughLinks(path_, runtime::LinkRule::OwnerOrDirectory, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && lookOnly_) return CouldBeMade(path_);  // as empty
        if (fd < 0 && errno == ENOENT) {
            runtime::StopSignalsHeld held;  // a stop must find the name of a file it has to remove
            fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            created_ = fd >= 0;
            if (created_) runtime::RegisterPendingFile(path_.c_str());
        }
        if (fd < 0) return false;
        file_ = runtime::UniqueFd(fd);
        if (fstat(fd, &read_) != 0) return false;
        if (!S_ISREG(read_.st_mode)) {
            errno = S_ISDIR(read_.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        // A look needs no lock: every file it can read is whole, since writers rename.
        if (lookOnly_) break;
        // Another bbslift may be at work on the file: wait for it. When it put a new file in
        // place meanwhile, the lock is on the old one, so the new one is opened again.
        if (!Lock(fd, waiting)) return false;
        struct stat now;
        if (stat(path_.c_str(), &now) == 0 && now.st_dev == read_.st_dev && now.st_ino == read_.st_ino) break;
        if (created_) runtime::UnregisterPendingFile(path_.c_str());
        created_ = false;
    }
    if (fstat(file_.Value, &read_) != 0) return false;
    text_.resize(static_cast<std::size_t>(read_.st_size));
    const ssize_t got = runtime::ReadFull(file_.Value, text_.data(), text_.size());
    if (got < 0) return false;
    text_.resize(static_cast<std::size_t>(got));
    cutAt_ = TextEnd(text_);

    // How the kept text ends decides the new lines: the style of its last line end, and a line
    // end of its own when its last line has none.
    const std::string_view kept = Kept();
    if (kept.empty()) return true;
    if (kept.back() == '\r') {  // a lone CR at the end is half a CR LF: complete it
        pending_ = "\n";
        return true;
    }
    const std::size_t lf = kept.rfind('\n');
    if (lf != std::string_view::npos) lineEnd_ = lf > 0 && kept[lf - 1] == '\r' ? "\r\n" : "\n";
    if (kept.back() != '\n') pending_ = lineEnd_;
    return true;
}

bool SquishFile::MayWrite(bool& directory) const {
    const std::string target = runtime::FollowLink(path_);
    directory = false;
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    directory = true;
    return faccessat(AT_FDCWD, runtime::DirectoryOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

int SquishFile::RemoveStaleCopies() const {
    if (lookOnly_) return 0;
    return runtime::RemoveUnlockedTemporaryFiles(runtime::FollowLink(path_)); }

bool SquishFile::Append(std::string_view lines) {
    if (lookOnly_) {
        if (!started_ && !runtime::WriteAll(STDOUT_FILENO, pending_)) return false;
        started_ = true;
        return runtime::WriteAll(STDOUT_FILENO, lines);
    }
    if (!started_) {
        started_ = true;
        how_.LockTemporary = true;  // so that a later run can tell a live copy from a stale one
        if (!copy_.Begin(path_, how_)) return false;  // registered for the stop signals
        const std::string_view head[] = {Kept(), pending_};
        if (!copy_.Write(head)) return false;
    }
    if (!copy_.Write(lines)) return false;
    // The writeback is started a few megabytes at a time: asked for every block, it costs the
    // run more than it saves the sync at the end.
    constexpr std::size_t WritebackStep = 4 << 20;
    unsynced_ += lines.size();
    if (unsynced_ >= WritebackStep) {
        copy_.StartWriteback();
        unsynced_ = 0;
    }
    return true;
}

bool SquishFile::Unchanged() const { return !runtime::ChangedSince(path_, runtime::IdentityOf(read_)); }

SquishFile::Replaced SquishFile::Replace() {
    if (lookOnly_) return Replaced::Yes;
    if (!copy_.Finish()) return Replaced::WriteError;
    runtime::StopSignalsHeld held;
    if (!Unchanged()) {
        keep_ = true;  // whatever is there now is not ours to remove
        return Replaced::Changed;
    }
    if (!copy_.Commit()) return Replaced::WriteError;
    keep_ = true;
    runtime::MarkRunComplete();
    return Replaced::Yes;
}

}  // namespace ruvo::bbslift
