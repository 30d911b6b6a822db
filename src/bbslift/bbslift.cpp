#include "bbslift/bbslift.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bbslift/convert.h"
#include "runtime/file_io.h"
#include "runtime/nodelist.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

constexpr char CtrlZ = 26;
// The Ctrl-Z rule looks at this many bytes at the end of the Squish file.
constexpr std::size_t CtrlZBlock = 128;
// Appended lines are collected and written in blocks of about this size.
constexpr std::size_t WriteBlock = 1 << 18;
constexpr std::size_t ReadBlock = 1 << 16;

// ---- console -------------------------------------------------------------------------------

void Out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// A tag as the console shows it: AREAS.BBS often comes from elsewhere, and control characters in
// it must not reach the terminal as commands. The Squish file gets the tag as it stands.
std::string Shown(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return s;
}

// The area-in-work line lives on the terminal only; it is cleared before any error text so that
// the error starts a line of its own.
struct WorkLine {
    bool shown = false;
    bool enabled = isatty(STDOUT_FILENO) == 1;
    std::timespec last{};

    // Shows the tag, at most some twenty times a second: a terminal that is sent every one of
    // many thousand areas slows the run down and shows no more.
    void Show(std::string_view tag) {
        if (!enabled) return;
        std::timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsedMs = (now.tv_sec - last.tv_sec) * 1000L + (now.tv_nsec - last.tv_nsec) / 1000000L;
        if (shown && elapsedMs < 50) return;
        last = now;
        Out("\r\x1b[K");
        Out(Shown(tag));
        Out(" ");
        std::fflush(stdout);
        shown = true;
    }
    void Clear() {
        if (!enabled || !shown) return;
        Out("\r\x1b[K");
        std::fflush(stdout);
        shown = false;
    }
};

