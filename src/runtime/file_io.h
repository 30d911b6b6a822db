// Plain POSIX file I/O that both programs share: a descriptor that closes itself, and reads and
// writes that carry on through interrupted and short calls.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace ruvo::runtime {

// An open file descriptor (or -1), closed when it goes; that close leaves errno as it was.
struct UniqueFd {
    int Value = -1;

    UniqueFd() = default;
    explicit UniqueFd(int fd) : Value(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : Value(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    bool Open() const { return Value >= 0; }
    // Hands the descriptor over (for a close whose result counts); the object then holds -1.
    int Release();
};

// Writes all of data. False with errno set on an error; a write that makes no progress counts as
// a full disk (ENOSPC).
bool WriteAll(int fd, std::string_view data);

// Opens path for reading only when it is a regular file. A device is refused before it is
// opened; the open never waits (O_NONBLOCK, so a FIFO without a writer cannot hang the program),
// then anything but a regular file is refused: -1 with errno EISDIR for a directory, EINVAL for a
// FIFO, device or socket. The descriptor returned blocks again as usual. A symbolic link is
// followed only as the rule allows (trust.h): EACCES for one that is not.
enum class LinkRule;
int OpenRegularForReading(const char* path, LinkRule rule);
int OpenRegularForReading(const char* path);

// False when bytes of data cannot fit in what this process may hold (physical memory and swap,
// and its own address-space and data limits): loading such a file can only end in the heap
// stop, so it had better end there at once instead of after swapping the machine to a stand.
bool FitsInMemory(unsigned long long bytes);

// What a file on disk is, to tell whether another program replaced or changed it since it was
// read: its device and inode, its size, and its modification and change times to the nanosecond.
struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{}, Changed{};
};
FileIdentity IdentityOf(const struct stat& st);
// The file at path as it is now (a symbolic link followed, since saves replace the target).
FileIdentity CurrentIdentity(const std::string& path);
// True when the file at path is no longer the one read (made, removed, replaced or written since).
bool ChangedSince(const std::string& path, const FileIdentity& read);

// Appends everything from fd to its end to text, whatever size the file claims (one that grows,
// one of /proc). False with errno set on a read error; text then holds what was read.
bool ReadToEnd(int fd, std::string& text);

// Reads size bytes, fewer only at the end of the file. The count read, or -1 with errno set.
ssize_t ReadFull(int fd, char* into, std::size_t size);
// The same at offset, leaving the file's position alone.
ssize_t PreadFull(int fd, char* into, std::size_t size, off_t offset);

// What kind of thing other than a file is at path ("a FIFO", "a directory", "a device", "a
// socket"); empty when it is a file or nothing is there (a link is looked through).
std::string NotAFile(const std::string& path);
// Where and why a file could not be used, in one line for a person: "/srv/ruvo/ECHOFEED.DAT is a
// FIFO, not a file"; "/srv/ruvo/: No such file or directory" when the directory is missing; else
// the absolute path and the system's reason for error.
std::string WhereAndWhy(const std::string& path, int error);

}  // namespace ruvo::runtime
