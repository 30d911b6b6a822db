#include "runtime/file_io.h"

#include <cerrno>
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

ssize_t ReadFull(int fd, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace ruvo::runtime
