// The four list files: plain sequences of fixed-size units, read whole into a vector of records,
// written whole, and appended to one unit at a time by the import.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/fields.h"
#include "store/records.h"

namespace ruvo::store {

// What a record of a list other than the nodelinks keeps beside itself: nothing.
struct NoAkas {};

// One record in memory: its bytes exactly as in the file (link bytes as read) and, for a
// nodelink, the aka block that follows it there (zeros for a new one).
template <class Record>
struct ListRecord {
    Record Rec{};
    [[no_unique_address]] std::conditional_t<std::is_same_v<Record, Nodelink>, NodelinkAkas, NoAkas> Akas{};
};
// A nodelink and its aka block lie in memory as in the file: one unit.
static_assert(sizeof(ListRecord<Nodelink>) == sizeof(Nodelink) + sizeof(NodelinkAkas));

// The records of a list file in file order, in one allocation.
template <class Record>
struct RecordList {
    std::vector<ListRecord<Record>> Records;

    bool Empty() const { return Records.empty(); }
    std::size_t Size() const { return Records.size(); }
    void Clear() { Records.clear(); }
};

template <class Record>
struct ListFileTraits;

template <>
struct ListFileTraits<EchoFeed> {
    static constexpr std::string_view FileName = "ECHOFEED.DAT";
    static constexpr std::size_t UnitSize = sizeof(EchoFeed);
    static constexpr bool HoldsPasswords = true;  // new files stay 0600
    static const ShortString<20>& Key(const EchoFeed& r) { return r.Address; }
};
template <>
struct ListFileTraits<FileFeed> {
    static constexpr std::string_view FileName = "FILEFEED.DAT";
    static constexpr std::size_t UnitSize = sizeof(FileFeed);
    static constexpr bool HoldsPasswords = true;
    static const ShortString<20>& Key(const FileFeed& r) { return r.Address; }
};
template <>
struct ListFileTraits<Nodelink> {
    static constexpr std::string_view FileName = "NODELINK.DAT";
    static constexpr std::size_t UnitSize = sizeof(Nodelink) + sizeof(NodelinkAkas);  // 4460
    static constexpr bool HoldsPasswords = true;
    static const ShortString<20>& Key(const Nodelink& r) { return r.Address; }
};
template <>
struct ListFileTraits<ProtectedArea> {
    static constexpr std::string_view FileName = "PROTAREA.DAT";
    static constexpr std::size_t UnitSize = sizeof(ProtectedArea);
    static constexpr bool HoldsPasswords = false;
    static const ShortString<60>& Key(const ProtectedArea& r) { return r.Tag; }
};
static_assert(ListFileTraits<Nodelink>::UnitSize == 4460);
static_assert(ListFileTraits<EchoFeed>::FileName == ConfigFileNames[1] && ListFileTraits<FileFeed>::FileName == ConfigFileNames[2] &&
              ListFileTraits<Nodelink>::FileName == ConfigFileNames[3] &&
              ListFileTraits<ProtectedArea>::FileName == ConfigFileNames[4]);

// Whether a save writes the record: one whose key (address, tag) has no word is left out, as
// the area manager could not tell what it is for.
template <class Record>
bool HasKey(const Record& r) { return !runtime::FirstWord(ListFileTraits<Record>::Key(r).Get()).empty(); }

// Mode of a new list file before the umask.
template <class Record>
constexpr mode_t NewListFileMode() { return ListFileTraits<Record>::HoldsPasswords ? 0600 : 0666; }

// True when name (in any letter case) is a list file whose traits say it holds passwords: it and
// its backups never get a bit for others.
bool HoldsPasswords(std::string_view name);

enum class ReadStatus {
    Ok,          // the list holds the file's records in file order
    Missing,     // no such file: the list is empty
    Damaged,     // the length is not a whole number of units: nothing read, the list is empty
    Unreadable,  // it exists but cannot be opened or read: the list is empty
};

// Reads the whole file (path as given; resolve it with ConfigPath) into list, replacing what the
// list held; a nodelink's aka block comes with it.
// The identity of the file read goes to *read (Exists false when there was none).
template <class Record>
ReadStatus ReadListFile(const std::string& path, RecordList<Record>& list, FileIdentity* read = nullptr);
// The same from the bytes of a list file: Ok, or Damaged with the list empty when they are not a
// whole number of units.
template <class Record>
ReadStatus ListFromBytes(std::string_view bytes, RecordList<Record>& list);

// Replaces the file by the list's records, in list order, through WriteFileAtomic: records whose
// key field has an empty first word are left out, link bytes are written as held, each nodelink
// is followed by its aka block. An empty list gives a file of 0 bytes. False on failure, the old
// file then whole.
template <class Record>
bool WriteListFile(const std::string& path, const RecordList<Record>& list);
template <class Record>
bool WriteListFile(const std::string& path, const RecordList<Record>& list, SafeWrite& how);

// A list file opened for appending whole units, kept open across many of them: its length is
// looked at once, and each unit goes in with one write, so the file keeps its whole units.
struct ListFileAppender {
    runtime::UniqueFd File;
    bool Created = false;  // the open made the file
    off_t Size = 0;        // its length now

    // Opens the file at path for appending, creating it when it is missing (newFileMode less the
    // umask). False with errno set when it can be neither, or is not a regular file.
    bool Open(const std::string& path, mode_t newFileMode);
    // One write of the whole unit. False with errno set; a part written is cut back off.
    bool Append(const void* bytes, std::size_t size);
};

// Adds one whole unit at the end of the file with one write, creating the file when it is
// missing (0600, or newFileMode less the umask). It does not read the file. False when the file
// cannot be opened, created or written whole (a short write is cut back off, and a file it
// created is removed again).
bool AppendRecord(const std::string& path, const void* bytes, std::size_t size);
bool AppendRecord(const std::string& path, const void* bytes, std::size_t size, mode_t newFileMode);

}  // namespace ruvo::store
