/*
 * Checks a configuration's settings and its lists of fixed-size records field by field and gives
 * one text line per problem. CheckConfigInParts does the work; CheckConfig wraps it for lists
 * already held whole in memory. For each unit a RecordCheck walks the fields of its layout, first
 * for refused values, then for names that must exist on disk, and RecordKey then finds list
 * records that repeat an earlier one. All records of a run share one cache of disk lookups, one
 * vector of lines and one CheckAside. RefusedValues is a narrower pass over the same units that
 * never looks at the disk.
 */
#include "store/config_check.h"

#include <cerrno>

#include "runtime/file_io.h"

#include <functional>
#include <map>
#include <unordered_map>
#include <sys/stat.h>

#include "runtime/codepage.h"
#include "runtime/nodelist.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/field_check.h"
#include "store/config_lock.h"

namespace ruvo::store {

namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }


// What the names stored in the records stand for on this host, each looked up once per run: a
// list of fifty thousand nodelinks names one language file fifty thousand times.
class NameLookups {
public:
    explicit NameLookups(const std::string& configDir) : configDir_(configDir) {}

    struct Found {
        std::string Path;
        bool Exists = false, Directory = false;
    };
    // The reference stays good while later names are added, since an unordered_map does not move
    // its elements when it grows. A name that was not found is kept too, so it costs one stat per
    // run like any other.
    const Found& Of(const std::string& stored) {
        auto [at, fresh] = found_.try_emplace(stored);
        if (fresh) {
            at->second.Path = ResolveStoredName(configDir_, stored);
            struct stat st;
            // Any failure of stat counts as not existing, a directory that may not be searched
            // included. Links are followed, so a link to a directory is a directory here.
            at->second.Exists = ::stat(at->second.Path.c_str(), &st) == 0;
            at->second.Directory = at->second.Exists && S_ISDIR(st.st_mode);
        }
        return at->second;
    }

private:
    // Held by reference: the string given to the constructor must outlive this object.
    const std::string& configDir_;
    std::unordered_map<std::string, Found> found_;
};

// The problems of one record (or of RUVO.DAT), each line after prefix.
struct RecordCheck {
    NameLookups& Names;
    std::vector<std::string>& Lines;
    CheckAside& Aside;
    // Given at the start for RUVO.DAT, left empty for a list record, whose heading Say then builds
    // from File, Number and Key. Once built it serves all further lines of that record, so one
    // RecordCheck must not be used for two records.
    std::string Prefix;
    // A list record's name, made when its first line is said: most records have none to say.
    std::string_view File{}, Key{};
    std::size_t Number = 0;
    // The record's block of the document's lines (DocumentLines), when a document gave it.
    const std::uint32_t* DocumentLines = nullptr;
    std::size_t Field = 0;  // 1 + the index of the field looked at; 0 for the whole record

    void Say(const std::string& what) {
        if (Prefix.empty()) {
            Prefix = std::string(File) + " record " + std::to_string(Number);
            if (!Key.empty()) Prefix += " (" + runtime::Cp437ToUtf8(Key) + ")";
            Prefix += ": ";
        }
        std::uint32_t line = 0;
        if (DocumentLines) line = Field && DocumentLines[Field] ? DocumentLines[Field] : DocumentLines[0];
        if (line) Lines.push_back(Aside.DocumentName + ":" + std::to_string(line) + ": " + Prefix + what);
        else Lines.push_back(Prefix + what);
    }

    // What the one field check refuses: a length byte past the field, an address that is none,
    // a number outside its rule.
    void Refused(const std::uint8_t* unit, const FieldSpec& field) {
        for (const std::string& line : RefusedStored(unit, field)) Say(line);
    }