void Error(WorkLine& work, std::string_view text) {
    work.Clear();
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void ShowUsage() {
    Out("Usage: BBSLIFT <areas.bbs> <squish.cfg> <level> <lock(s)>\n"
        "\n"
        "  <areas.bbs>   Your AREAS.BBS file to import.\n"
        "  <squish.cfg>  Your SQUISH.CFG file to which the areas will be appended to.\n"
        "  <level>       Access level to assign to areas (0-255).\n"
        "  <lock(s)>     Lock characters to assign to areas (`A'..`Z')\n"
        "\n");
}

// ---- files ---------------------------------------------------------------------------------

using runtime::UniqueFd;
using runtime::WriteAll;

bool ReadAt(int fd, char* buffer, std::size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = pread(fd, buffer, size, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        buffer += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Lines of AREAS.BBS: ended by LF or CR LF; a Ctrl-Z ends the file; a last line without a line
// end still counts. Lines are handed out whole, however long.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), buffer_(ReadBlock) {}

    // True with the next line; false at the end of the file or on a read error (error() tells).
    bool Next(std::string_view& line) {
        carry_.clear();
        while (!ended_) {
            if (pos_ == len_ && !Fill()) break;
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* at = begin;
            while (at != end && *at != '\n' && *at != CtrlZ) ++at;
            if (at == end) {
                carry_.append(begin, end);
                pos_ = len_;
                continue;
            }
            if (*at == CtrlZ) ended_ = true;
            pos_ = static_cast<std::size_t>(at - buffer_.data()) + 1;
            if (carry_.empty()) {
                line = std::string_view(begin, static_cast<std::size_t>(at - begin));
            } else {
                carry_.append(begin, at);
                line = carry_;
            }
            if (ended_ && line.empty()) return false;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return true;
        }
        if (carry_.empty()) return false;
        line = carry_;
        if (line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    bool error() const { return error_; }

private:
    bool Fill() {
        pos_ = len_ = 0;
        while (true) {
            ssize_t n = read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = true;
            if (n <= 0) {
                ended_ = true;
                return false;
            }
            len_ = static_cast<std::size_t>(n);
            return true;
        }
    }

    int fd_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    bool ended_ = false, error_ = false;
    std::string carry_;
};

// The Squish configuration file, opened for appending. It remembers what it held before the run
// so that a failed run can put it back exactly: its length, and the bytes the Ctrl-Z rule cut.
struct SquishFile {
    std::string path;
    UniqueFd file;
    bool created = false;
    off_t cutAt = 0;           // the length after the Ctrl-Z rule: appending starts here
    std::string cutTail;       // the bytes from cutAt to the old end
    std::string lineEnd = "\r\n";
    std::string pending;       // written before the first appended line: a missing line end
    bool touched = false;      // something was cut or written
    bool done = false;         // the run is complete: keep what was written

    ~SquishFile() {
        if (!done) Restore();
    }

    // Puts the file back as it was before the run. Returns false when that failed too.
    bool Restore() {
        done = true;
        if (file.Value < 0) return true;
        if (created) {  // it did not exist before the run, written to or not
            close(file.Release());
            return unlink(path.c_str()) == 0;
        }
        if (!touched) return true;
        bool ok = ftruncate(file.Value, cutAt) == 0;
        // The file is open for appending, so the tail lands at cutAt.
        if (ok && !cutTail.empty()) ok = WriteAll(file.Value, cutTail);
        return ok;
    }
};

// Opens (or creates, when it does not exist) the Squish file, applies the Ctrl-Z rule and
// learns how its lines end. False with errno set when the file cannot be used.
bool OpenSquish(SquishFile& sq) {
    int fd = open(sq.path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(sq.path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        sq.created = fd >= 0;
    }
    if (fd < 0) return false;
    sq.file.Value = fd;
    struct stat st{};
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const off_t size = st.st_size;
    if (size == 0) return true;

    std::size_t blockSize = static_cast<std::size_t>(std::min<off_t>(size, CtrlZBlock));
    char block[CtrlZBlock];
    if (!ReadAt(fd, block, blockSize, size - static_cast<off_t>(blockSize))) return false;
    sq.cutAt = size;
    if (const void* z = std::memchr(block, CtrlZ, blockSize)) {
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(z) - block);
        sq.cutAt = size - static_cast<off_t>(blockSize - at);
        sq.cutTail.assign(block + at, blockSize - at);
        sq.touched = true;
        if (ftruncate(fd, sq.cutAt) != 0) {
            int e = errno;
            sq.Restore();
            errno = e;
            return false;
        }
    }
    if (sq.cutAt == 0) return true;

    // The last line end decides the style of the new lines; a last line without one gets one.
    char last = 0;
    if (!ReadAt(fd, &last, 1, sq.cutAt - 1)) return false;
    if (last == '\r') {  // a lone CR at the end is half a CR LF: complete it
        sq.pending = "\n";
        return true;
    }
    off_t searchEnd = sq.cutAt;
    char chunk[4096];
    while (searchEnd > 0) {
        off_t from = std::max<off_t>(0, searchEnd - static_cast<off_t>(sizeof chunk));
        std::size_t n = static_cast<std::size_t>(searchEnd - from);
        if (!ReadAt(fd, chunk, n, from)) return false;
        const void* lf = memrchr(chunk, '\n', n);
        if (lf) {
            off_t at = from + (static_cast<const char*>(lf) - chunk);
            char before = 0;
            if (at > 0 && !ReadAt(fd, &before, 1, at - 1)) return false;
            sq.lineEnd = before == '\r' ? "\r\n" : "\n";
            break;
        }
        searchEnd = from;
    }
    if (last != '\n') sq.pending = sq.lineEnd;
    return true;
}

std::string Quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q.push_back('`');
    q.append(text);
    q.push_back('\'');
    return q;
}

}  // namespace

int BbsLift(int argc, const char* const* argv) {
    // Under a file-size limit a write must fail and be reported, so that the Squish file is put
    // back, rather than end the program half way.
    signal(SIGXFSZ, SIG_IGN);
    Out("\nBBSLIFT  Import AREAS.BBS to SQUISH.CFG Ruvo Utility, Version 0.30.\n\n");
    if (argc < 5) {
        ShowUsage();
        std::fflush(stdout);
        return exitcode::Ok;
    }
    const std::string areasName = runtime::UpperCase(argv[1]);
    const std::string squishName = runtime::UpperCase(argv[2]);
    const auto level = static_cast<std::uint8_t>(runtime::TextToLong(argv[3]) & 0xFF);
    const std::string locks = runtime::Cut(argv[4]);
    WorkLine work;

    UniqueFd areas(open(argv[1], O_RDONLY | O_CLOEXEC));
    struct stat st{};
    if (areas.Value >= 0 && (fstat(areas.Value, &st) != 0 || S_ISDIR(st.st_mode))) {
        close(areas.Release());
    }
    if (areas.Value < 0) {
        Error(work, " Unable to open AREAS file " + Quoted(areasName) + "!\n");
        return exitcode::NotOpened;
    }

    SquishFile squish;
    squish.path = argv[2];
    // Appending to the file being read would feed the new lines back in without end.
    struct stat sq{};
    const bool sameFile = stat(argv[2], &sq) == 0 && sq.st_dev == st.st_dev && sq.st_ino == st.st_ino;
    if (sameFile || !OpenSquish(squish)) {
        squish.Restore();
        Error(work, " Unable to open Squish file " + Quoted(squishName) + "!\n");
        return exitcode::NotOpened;
    }

    LineReader reader(areas.Value);
    std::string_view line;
    std::string out;
    out.reserve(WriteBlock + 4096);
    out = squish.pending;
    runtime::NodeList nodes;

    auto flush = [&]() {
        if (out.empty()) return true;
        squish.touched = true;
        bool ok = WriteAll(squish.file.Value, out);
        out.clear();
        return ok;
    };
    auto writeFailed = [&]() {
        int e = errno;
        bool restored = squish.Restore();
        Error(work, " Unable to write Squish file " + Quoted(squishName) + ": " + std::strerror(e) +
                        (restored ? "; the file is left as it was."
                                  : "; the file could not be put back as it was."));
        return exitcode::WriteError;
    };

    bool first = true;
    std::size_t converted = 0;
    while (reader.Next(line)) {
        if (first) {  // the first line names the system, not an area
            first = false;
            continue;
        }
        AreaResult area = ConvertAreaLine(line, level, locks, squish.lineEnd, out, nodes);
        if (!area.IsArea) continue;
        ++converted;
        work.Show(area.Tag);
        if (area.LostNodes > 0) {
            Error(work, " Area " + Quoted(Shown(area.Tag)) + ": node list longer than 255 characters, " +
                            std::to_string(area.LostNodes) +
                            (area.LostNodes == 1 ? " address" : " addresses") + " left out.");
        }
        if (out.size() >= WriteBlock && !flush()) return writeFailed();
    }
    if (reader.error()) {
        int e = errno;
        bool restored = squish.Restore();
        Error(work, " Unable to read AREAS file " + Quoted(areasName) + ": " + std::strerror(e) +
                        (restored ? "; the Squish file is left as it was."
                                  : "; the Squish file could not be put back as it was."));
        return exitcode::ReadError;
    }
    // Only a file that gets new lines is given the missing line end.
    if (converted == 0) out.clear();
    if (!flush()) return writeFailed();
    squish.done = true;
    if (close(squish.file.Release()) != 0) {
        Error(work, " Unable to write Squish file " + Quoted(squishName) + ": " + std::strerror(errno));
        return exitcode::WriteError;
    }
    work.Clear();
    std::fflush(stdout);
    return exitcode::Ok;
}

}  // namespace ruvo::bbslift
