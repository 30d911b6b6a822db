/*
 * Holds the bytes of AREAS.BBS in one anonymous memory mapping and sorts its lines into kinds.
 * Read fills the mapping, on the workers for a big regular file and in a growing loop otherwise,
 * and the text ends at the first Ctrl-Z. Growing may move the mapping, so views of the text are to
 * be taken only after Read has returned. NextLine and LineChunks agree on what ends a line, so
 * each part starts where a line does. FindFirstLine comes before KindOf, which compares a line's
 * offset with its result.
 */
#include "bbslift/areas_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

constexpr char CtrlZ = 26;

// The keywords a Squish configuration file begins with; an AREAS.BBS never does, since its
// first word is a path or the system's name.
bool IsSquishKeyword(std::string_view word) {
    static constexpr std::string_view Keywords[] = {"ADDRESS", "ECHOAREA", "NETAREA", "BADAREA", "DUPEAREA",
                                                    "LOCALAREA", "INCLUDE", "ORIGIN", "LOGFILE", "OUTBOUND",
                                                    "NETFILE", "COMPRESS", "ROUTING"};
    // No keyword holds a separator or a colon, so a path is turned down without going through the
    // list.
    if (word.find_first_of("\\/:") != std::string_view::npos) return false;
    for (std::string_view k : Keywords)
        if (runtime::SameIgnoringCase(word, k)) return true;
    return false;
}

bool HoldsControl(std::string_view word) {
    for (char c : word)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
}

}  // namespace

AreasText::~AreasText() {
    if (data_) munmap(data_, capacity_);
}

void AreasText::Reserve(std::size_t capacity, bool populate) {
    constexpr std::size_t Page = 2 << 20;
    // Rounded up to whole 2 MiB steps: a request for 1 byte maps 2097152.
    capacity = (capacity + Page - 1) / Page * Page;
    if (capacity <= capacity_) return;
    // If mremap fails, the old mapping stays valid and data_ still owns it, so the destructor
    // frees it. Populating applies only to the first mapping.
    void* p = data_ ? mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                    : mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
    capacity_ = capacity;
}

bool AreasText::ReadInBlocks(int fd, std::size_t size, Workers& workers, bool& whole) {
    // The blocks land where they belong; the first that comes back short (the file shrank
    // meanwhile) ends the text, and so does the first Ctrl-Z, looked for while a block is in
    // the cache.
    constexpr std::size_t Block = 4 << 20;
    // Reserved before the workers start, since they write through data_ and it must not move under
    // them.
    Reserve(size + 1, false);
    const std::size_t blocks = (size + Block - 1) / Block;
    // A ctrlZ entry equal to size means none was found, as a real offset is always smaller.
    std::vector<std::size_t> got(blocks), ctrlZ(blocks, size);
    std::vector<int> error(blocks);
    workers.InOrder(blocks, blocks,
                    [&](std::size_t k) {
                        // Each k writes only its own range and its own slots, so no lock is
                        // needed. A 10 MiB file gives three blocks, the last at 8 MiB wanting 2
                        // MiB.
                        const std::size_t at = k * Block, want = std::min(Block, size - at);
                        std::size_t have = 0;
                        while (have < want) {
                            const ssize_t n = pread(fd, data_ + at + have, want - have, static_cast<off_t>(at + have));
                            if (n < 0 && errno == EINTR) continue;
                            if (n <= 0) {
                                // errno belongs to the worker's thread, so it is carried over by
                                // hand.
                                if (n < 0) error[k] = errno;
                                break;
                            }
                            have += static_cast<std::size_t>(n);
                        }
                        got[k] = have;
                        if (const void* z = std::memchr(data_ + at, CtrlZ, have))
                            ctrlZ[k] = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
                    },
                    [](std::size_t) { return true; });
    whole = false;
    // Taken in file order, so an error in a block after the one that ends the text does not count.
    for (std::size_t k = 0; k < blocks; ++k) {
        if (error[k] != 0) {
            errno = error[k];
            return false;
        }
        size_ += got[k];
        if (ctrlZ[k] < size) {
            size_ = ctrlZ[k];
            return true;
        }
        if (got[k] < std::min(Block, size - k * Block)) return true;
    }
    whole = true;  // what the file grew by follows
    // pread leaves the file offset alone, so it is moved here for the sequential reads in Read.
    return lseek(fd, static_cast<off_t>(size_), SEEK_SET) >= 0;
}

