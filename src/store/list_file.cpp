#include "store/list_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <type_traits>
#include <vector>

#include "runtime/strings.h"
#include "store/config_file.h"

namespace ruvo::store {

namespace {


template <class Record>
constexpr bool HasAkas = std::is_same_v<Record, Nodelink>;

// Reads up to size bytes, fewer only at the end of the file; -1 on a read error.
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

const NodelinkAkas ZeroAkas{};

}  // namespace

template <class Record>
ReadStatus ReadListFile(const std::string& path, RecordList<Record>& list) {
    using Traits = ListFileTraits<Record>;
    list.Clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return ReadStatus::Unreadable;
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) % Traits::UnitSize != 0) return ReadStatus::Damaged;

    // Whole units in blocks; the tail is kept so that every append costs the same.
    constexpr std::size_t UnitsPerBlock = 16;
    std::vector<char> block(Traits::UnitSize * UnitsPerBlock);
    RecordNode<Record>* tail = nullptr;
    for (;;) {
        ssize_t got = ReadFull(fd, block.data(), block.size());
        if (got < 0) {
            list.Clear();
            return ReadStatus::Unreadable;
        }
        if (static_cast<std::size_t>(got) % Traits::UnitSize != 0) {  // the file changed under us
            list.Clear();
            return ReadStatus::Damaged;
        }
        for (std::size_t at = 0; at < static_cast<std::size_t>(got); at += Traits::UnitSize) {
            auto* node = new RecordNode<Record>;
            std::memcpy(&node->Rec, block.data() + at, sizeof(Record));
            if constexpr (HasAkas<Record>) {
                node->Akas = std::make_unique<NodelinkAkas>();
                std::memcpy(node->Akas.get(), block.data() + at + sizeof(Record), sizeof(NodelinkAkas));
            }
            node->Prev = tail;
            if (tail) tail->Next = node; else list.First = node;
            tail = node;
        }
        if (static_cast<std::size_t>(got) < block.size()) break;
    }
    return ReadStatus::Ok;
}

template <class Record>
bool WriteListFile(const std::string& path, const RecordNode<Record>* first) {
    using Traits = ListFileTraits<Record>;
    std::vector<std::string_view> pieces;
    for (const RecordNode<Record>* node = first; node; node = node->Next) {
        if (runtime::FirstWord(Traits::Key(node->Rec).Get()).empty()) continue;
        pieces.emplace_back(reinterpret_cast<const char*>(&node->Rec), sizeof(Record));
        if constexpr (HasAkas<Record>) {
            const NodelinkAkas* akas = node->Akas ? node->Akas.get() : &ZeroAkas;
            pieces.emplace_back(reinterpret_cast<const char*>(akas), sizeof(NodelinkAkas));
        }
    }
    return WriteFileAtomic(path, std::span<const std::string_view>(pieces), NewListFileMode<Record>());
}

bool AppendRecord(const std::string& path, const void* bytes, std::size_t size) {
    return AppendRecord(path, bytes, size, 0600);
}

bool AppendRecord(const std::string& path, const void* bytes, std::size_t size, mode_t newFileMode) {
    bool created = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        created = fd >= 0;
    }
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        ssize_t n;
        do n = ::write(fd, bytes, size);
        while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(size);
        if (!ok) {
            int saved = n < 0 ? errno : ENOSPC;
            // Never leave half a unit behind: cut the file back to what it held.
            if (n > 0) (void)::ftruncate(fd, st.st_size);
            errno = saved;
        }
    }
    int saved = errno;
    ::close(fd);
    if (!ok && created) ::unlink(path.c_str());
    errno = saved;
    return ok;
}

template ReadStatus ReadListFile<EchoFeed>(const std::string&, RecordList<EchoFeed>&);
template ReadStatus ReadListFile<FileFeed>(const std::string&, RecordList<FileFeed>&);
template ReadStatus ReadListFile<Nodelink>(const std::string&, RecordList<Nodelink>&);
template ReadStatus ReadListFile<ProtectedArea>(const std::string&, RecordList<ProtectedArea>&);
template bool WriteListFile<EchoFeed>(const std::string&, const RecordNode<EchoFeed>*);
template bool WriteListFile<FileFeed>(const std::string&, const RecordNode<FileFeed>*);
template bool WriteListFile<Nodelink>(const std::string&, const RecordNode<Nodelink>*);
template bool WriteListFile<ProtectedArea>(const std::string&, const RecordNode<ProtectedArea>*);

}  // namespace ruvo::store