    // Goes through each text of the field, so that a field of several names gets a line for each
    // bad one. Every other role returns before any text is read.
    void Role(const std::uint8_t* unit, const FieldSpec& field) {
        // Only a password and the names of files and directories are looked at here.
        const FieldRole role = field.Role;
        if (role != FieldRole::Password && role != FieldRole::ReadFile && role != FieldRole::WrittenFile &&
            role != FieldRole::AreaDirectory)
            return;
        for (std::size_t line = 0; line < field.Count; ++line) {
            const std::string_view text = TextOf(unit, field, line);
            if (role == FieldRole::Password) {
                // Judged by its first word, so a password of blanks alone counts as empty too.
                if (runtime::FirstWord(text).empty()) Say(LineName(field, line) + " is empty");
                continue;
            }
            if (text.empty()) continue;
            if (runtime::IsDosPath(text)) {
                ++Aside.DosPaths;  // names nothing here: whether it exists is the DOS host's to say
                continue;
            }
            const std::string name = LineName(field, line);
            // Names are stored in code page 437 and looked up in UTF-8. The converted text is also
            // the key of the cache.
            const std::string stored = runtime::Cp437ToUtf8(text);
            switch (field.Role) {
            case FieldRole::ReadFile: {
                const NameLookups::Found& file = Names.Of(stored);
                if (!file.Exists)
                    Say(name + ": " + file.Path + " does not exist");
                else if (file.Directory)
                    Say(name + ": " + file.Path + " is a directory, not a file");
                break;
            }
            case FieldRole::WrittenFile: {
                if (stored.find('/') == std::string::npos) break;  // in the configuration directory itself
                // Only the directory is looked up, as the file itself may not have been written
                // yet.
                const NameLookups::Found& dir = Names.Of(runtime::DirectoryOf(stored));
                if (!dir.Directory) Say(name + ": no directory " + dir.Path + " for " + stored);
                break;
            }
            case FieldRole::AreaDirectory: {
                const NameLookups::Found& dir = Names.Of(stored);
                // Directory is false both for a path that does not exist and for one that is a
                // file, so one test covers the two.
                if (!dir.Directory) Say(name + ": no directory " + dir.Path);
                break;
            }
            default: break;
            }
        }
    }

    void Fields(const std::uint8_t* unit, const RecordLayout& layout) {
        for (const FieldSpec& field : layout.Fields) {
            // The index comes from the field's place in the layout's contiguous storage, so the
            // loop must go by reference: a copy of the field would have an address outside it.
            Field = 1 + static_cast<std::size_t>(&field - layout.Fields.data());
            Refused(unit, field);
            Role(unit, field);
        }
        // What is said after the loop, such as a duplicate key, concerns the whole record and must
        // take the line of its table, not that of the last field.
        Field = 0;
    }
};

}  // namespace

// key is written only when true is returned; on false it keeps what it held.
bool RecordKey(const std::uint8_t* unit, const RecordLayout& layout, std::string& key) {
    const FieldSpec& field = layout.Fields[static_cast<std::size_t>(layout.KeyField)];
    const std::string_view text = TextOf(unit, field);
    // The layout is told by its address, not its contents, so callers must pass the shared
    // ProtectedAreaLayout itself and not a copy.
    if (&layout == &ProtectedAreaLayout) {
        const std::string tag = runtime::UpperCase(runtime::FirstWord(text));
        if (tag.empty()) return false;
        // The letter in front keeps the two kinds apart: a tag GAMES gives "F GAMES" for a file
        // area and "E GAMES" otherwise, and these are no duplicates of each other.
        key = (unit[offsetof(ProtectedArea, FileArea)] ? "F " : "E ") + tag;
        return true;
    }
    runtime::NodeAddress address;
    if (!IsNetworkAddress(text) || !runtime::ParseAddress(runtime::FirstWord(text), address)) return false;
    // Built from the parsed numbers, so different spellings of one address meet in one key:
    // 2:2448/5 becomes "2:2448/5.0".
    key = std::to_string(address.Zone) + ":" + std::to_string(address.Net) + "/" + std::to_string(address.Node) + "." +
          std::to_string(address.Point);
    return true;
}