bool AreasText::Read(int fd, Workers& workers) {
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const std::size_t size = regular ? static_cast<std::size_t>(st.st_size) : 0;
    if (regular && size >= (8 << 20) && workers.Threads() > 1) {
        bool whole = false;
        if (!ReadInBlocks(fd, size, workers, whole)) return false;
        if (!whole) return true;
    } else {
        // One byte more than a regular file's size, so that its end is found in the same read.
        Reserve(regular ? size + 1 : 1 << 16, true);
    }
    for (;;) {
        // A full buffer would ask for 0 bytes, and the 0 returned would pass for the end of the
        // file.
        if (size_ == capacity_) Reserve(capacity_ * 2, false);
        const ssize_t n = runtime::ReadFull(fd, data_ + size_, capacity_ - size_);
        if (n < 0) return false;
        if (n == 0) return true;
        // Only the new bytes are searched; an earlier Ctrl-Z would have ended the loop.
        const void* z = std::memchr(data_ + size_, CtrlZ, static_cast<std::size_t>(n));
        size_ += static_cast<std::size_t>(n);
        if (z) {
            size_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
            return true;
        }
    }
}

bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const char* const begin = text.data() + at;
    const std::size_t left = text.size() - at;
    const void* lf = std::memchr(begin, '\n', left);
    std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
    std::size_t ending = lf ? 1 : 0;
    // A CR ends the line, alone or as the first half of CR LF.
    if (const void* cr = std::memchr(begin, '\r', length)) {
        const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
        // In "A\r\nB" the CR is at 1 and the ending is 2 bytes, so at becomes 3; in "A\rB" it
        // becomes 2.
        ending = before + 1 < left && begin[before + 1] == '\n' ? 2 : 1;
        length = before;
    }
    line = {begin, length};
    at += length + ending;
    return true;
}

// With size 4, "ab\ncd\nef\n" gives 0 and 6: the search from 4 finds the LF at 5. Empty text still
// gives the single start 0.
std::vector<std::size_t> LineChunks(std::string_view text, std::size_t size) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = size; at < text.size();) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        // A line end that closes the text starts no further part, which would be empty.
        if (at >= text.size()) break;
        starts.push_back(at);
        at += size;
    }
    return starts;
}

FirstLine FindFirstLine(std::string_view text) {
    FirstLine first;
    std::string_view line;
    // NextLine moves at past the line, so start keeps the offset where it began.
    for (std::size_t at = 0, start = 0, number = 1; NextLine(text, at, line); start = at, ++number) {
        const AreaWords words = SplitAreaLine(line);
        if (words.Path.empty()) continue;
        first.At = start;
        first.Number = number;
        first.Origin = IsOriginLine(words);
        first.SquishLike = IsSquishKeyword(words.Path);
        if (first.SquishLike) first.Keyword = words.Path;
        break;
    }
    return first;
}

LineKind KindOf(const AreaWords& words, std::size_t at, const FirstLine& first) {
    if (words.Path.empty()) return LineKind::Nothing;
    // Tested before the tag, so that the system's line is never taken for an area or for a path
    // without a tag.
    if (at == first.At && first.Origin) return LineKind::Origin;
    if (words.Tag.empty()) return LineKind::Nothing;
    if (HoldsControl(words.Tag)) return LineKind::ControlInTag;
    if (HoldsControl(words.Path)) return LineKind::ControlInPath;
    return LineKind::Area;
}

}  // namespace ruvo::bbslift
