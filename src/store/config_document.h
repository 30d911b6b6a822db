// The configuration as one TOML document: RUVO.DAT as a [settings] table with a key per field,
// then every record of the four list files as an [[echofeed]], [[filefeed]], [[nodelink]] or
// [[protarea]] table, keys in the order of the record tables (store/record_fields.h). Texts are
// UTF-8 in the document and code page 437 in the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/field_check.h"
#include "store/record_fields.h"

namespace ruvo::store {

// The configuration files as bytes. Settings: RUVO.DAT's first 6428 bytes, when there is one.
// Lists: each list file's whole units, in the order of ListLayouts (empty for a missing file).
struct ConfigBytes {
    std::optional<std::string> Settings;
    std::string Lists[ListCount];
};

// The lines of a document its values come from, for the problems a check of it names. Each
// block is 1 + the fields of its record: the line of the record's table (0 for [settings], whose
// fields left out keep the values of RUVO.DAT), then the line of each field's key (0: not given).
struct DocumentLines {
    std::vector<std::uint32_t> Settings;
    std::vector<std::uint32_t> Lists[ListCount];  // a block per record of each list given
};

// What a document gives. A key of [settings] replaces that field; a list given replaces the whole
// list file; what is left out stays as it is.
struct ConfigDocument {
    // The keys of [settings] over an all-zero record, and which fields they were.
    std::optional<std::string> Settings;
    std::vector<bool> SettingsGiven;
    // Each list given: its records, every field not named in a record's table zero or empty.
    std::optional<std::string> Lists[ListCount];
    DocumentLines Lines;
};

// The first line of every document.
std::string DocumentHeading();

// The document of the configuration: depends only on the bytes, so the same files give the same
// text. A missing RUVO.DAT leaves out [settings]; an empty list is written as "name = []".
std::string WriteConfigDocument(const ConfigBytes& files);

// Reads a document; fileName is what the error lines start with. On any fault the result is
// false and errors holds one line per fault, "FILE:LINE: key: what is wrong", in the order of
// the lines. A document of twice pieceSize or more is read in pieces of about that size on
// threads side by side (the tests make them small), with the same result.
constexpr std::size_t DocumentPieceSize = 1 << 20;
bool ReadConfigDocument(std::string_view text, std::string_view fileName, ConfigDocument& doc,
                        std::vector<std::string>& errors, std::size_t pieceSize = DocumentPieceSize);

// The files as they are with the document applied: a key given replaces that field of RUVO.DAT
// (a missing one starts from ApplyDefaults of configDir, with zeros behind its texts), a list
// given replaces the whole list.
// A record of a new list that has the key of a record of the old one (the first not taken yet)
// starts from that record's bytes, so that the reserved bytes the area manager may keep there
// stay; other new records have zeros there. changed[0] is RUVO.DAT, changed[1 + i] list i: true
// where some field value differs (or a RUVO.DAT is made).
struct MergedConfig {
    ConfigBytes Files;
    bool Changed[1 + ListCount] = {};
};
// settingsMissing: there is no RUVO.DAT at all (not one that could not be read): one is made from
// the defaults even when the document gives no settings.
MergedConfig MergeDocument(ConfigBytes old, ConfigDocument doc, const std::string& configDir,
                           bool settingsMissing = false);

// Makes bytes size bytes long (zeros), as one block of memory; a large one in large pages
// where the system has them.
void SizeLargeBuffer(std::string& bytes, std::size_t size);

// Reads fd to its end into bytes; false with errno set on a read error.
bool ReadWhole(int fd, std::string& bytes);
// Reads at most size bytes (fewer at the end of the file).
bool ReadUpTo(int fd, std::string& bytes, std::size_t size);

// One of the configuration files read from disk: which is 0 for RUVO.DAT, 1 + i for list i.
enum class FileState : std::uint8_t {
    Ok,
    Missing,     // no such file in any letter case
    Damaged,     // RUVO.DAT shorter than its record, a list file that is not whole records
    Unreadable,  // there, but not a regular file or not readable (Error says why)
};
struct FileRead {
    std::size_t Which = 0;
    std::string Name;  // its own name, in the letter case found on disk
    FileState State = FileState::Missing;
    int Error = 0;
    std::uint64_t Size = 0;
};
FileRead ReadConfigFile(const std::string& configDir, std::size_t which, ConfigBytes& into);
// The same for a list file (which 1 to ListCount) read a part at a time through a buffer of a
// few megabytes, each part a whole number of units handed to take: a check of a list of
// hundreds of megabytes never holds it whole.
FileRead ReadConfigFileInParts(const std::string& configDir, std::size_t which,
                               const std::function<void(std::string_view)>& take);
// The line that says what is wrong with a file that is Damaged or Unreadable.
std::string FileFault(const FileRead& file);

// A text of code page 437 bytes in UTF-8 as the screen shows it (byte 0 as U+0000, so that
// every byte comes back; escaped for a TOML string), and back: false when a character of utf8 is
// not in code page 437, that character in missing (and its text in *missingText).
std::string Cp437ToDocument(std::string_view bytes);
bool DocumentToCp437(std::string_view utf8, std::string& bytes, char32_t& missing, std::string_view* missingText = nullptr);

}  // namespace ruvo::store
