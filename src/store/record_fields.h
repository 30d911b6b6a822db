// Every field of RUVO.DAT and of the four list records by its name, as one table per record: the
// text form of the configuration (store/config_document.h) and its checks (store/config_check.h)
// walk these tables, so a field's name, place and kind are written down once, taken from the
// record structs themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/fields.h"
#include "store/flags.h"
#include "store/global_config.h"
#include "store/records.h"

namespace ruvo::store {

enum class FieldKind : std::uint8_t {
    Text,    // ShortString(Capacity)
    Number,  // int16
    YesNo,   // bool8
    Flags,   // a 16-bit flag word; Switches name its bits
    Lines,   // Count texts of Capacity back to back (the ten-line blocks, forward lists, akas)
};

// What a field means to the checks.
enum class FieldRole : std::uint8_t {
    Plain,
    Address,        // a network address (empty allowed)
    AddressList,    // lines that are each a network address (empty allowed): a nodelink's akas
    AreaTag,        // the tag of an echomail or file area
    Password,       // left empty, anyone may pose as the system
    ReadFile,       // a file the area manager reads: it must exist
    WrittenFile,    // a file the area manager writes: its directory must exist
    AreaDirectory,  // where the area manager makes new areas: it must exist
    Template,       // a text the area manager expands: its % letters are those of Letters
};

// Whether the field's text, or each of its lines, is to be a network address.
constexpr bool HoldsAddresses(FieldRole role) { return role == FieldRole::Address || role == FieldRole::AddressList; }

// How a number field reads its 16 bits, and which values it may hold.
enum class NumberRule : std::uint8_t {
    Signed,      // -32768 to 32767
    Unsigned,    // 0 to 65535: Pointnet and the access levels
    Dimensions,  // 0, 2, 3 or 4: how many dimensions the area manager writes addresses in
    LogLevel,    // 1 to 6
};

// A menu of the settings editor by the captions of the rows that lead to it from the main menu
// ("Global > General"), or of a heading that groups rows, with the help line of the row that opens
// it (code page 437). The editor's
// rows and window titles and the document's comments all take them from here, so the document
// names each field where the screen shows it.
struct MenuPlace {
    std::string_view Path;
    std::string_view Help{};
    // The caption of the row that opens it, and its window's title: the last step of the path.
    constexpr std::string_view Title() const {
        const std::size_t at = Path.rfind(" > ");
        return at == std::string_view::npos ? Path : Path.substr(at + 3);
    }
};

inline constexpr MenuPlace GlobalMenu{"Global", "The system's names and addresses, Ruvo's own files, templates and log"};
inline constexpr MenuPlace GeneralMenu{"Global > General", "General operational parameters"};
inline constexpr MenuPlace FilenamesMenu{"Global > Filenames", "Filenames and paths for Ruvo files"};
inline constexpr MenuPlace TemplateMenu{"Global > Template", "Template lines"};
inline constexpr MenuPlace LogMenu{"Global > Log", "Log file definition"};
inline constexpr MenuPlace AreasMenu{"Areas", "How echomail and file areas are requested, created and listed"};
inline constexpr MenuPlace EchomailMenu{"Areas > Echomail", "Echomail areas: their aliases file, where new ones go, their groups"};
inline constexpr MenuPlace FileAreaMenu{"Areas > File", "File areas: their aliases file, where new ones go, their groups"};
inline constexpr MenuPlace MessageMenu{"Message", "The messages Ruvo writes and how it treats the requests it reads"};
inline constexpr MenuPlace FilesMenu{"Files", "How incoming and outgoing files are handled"};
inline constexpr MenuPlace AnnounceMenu{"Announce", "The messages that announce new areas and new files"};
inline constexpr MenuPlace GenerateMenu{"Generate", "The MSGAREA.CTL and FILEAREA.CTL entries Ruvo writes for new areas"};
// The rows under a heading of the Generate menu (the heading's caption and help line).
inline constexpr MenuPlace MsgAreaCtlGroup{"Generate > MSGAREA.CTL", "The entry Ruvo writes in MSGAREA.CTL for each new echomail area"};
inline constexpr MenuPlace FileAreaCtlGroup{"Generate > FILEAREA.CTL", "The entry Ruvo writes in FILEAREA.CTL for each new file area"};
inline constexpr MenuPlace ManagerMenu{"Manager", "Echomail and file feeds, nodelinks and protected areas"};
inline constexpr MenuPlace EchoFeedsMenu{"Manager > Echo feeds", "Define your uplinks for echomail areas"};
inline constexpr MenuPlace FileFeedsMenu{"Manager > File feeds", "Define your uplinks for your file areas"};
inline constexpr MenuPlace NodelinksMenu{"Manager > Nodelinks", "Define your downlinks"};
inline constexpr MenuPlace SecurityMenu{"Manager > Security", "Security for nodes and areas"};
inline constexpr MenuPlace ProtectedAreasMenu{"Manager > Security > Protected areas...", "Protect forward-requestable areas"};

struct FieldSpec {
    std::string_view Name;
    FieldKind Kind;
    FieldRole Role;
    std::uint32_t Offset;    // in the unit
    std::uint16_t Capacity;  // Text and Lines: the characters of one text
    std::uint16_t Count;     // Lines: how many texts; 1 otherwise
    std::span<const FlagSwitch> Switches;  // Flags: the captions, in the order the dialog shows them
    NumberRule Numbers = NumberRule::Signed;  // Number: its reading and range
    // Its row as the screens show it (code page 437; a caption may begin with the tree branch
    // of its menu): the forms, and the settings report that prints them, take both from here.
    std::string_view Caption{}, Help{};
    std::string_view Letters{};  // Template: the letters that may follow a "%"
    const MenuPlace* Menu = nullptr;  // a field of RUVO.DAT: the menu that shows its row

