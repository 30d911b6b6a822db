#include "store/list_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <type_traits>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/strings.h"
#include "store/config_file.h"

namespace ruvo::store {

namespace {


template <class Record>
constexpr bool HasAkas = std::is_same_v<Record, Nodelink>;

const NodelinkAkas ZeroAkas{};

// Appends a node per unit of bytes (a whole number of them) after tail, the list's last node
// (null for an empty list), and leaves tail at the new last one.
template <class Record>
void AppendUnits(std::string_view bytes, RecordList<Record>& list, RecordNode<Record>*& tail) {
    using Traits = ListFileTraits<Record>;
    for (std::size_t at = 0; at + Traits::UnitSize <= bytes.size(); at += Traits::UnitSize) {
        auto* node = new RecordNode<Record>;
        std::memcpy(&node->Rec, bytes.data() + at, sizeof(Record));
        if constexpr (HasAkas<Record>) {
            node->Akas = std::make_unique<NodelinkAkas>();
            std::memcpy(node->Akas.get(), bytes.data() + at + sizeof(Record), sizeof(NodelinkAkas));
        }
        node->Prev = tail;
        if (tail) tail->Next = node; else list.First = node;
        tail = node;
    }
}

}  // namespace

template <class Record>
ReadStatus ReadListFile(const std::string& path, RecordList<Record>& list, FileIdentity* read) {
    using Traits = ListFileTraits<Record>;
    list.Clear();
    if (read) *read = FileIdentity{};
    runtime::UniqueFd file(runtime::OpenRegularForReading(path.c_str()));
    if (!file.Open()) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    const int fd = file.Value;

    struct stat st;
    if (fstat(fd, &st) != 0) return ReadStatus::Unreadable;
    if (read) *read = IdentityOf(st);
    if (static_cast<std::size_t>(st.st_size) % Traits::UnitSize != 0) return ReadStatus::Damaged;
    // Every record becomes a node of at least its own size.
    if (!runtime::FitsInMemory(static_cast<unsigned long long>(st.st_size))) throw std::bad_alloc();

    // Whole units in blocks; the tail is kept so that every append costs the same.
    constexpr std::size_t UnitsPerBlock = 16;
    std::vector<char> block(Traits::UnitSize * UnitsPerBlock);
    RecordNode<Record>* tail = nullptr;
    for (;;) {
        ssize_t got = runtime::ReadFull(fd, block.data(), block.size());
        if (got < 0) {
            list.Clear();
            return ReadStatus::Unreadable;
        }
        if (static_cast<std::size_t>(got) % Traits::UnitSize != 0) {  // the file changed under us
            list.Clear();
            return ReadStatus::Damaged;
        }
        AppendUnits(std::string_view(block.data(), static_cast<std::size_t>(got)), list, tail);
        if (static_cast<std::size_t>(got) < block.size()) break;
    }
    return ReadStatus::Ok;
}

template <class Record>
ReadStatus ListFromBytes(std::string_view bytes, RecordList<Record>& list) {
    list.Clear();
    if (bytes.size() % ListFileTraits<Record>::UnitSize != 0) return ReadStatus::Damaged;
    RecordNode<Record>* tail = nullptr;
    AppendUnits(bytes, list, tail);
    return ReadStatus::Ok;
}

template <class Record>
bool WriteListFile(const std::string& path, const RecordNode<Record>* first) {
    SafeWrite how;
    return WriteListFile(path, first, how);
}

template <class Record>
bool WriteListFile(const std::string& path, const RecordNode<Record>* first, SafeWrite& how) {
    std::vector<std::string_view> pieces;
    for (const RecordNode<Record>* node = first; node; node = node->Next) {
        if (!HasKey(node->Rec)) continue;
        pieces.emplace_back(reinterpret_cast<const char*>(&node->Rec), sizeof(Record));
        if constexpr (HasAkas<Record>) {
            const NodelinkAkas* akas = node->Akas ? node->Akas.get() : &ZeroAkas;
            pieces.emplace_back(reinterpret_cast<const char*>(akas), sizeof(NodelinkAkas));
        }
    }
    how.NewFileMode = NewListFileMode<Record>();
    how.Private = ListFileTraits<Record>::HoldsPasswords;
    how.KeepBackup = true;
    return WriteFileAtomic(path, std::span<const std::string_view>(pieces), how);
}

bool AppendRecord(const std::string& path, const void* bytes, std::size_t size) {
    return AppendRecord(path, bytes, size, 0600);
}

bool ListFileAppender::Open(const std::string& path, mode_t newFileMode) {
    // A device is refused before it is opened; O_NONBLOCK: a FIFO without a reader must be
    // refused, not waited on (it fails with ENXIO).
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    File = runtime::UniqueFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC));
    if (!File.Open() && errno == ENOENT) {
        File = runtime::UniqueFd(
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, newFileMode));
        Created = File.Open();
    }
    if (!File.Open()) {
        if (errno == ENXIO) errno = EINVAL;  // not a regular file, whatever the open said
        return false;
    }
    if (fstat(File.Value, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    int flags = fcntl(File.Value, F_GETFL);
    if (flags < 0 || fcntl(File.Value, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    Size = st.st_size;
    return true;
}

bool ListFileAppender::Append(const void* bytes, std::size_t size) {
    ssize_t n;
    do n = ::write(File.Value, bytes, size);
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(size)) {
        Size += static_cast<off_t>(size);
        return true;
    }
    int error = n < 0 ? errno : ENOSPC;
    // Never leave half a unit behind: cut the file back to what it held.
    if (n > 0) (void)::ftruncate(File.Value, Size);
    errno = error;
    return false;
}

bool AppendRecord(const std::string& path, const void* bytes, std::size_t size, mode_t newFileMode) {
    ListFileAppender file;
    bool ok = file.Open(path, newFileMode) && file.Append(bytes, size);
    int saved = errno;
    file.File = runtime::UniqueFd();  // closed before a file it made is removed
    if (!ok && file.Created) ::unlink(path.c_str());
    errno = saved;
    return ok;
}

template ReadStatus ReadListFile<EchoFeed>(const std::string&, RecordList<EchoFeed>&, FileIdentity*);
template ReadStatus ReadListFile<FileFeed>(const std::string&, RecordList<FileFeed>&, FileIdentity*);
template ReadStatus ReadListFile<Nodelink>(const std::string&, RecordList<Nodelink>&, FileIdentity*);
template ReadStatus ReadListFile<ProtectedArea>(const std::string&, RecordList<ProtectedArea>&, FileIdentity*);
template ReadStatus ListFromBytes<EchoFeed>(std::string_view, RecordList<EchoFeed>&);
template ReadStatus ListFromBytes<FileFeed>(std::string_view, RecordList<FileFeed>&);
template ReadStatus ListFromBytes<Nodelink>(std::string_view, RecordList<Nodelink>&);
template ReadStatus ListFromBytes<ProtectedArea>(std::string_view, RecordList<ProtectedArea>&);
namespace {

template <class Record>
bool NamesPrivateList(std::string_view name) {
    return ListFileTraits<Record>::HoldsPasswords && runtime::SameIgnoringCase(name, ListFileTraits<Record>::FileName);
}

}  // namespace

bool HoldsPasswords(std::string_view name) {
    return NamesPrivateList<EchoFeed>(name) || NamesPrivateList<FileFeed>(name) || NamesPrivateList<Nodelink>(name) ||
           NamesPrivateList<ProtectedArea>(name);
}

template bool WriteListFile<EchoFeed>(const std::string&, const RecordNode<EchoFeed>*);
template bool WriteListFile<EchoFeed>(const std::string&, const RecordNode<EchoFeed>*, SafeWrite&);
template bool WriteListFile<FileFeed>(const std::string&, const RecordNode<FileFeed>*);
template bool WriteListFile<FileFeed>(const std::string&, const RecordNode<FileFeed>*, SafeWrite&);
template bool WriteListFile<Nodelink>(const std::string&, const RecordNode<Nodelink>*);
template bool WriteListFile<Nodelink>(const std::string&, const RecordNode<Nodelink>*, SafeWrite&);
template bool WriteListFile<ProtectedArea>(const std::string&, const RecordNode<ProtectedArea>*);
template bool WriteListFile<ProtectedArea>(const std::string&, const RecordNode<ProtectedArea>*, SafeWrite&);

}  // namespace ruvo::store
