#include "runtime/file_io.h"

#include <string>

#include <cstring>

#include <filesystem>
#include "runtime/trust.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace ruvo::runtime {

namespace {

// Closing is cleanup here: it keeps errno, so that the error that led to it can still be told.
void CloseKeepingErrno(int fd) {
    if (fd < 0) return;
    int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

UniqueFd::~UniqueFd() { CloseKeepingErrno(Value); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        CloseKeepingErrno(Value);
        Value = other.Release();
    }
    return *this;
}

int UniqueFd::Release() {
    int fd = Value;
    Value = -1;
    return fd;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

// -1 with errno for anything but a regular file.
int RefuseIfNotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
}

}  // namespace

int OpenRegularForReading(const char* path, LinkRule rule) {
    // A symbolic link is followed only where the rule allows (trust.h).
    ResolvedPath resolved;
    if (!ResolveLinks(path, rule, resolved)) return -1;
    const char* name = resolved.Path.c_str();
    // Looked at before the open as well, so that a device is not even opened (opening a tape
    // rewinds it, a serial line raises its modem lines); the check after the open is the one
    // that counts, should the name change in between.
    struct stat st;
    if (::stat(name, &st) == 0 && RefuseIfNotRegular(st) != 0) return -1;
    UniqueFd fd(OpenResolved(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Open()) return -1;
    if (fstat(fd.Value, &st) != 0 || RefuseIfNotRegular(st) != 0) return -1;
    int flags = fcntl(fd.Value, F_GETFL);
    if (flags < 0 || fcntl(fd.Value, F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    return fd.Release();
}

int OpenRegularForReading(const char* path) { return OpenRegularForReading(path, LinkRule::OwnerOrDirectory); }

bool FitsInMemory(unsigned long long bytes) {
    struct sysinfo info;
    if (sysinfo(&info) == 0) {
        const unsigned long long total =
            (static_cast<unsigned long long>(info.totalram) + info.totalswap) * info.mem_unit;
        if (total > 0 && bytes > total) return false;
    }
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) return false;
    }
    return true;
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.Modified = st.st_mtim;
    id.Changed = st.st_ctim;
    return id;
}

FileIdentity CurrentIdentity(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? IdentityOf(st) : FileIdentity{};
}

bool ChangedSince(const std::string& path, const FileIdentity& read) {
    const FileIdentity now = CurrentIdentity(path);
    if (now.Exists != read.Exists) return true;
    if (!now.Exists) return false;
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return now.Device != read.Device || now.Inode != read.Inode || now.Size != read.Size ||
           !same(now.Modified, read.Modified) || !same(now.Changed, read.Changed);
}

bool ReadToEnd(int fd, std::string& text) {
    // A regular file is read into room for its size and one byte more, which finds its end
    // unless it grew; other files, and what a file grew by, a block at a time.
    std::size_t block = 1 << 16;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) block = static_cast<std::size_t>(st.st_size) + 1;
    for (;;) {
        const std::size_t start = text.size();
        text.resize(start + block);
        const ssize_t n = ReadFull(fd, text.data() + start, block);
        text.resize(start + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < block) return true;
        block = std::max<std::size_t>(1 << 16, text.size() / 2);
    }
}

namespace {

// size bytes through readAt(into, count, done), fewer only at the end of the file; an
// interrupted call is made again.
template <class ReadAt>
ssize_t FillFrom(ReadAt readAt, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = readAt(into + got, size - got, got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

ssize_t ReadFull(int fd, char* into, std::size_t size) {
    return FillFrom([fd](char* at, std::size_t count, std::size_t) { return ::read(fd, at, count); }, into, size);
}

std::string NotAFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

std::string WhereAndWhy(const std::string& path, int error) {
    const std::string whole = std::filesystem::absolute(path).lexically_normal().string();
    if (const std::string kind = NotAFile(path); !kind.empty()) return whole + " is " + kind + ", not a file";
    const std::string dir = std::filesystem::path(whole).parent_path().string() + "/";
    struct stat st;
    if (error == ENOENT && ::stat(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
    return whole + ": " + std::strerror(error);
}

ssize_t PreadFull(int fd, char* into, std::size_t size, off_t offset) {
    return FillFrom([fd, offset](char* at, std::size_t count, std::size_t done) {
        return ::pread(fd, at, count, offset + static_cast<off_t>(done));
    }, into, size);
}

}  // namespace ruvo::runtime