    constexpr FieldSpec Expands(std::string_view letters) const {
        FieldSpec expands = *this;
        expands.Role = FieldRole::Template;
        expands.Letters = letters;
        return expands;
    }
    constexpr FieldSpec Shown(std::string_view caption, std::string_view help) const {
        FieldSpec shown = *this;
        shown.Caption = caption;
        shown.Help = help;
        return shown;
    }
    constexpr FieldSpec In(const MenuPlace& menu) const {
        FieldSpec in = *this;
        in.Menu = &menu;
        return in;
    }
};

// A NODELINK.DAT unit: the record and its aka block, as the file holds them.
struct NodelinkUnit {
    Nodelink Rec;
    NodelinkAkas AkaBlock;
};
static_assert(sizeof(NodelinkUnit) == 4460);

struct RecordLayout {
    std::string_view TableName;  // its name in the text form: "settings", "echofeed", ...
    std::string_view FileName;   // RUVO.DAT, ECHOFEED.DAT, ...
    std::size_t UnitSize;
    std::span<const FieldSpec> Fields;  // in the order of the record
    int KeyField;                       // the index of the key field of a list record; -1 for RUVO.DAT
    mode_t NewFileMode;                 // of a new file, before the umask
    const MenuPlace* Menu = nullptr;    // a list: where the editor opens it
    std::string_view Record{};          // a list: what one of its records is ("nodelink")
};

extern const RecordLayout SettingsLayout;
extern const RecordLayout EchoFeedLayout;
extern const RecordLayout FileFeedLayout;
extern const RecordLayout NodelinkLayout;
extern const RecordLayout ProtectedAreaLayout;

constexpr std::size_t ListCount = 4;
// The four lists in the order of their files.
extern const RecordLayout* const ListLayouts[ListCount];

// The field that starts at offset of the layout's unit; nullptr when none does.
const FieldSpec* FieldAt(const RecordLayout& layout, std::size_t offset);

// The layout of a record type, and the description of one of its members, found by its place:
// the forms take a field's rules from here rather than knowing them.
template <class Record>
const RecordLayout& LayoutOf();
template <>
inline const RecordLayout& LayoutOf<GlobalConfig>() { return SettingsLayout; }
template <>
inline const RecordLayout& LayoutOf<EchoFeed>() { return EchoFeedLayout; }
template <>
inline const RecordLayout& LayoutOf<FileFeed>() { return FileFeedLayout; }
template <>
inline const RecordLayout& LayoutOf<Nodelink>() { return NodelinkLayout; }  // at the start of its unit
template <>
inline const RecordLayout& LayoutOf<ProtectedArea>() { return ProtectedAreaLayout; }
template <class Record, class Member>
const FieldSpec* SpecOf(const Record& record, const Member& member) {
    return FieldAt(LayoutOf<Record>(), static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(&member) -
                                                                reinterpret_cast<const std::uint8_t*>(&record)));
}
// The akas of a nodelink, which stand in the block behind its record.
const FieldSpec& AkasSpec();

// The values of one field of a unit, as read: a text's length byte above its capacity reads as
// the capacity, a yes/no byte other than 0 as Yes.
std::string_view TextOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line = 0);
std::uint16_t WordOf(const std::uint8_t* unit, const FieldSpec& field);  // Number, YesNo (0 or 1), Flags
// The raw length byte of a text (for the check of lengths above the capacity).
std::uint8_t LengthByteOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line = 0);

// Stores a value; a text is cut to the capacity and the bytes behind it are left as they were.
void SetText(std::uint8_t* unit, const FieldSpec& field, std::size_t line, std::string_view text);
void SetWord(std::uint8_t* unit, const FieldSpec& field, std::uint16_t value);

// Zeros behind the length of every text of a new unit, so that it holds nothing but its values.
void ClearBehindTexts(std::uint8_t* unit, const RecordLayout& layout);

// True when the field holds the same value in both units.
bool SameValue(const std::uint8_t* a, const std::uint8_t* b, const FieldSpec& field);
// Gives to's field the value of from's, unless it holds it already (so that a byte with the same
// meaning, such as a yes/no byte of 2, stays as it was). True when something changed.
bool CopyValue(std::uint8_t* to, const std::uint8_t* from, const FieldSpec& field);

}  // namespace ruvo::store
