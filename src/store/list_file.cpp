/*
 * Reads and writes lists kept as files of fixed-size units, and appends single records to files.
 * Reading brings the bytes straight into the memory of a RecordList and reports a missing,
 * unreadable or damaged file by status; writing leaves out records without a key and passes the
 * rest to WriteFileAtomic as views. Appending goes through ListFileAppender, which has to be
 * opened first and cuts a half-written record off again. The templates are defined here and
 * instantiated further down for four record types, so another type needs its own lines there.
 */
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

// A record in memory is its unit of the file, byte for byte: a list is read and written as
// the file's bytes.
template <class Record>
constexpr bool InMemoryAsInFile = sizeof(ListRecord<Record>) == ListFileTraits<Record>::UnitSize;
// The readers count records by UnitSize but copy into ListRecord objects; were the sizes to
// differ, the bytes would overrun the vector or fall out of step with the records.
static_assert(InMemoryAsInFile<EchoFeed> && InMemoryAsInFile<FileFeed> && InMemoryAsInFile<Nodelink> &&
              InMemoryAsInFile<ProtectedArea>);

}  // namespace

template <class Record>
ReadStatus ReadListFile(const std::string& path, RecordList<Record>& list, FileIdentity* read) {
    using Traits = ListFileTraits<Record>;
    // Both outputs are reset before anything can fail, so an early return leaves no records or
    // identity from a previous read.
    list.Clear();
    if (read) *read = FileIdentity{};
    runtime::UniqueFd file(runtime::OpenRegularForReading(path.c_str()));
    if (!file.Open()) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    const int fd = file.Value;

    struct stat st;
    if (fstat(fd, &st) != 0) return ReadStatus::Unreadable;
    // Taken before the size is judged, so the caller learns the identity of a damaged file too.
    if (read) *read = IdentityOf(st);
    const auto size = static_cast<std::size_t>(st.st_size);
    // A remainder means a cut or foreign file. An empty file passes and ends as Ok with no
    // records, unlike a missing one.
    if (size % Traits::UnitSize != 0) return ReadStatus::Damaged;
    if (!runtime::FitsInMemory(static_cast<unsigned long long>(size))) throw std::bad_alloc();

    // One read into the records themselves, and one more that must find the end: a file that
    // grew or shrank meanwhile is not the one whose size was taken.
    list.Records.resize(size / Traits::UnitSize);
    const ssize_t got = runtime::ReadFull(fd, reinterpret_cast<char*>(list.Records.data()), size);
    char more;
    const ssize_t after = got == static_cast<ssize_t>(size) ? runtime::ReadFull(fd, &more, 1) : 0;
    // Errors are tested first: -1 also differs from size and would otherwise be reported as
    // damage.
    if (got < 0 || after < 0) {
        list.Clear();
        return ReadStatus::Unreadable;
    }
    if (got != static_cast<ssize_t>(size) || after != 0) {
        list.Clear();
        return ReadStatus::Damaged;
    }
    return ReadStatus::Ok;
}

template <class Record>
ReadStatus ListFromBytes(std::string_view bytes, RecordList<Record>& list) {
    // bytes must not point into list, which is emptied and resized before the copy.
    list.Clear();
    if (bytes.size() % ListFileTraits<Record>::UnitSize != 0) return ReadStatus::Damaged;
    list.Records.resize(bytes.size() / ListFileTraits<Record>::UnitSize);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(list.Records.data(), bytes.data(), bytes.size());
    return ReadStatus::Ok;
}

template <class Record>
bool WriteListFile(const std::string& path, const RecordList<Record>& list) {
    SafeWrite how;
    return WriteListFile(path, list, how);
}

