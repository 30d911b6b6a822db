// The four list files: plain sequences of fixed-size units, read whole into a doubly linked
// list, written whole, and appended to one unit at a time by the import.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>

#include "runtime/file_io.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/fields.h"
#include "store/records.h"

namespace ruvo::store {

// One record in memory. Nodes are made with new and owned by their RecordList.
template <class Record>
struct RecordNode {
    Record Rec{};                        // the record exactly as in the file (link bytes as read)
    std::unique_ptr<NodelinkAkas> Akas;  // nodelinks only: the record's own aka block
    RecordNode* Next = nullptr;
    RecordNode* Prev = nullptr;
};

// Owns its nodes; the destructor frees them.
template <class Record>
struct RecordList {
    RecordNode<Record>* First = nullptr;

    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    RecordList(RecordList&& other) noexcept : First(other.First) { other.First = nullptr; }
    RecordList& operator=(RecordList&& other) noexcept {
        if (this != &other) {
            Clear();
            First = other.First;
            other.First = nullptr;
        }
        return *this;
    }
    ~RecordList() { Clear(); }

    void Clear() {
        while (First) {
            RecordNode<Record>* next = First->Next;
            delete First;
            First = next;
        }
    }
};

// Links node (made with new, unlinked) into the list before at; at null appends at the tail.
// The list owns it from then on.
template <class Record>
void InsertBefore(RecordList<Record>& list, std::type_identity_t<RecordNode<Record>>* at, RecordNode<Record>* node) {
    if (!at) {
        RecordNode<Record>* tail = list.First;
        while (tail && tail->Next) tail = tail->Next;
        node->Prev = tail;
        node->Next = nullptr;
        if (tail) tail->Next = node; else list.First = node;
        return;
    }
    node->Next = at;
    node->Prev = at->Prev;
    if (at->Prev) at->Prev->Next = node; else list.First = node;
    at->Prev = node;
}

// Takes node out of the list and gives it back to the caller, who owns it from then on.
template <class Record>
std::unique_ptr<RecordNode<Record>> Unlink(RecordList<Record>& list, RecordNode<Record>* node) {
    if (node->Prev) node->Prev->Next = node->Next; else list.First = node->Next;
    if (node->Next) node->Next->Prev = node->Prev;
    node->Next = node->Prev = nullptr;
    return std::unique_ptr<RecordNode<Record>>(node);
}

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
// list held. Every nodelink node gets an Akas block.
// The identity of the file read goes to *read (Exists false when there was none).
template <class Record>
ReadStatus ReadListFile(const std::string& path, RecordList<Record>& list, FileIdentity* read = nullptr);
// The same from the bytes of a list file: Ok, or Damaged with the list empty when they are not a
// whole number of units.
template <class Record>
ReadStatus ListFromBytes(std::string_view bytes, RecordList<Record>& list);

// Replaces the file by the records from first on, in list order, through WriteFileAtomic:
// records whose key field has an empty first word are left out, link bytes are written as held,
// each nodelink is followed by its aka block (210 zero bytes for a node without one). An empty
// list gives a file of 0 bytes. False on failure, the old file then whole.
template <class Record>
bool WriteListFile(const std::string& path, const RecordNode<Record>* first);
template <class Record>
bool WriteListFile(const std::string& path, const RecordNode<Record>* first, SafeWrite& how);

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