std::string ResolveStoredName(const std::string& configDir, const std::string& name) {
    std::string path = name.starts_with('/') ? std::string("/") : configDir;
    std::size_t at = 0;
    // Takes the name one part at a time, because each part can be matched only in the directory
    // reached so far. Empty parts are dropped: "/a//b/" starts from "/" and takes "a", then "b",
    // with no slash left at the end.
    while (at < name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        if (path.back() != '/') path.push_back('/');
        path = ConfigPath(path, part);
    }
    return path;
}

namespace {

// Each unit of the files with the name its lines start with: "RUVO.DAT: ", "NODELINK.DAT record
// 2 (2:2448/5): ". Damaged files have no units.
template <class Each>
void ForEachUnit(const ConfigBytes& files, const FileRead (&read)[1 + ListCount], Each each) {
    if (files.Settings) each(read[0].Name + ": ", Bytes(*files.Settings), SettingsLayout);
    for (std::size_t i = 0; i < ListCount; ++i) {
        const FileRead& file = read[1 + i];
        if (file.State == FileState::Damaged || file.State == FileState::Unreadable) continue;
        const RecordLayout& layout = *ListLayouts[i];
        const FieldSpec& keyField = layout.Fields[static_cast<std::size_t>(layout.KeyField)];
        const std::string& list = files.Lists[i];
        // Bytes at the end that do not fill a whole unit are passed over. Records are numbered
        // from 1, as in the lines of CheckConfigInParts.
        for (std::size_t at = 0, number = 1; at + layout.UnitSize <= list.size(); at += layout.UnitSize, ++number) {
            const std::uint8_t* unit = Bytes(list) + at;
            const std::string_view key = TextOf(unit, keyField);
            std::string prefix = file.Name + " record " + std::to_string(number);
            if (!key.empty()) prefix += " (" + runtime::Cp437ToUtf8(key) + ")";
            each(prefix + ": ", unit, layout);
        }
    }
}

}  // namespace

std::vector<std::string> RefusedValues(const ConfigBytes& files, const FileRead (&read)[1 + ListCount]) {
    std::vector<std::string> lines;
    ForEachUnit(files, read, [&lines](const std::string& prefix, const std::uint8_t* unit, const RecordLayout& layout) {
        for (const FieldSpec& field : layout.Fields) {
            // A number has one value to judge. Of the other fields only those that hold addresses
            // go on, each of their texts judged alone.
            if (field.Kind == FieldKind::Number) {
                if (const std::string why = RefusedNumber(field, NumberOf(unit, field)); !why.empty())
                    lines.push_back(prefix + std::string(field.Name) + ": " + why);
                continue;
            }
            if (!HoldsAddresses(field.Role)) continue;  // a text's length is cut as it is read
            for (std::size_t line = 0; line < field.Count; ++line)
                if (const std::string why = RefusedText(field, TextOf(unit, field, line)); !why.empty())
                    lines.push_back(prefix + LineName(field, line) + ": " + why);
        }
    });
    return lines;
}

std::vector<std::string> CheckConfig(const ConfigBytes& files, const FileRead (&read)[1 + ListCount],
                                     const std::string& configDir, CheckAside* aside) {
    return CheckConfigInParts(files.Settings, read[0], configDir,
                              [&files, &read](std::size_t i, const std::function<void(std::string_view)>& take) {
                                  // The list is handed over in a single part, and not at all when
                                  // the file could not be read properly; the state returned then
                                  // makes the caller say the fault.
                                  const FileState state = read[1 + i].State;
                                  if (state != FileState::Damaged && state != FileState::Unreadable) take(files.Lists[i]);
                                  return read[1 + i];
                              },
                              aside);
}