template <class Record>
bool WriteListFile(const std::string& path, const RecordList<Record>& list, SafeWrite& how) {
    // Each run of records that are kept is one piece of the file.
    std::vector<std::string_view> pieces;
    // The pieces are views into the list, so nothing is copied here and the list has to stay
    // unchanged until the write returns. With keys in records 0, 1 and 3 but not in 2, there are
    // two pieces: records 0 to 1, and record 3.
    const ListRecord<Record>* records = list.Records.data();
    for (std::size_t i = 0; i < list.Size();) {
        if (!HasKey(records[i].Rec)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < list.Size() && HasKey(records[end].Rec)) ++end;
        pieces.emplace_back(reinterpret_cast<const char*>(records + i), (end - i) * sizeof(ListRecord<Record>));
        i = end;
    }
    // These three settings are overwritten whatever the caller put there; they depend on the
    // record type, not on the caller.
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
    // A failed stat is no error yet: the file may simply not exist, and the open below decides.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    File = runtime::UniqueFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC));
    // Opening and creating are separate steps so that Created is true only for a file made here;
    // AppendRecord removes the file on that word. If another process creates it in between, O_EXCL
    // makes this open fail with EEXIST.
    if (!File.Open() && errno == ENOENT) {
        File = runtime::UniqueFd(
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, newFileMode));
        Created = File.Open();
    }
    if (!File.Open()) {
        if (errno == ENXIO) errno = EINVAL;  // not a regular file, whatever the open said
        return false;
    }
    // Asked again of the open descriptor, as the path may have come to name something else since
    // the stat.
    if (fstat(File.Value, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // O_NONBLOCK was wanted for the open alone; the writes go without it.
    int flags = fcntl(File.Value, F_GETFL);
    if (flags < 0 || fcntl(File.Value, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    Size = st.st_size;
    return true;
}

// Needs a successful Open, which sets Size, the length to return to. If 60 of 100 bytes are
// written, the file is cut back to Size and the call fails with ENOSPC; after a full write Size
// moves on by 100.
bool ListFileAppender::Append(const void* bytes, std::size_t size) {
    ssize_t n;
    do n = ::write(File.Value, bytes, size);
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(size)) {
        Size += static_cast<off_t>(size);
        return true;
    }
    // Saved first, because ftruncate may change errno.
    int error = n < 0 ? errno : ENOSPC;
    // Never leave half a unit behind: cut the file back to what it held.
    if (n > 0) (void)::ftruncate(File.Value, Size);
    errno = error;
    return false;
}

bool AppendRecord(const std::string& path, const void* bytes, std::size_t size, mode_t newFileMode) {
    ListFileAppender file;
    bool ok = file.Open(path, newFileMode) && file.Append(bytes, size);
    // Closing and unlinking may change errno, and the caller is to see why the append failed.
    int saved = errno;
    file.File = runtime::UniqueFd();  // closed before a file it made is removed
    // A failed first append leaves no empty file behind; a file that was there before is kept.
    if (!ok && file.Created) ::unlink(path.c_str());
    errno = saved;
    return ok;
}

// Callers in other source files link against these instantiations, since the template bodies are
// visible only here.
template ReadStatus ReadListFile<EchoFeed>(const std::string&, RecordList<EchoFeed>&, FileIdentity*);
template ReadStatus ReadListFile<FileFeed>(const std::string&, RecordList<FileFeed>&, FileIdentity*);
template ReadStatus ReadListFile<Nodelink>(const std::string&, RecordList<Nodelink>&, FileIdentity*);
template ReadStatus ReadListFile<ProtectedArea>(const std::string&, RecordList<ProtectedArea>&, FileIdentity*);
template ReadStatus ListFromBytes<EchoFeed>(std::string_view, RecordList<EchoFeed>&);
template ReadStatus ListFromBytes<FileFeed>(std::string_view, RecordList<FileFeed>&);
template ReadStatus ListFromBytes<Nodelink>(std::string_view, RecordList<Nodelink>&);
template ReadStatus ListFromBytes<ProtectedArea>(std::string_view, RecordList<ProtectedArea>&);
namespace {

// Compares the whole name, so a path with a directory in front does not match.
template <class Record>
bool NamesPrivateList(std::string_view name) {
    return ListFileTraits<Record>::HoldsPasswords && runtime::SameIgnoringCase(name, ListFileTraits<Record>::FileName);
}

}  // namespace

// Asks every list type in turn; a further type that holds passwords has to be added here as well,
// or its file is not recognised.
bool HoldsPasswords(std::string_view name) {
    return NamesPrivateList<EchoFeed>(name) || NamesPrivateList<FileFeed>(name) || NamesPrivateList<Nodelink>(name) ||
           NamesPrivateList<ProtectedArea>(name);
}

template bool WriteListFile<EchoFeed>(const std::string&, const RecordList<EchoFeed>&);
template bool WriteListFile<EchoFeed>(const std::string&, const RecordList<EchoFeed>&, SafeWrite&);
template bool WriteListFile<FileFeed>(const std::string&, const RecordList<FileFeed>&);
template bool WriteListFile<FileFeed>(const std::string&, const RecordList<FileFeed>&, SafeWrite&);
template bool WriteListFile<Nodelink>(const std::string&, const RecordList<Nodelink>&);
template bool WriteListFile<Nodelink>(const std::string&, const RecordList<Nodelink>&, SafeWrite&);
template bool WriteListFile<ProtectedArea>(const std::string&, const RecordList<ProtectedArea>&);
template bool WriteListFile<ProtectedArea>(const std::string&, const RecordList<ProtectedArea>&, SafeWrite&);

}  // namespace ruvo::store
