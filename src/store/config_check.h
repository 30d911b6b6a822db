// What the area manager would stumble over in a configuration: one line per problem, in the
// order of the files and of their records and fields, stable enough to compare two runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/config_document.h"

namespace ruvo::store {

// The key of a list record as records are told apart: a feed's or nodelink's address as read (so
// 2:2448/5 and 2:2448/5.0 are one), a protected area's kind and tag in any letter case. False
// when the record has none (an empty tag, an address that is none).
bool RecordKey(const std::uint8_t* unit, const RecordLayout& layout, std::string& key);

// The values of the files that --apply would refuse (an address that is none, a number outside
// its field's rule), in the words and with the names of CheckConfig's lines: what an export of
// these files cannot carry to another directory as it stands.
std::vector<std::string> RefusedValues(const ConfigBytes& files, const FileRead (&read)[1 + ListCount]);

// What a check is told beside the files, and what it tells beside its lines.
struct CheckAside {
    // The configuration as a document leaves it: each problem of a value the document gives
    // starts "Name:LINE: " with the line it came from (a record's table for what concerns the
    // whole record or a field it leaves out).
    const DocumentLines* Lines = nullptr;
    std::string DocumentName;
    // The names of files and directories with a drive letter or a backslash, which name nothing
    // on this host and so were not looked up.
    std::size_t DosPaths = 0;
};

// files: the configuration as it is (or as a document would leave it); read: how each file was
// found (0 RUVO.DAT, 1 + i list i), whose faults are said first. Names of files are taken from
// configDir when relative, each part of a path in any letter case as on a DOS disk. Empty
// fields are not checked, and neither are DOS paths (counted in aside).
std::vector<std::string> CheckConfig(const ConfigBytes& files, const FileRead (&read)[1 + ListCount],
                                     const std::string& configDir, CheckAside* aside = nullptr);

// The same with the list files handed over in parts, so that a big list is checked through a
// buffer of its own rather than read whole: list(i, take) hands take the units of list i, a whole
// number at a time, and says how the file was found (when it is Damaged or Unreadable, what was
// taken of it is dropped and the fault said).
using ListInParts = std::function<FileRead(std::size_t list, const std::function<void(std::string_view)>& take)>;
std::vector<std::string> CheckConfigInParts(const std::optional<std::string>& settings, const FileRead& settingsRead,
                                            const std::string& configDir, const ListInParts& list,
                                            CheckAside* aside = nullptr);

// The path a name stored for the area manager stands for: relative to configDir (which ends in
// "/") unless it starts with "/", each part that does not exist as written taken in the first
// letter case in which it does.
std::string ResolveStoredName(const std::string& configDir, const std::string& name);

}  // namespace ruvo::store