std::vector<std::string> CheckConfigInParts(const std::optional<std::string>& settings, const FileRead& settingsRead,
                                            const std::string& configDir, const ListInParts& list, CheckAside* aside) {
    // Stands in when the caller gives no aside, so that the code below can count and look for
    // document lines without testing for null. Its count is dropped on return.
    CheckAside none;
    CheckAside& told = aside ? *aside : none;
    const DocumentLines* from = told.Lines;
    // Names are shown from the root, whatever directory the run started in.
    const std::string base = ShownConfigDir(configDir);
    NameLookups names(base);
    std::vector<std::string> lines;
    // A missing file is a problem only when no settings came from elsewhere, as from a document
    // that would create it. A missing list file is not reported.
    if (settingsRead.State == FileState::Missing && !settings) lines.push_back(settingsRead.Name + ": " + runtime::WhereAndWhy(base + settingsRead.Name, ENOENT));
    else if (settingsRead.State == FileState::Damaged || settingsRead.State == FileState::Unreadable)
        lines.push_back(FileFault(settingsRead));
    if (settings) {
        RecordCheck check{names, lines, told, settingsRead.Name + ": "};
        // A block of any other size does not match the layout and is left unused; the problems are
        // then said without document lines.
        if (from && from->Settings.size() == 1 + SettingsLayout.Fields.size()) check.DocumentLines = from->Settings.data();
        check.Fields(Bytes(*settings), SettingsLayout);
    }
    for (std::size_t i = 0; i < ListCount; ++i) {
        const RecordLayout& layout = *ListLayouts[i];
        const FieldSpec& keyField = layout.Fields[static_cast<std::size_t>(layout.KeyField)];
        // Marks to return to: whether a list is damaged is known only after its parts have been
        // checked and their problems added.
        const std::size_t before = lines.size(), dosPathsBefore = told.DosPaths;
        // This map and the number below live outside the callback, so numbering and the search for
        // duplicates run on from one part of the list to the next.
        std::unordered_map<std::string, std::size_t> seen;
        std::size_t number = 0;
        const std::string path = ConfigPath(configDir, layout.FileName);
        const std::string name = runtime::BaseNameOf(path);  // as the file is found on disk
        const std::size_t block = 1 + layout.Fields.size();
        const std::vector<std::uint32_t>* documentLines = from && !from->Lists[i].empty() ? &from->Lists[i] : nullptr;
        const FileRead file = list(i, [&](std::string_view part) {
            for (std::size_t at = 0; at + layout.UnitSize <= part.size(); at += layout.UnitSize) {
                ++number;
                const std::uint8_t* unit = reinterpret_cast<const std::uint8_t*>(part.data()) + at;
                // The check only views the file name and the key inside part, so it must not
                // outlive this turn of the loop.
                RecordCheck check{names, lines, told, {}, name, TextOf(unit, keyField), number};
                // Record n takes the n-th block: with 5 slots a block, record 3 needs 15 slots and
                // starts at slot 10. A record past the end of the vector is checked without lines.
                if (documentLines && number * block <= documentLines->size())
                    check.DocumentLines = documentLines->data() + (number - 1) * block;
                check.Fields(unit, layout);
                std::string duplicate;
                // Records without a key are not compared, so two empty tags are not called the
                // same.
                if (!RecordKey(unit, layout, duplicate)) continue;
                // try_emplace keeps the first number seen. When records 2, 5 and 9 share a key,
                // both 5 and 9 name record 2.
                auto [first, made] = seen.try_emplace(duplicate, number);
                if (!made) check.Say("the same " + std::string(&layout == &ProtectedAreaLayout ? "tag" : "address") +
                                     " as record " + std::to_string(first->second));
            }
        });
        if (file.State == FileState::Damaged || file.State == FileState::Unreadable) {
            lines.resize(before);  // what was read of it is no file to judge, nor are its names
            told.DosPaths = dosPathsBefore;
            lines.push_back(FileFault(file));
        }
    }
    return lines;
}

}  // namespace ruvo::store
