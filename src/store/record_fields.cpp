#include "store/record_fields.h"

#include <algorithm>
#include <cstring>

#include "store/config_file.h"

namespace ruvo::store {

namespace {

// The kind and size of a field, from its type in the record struct.
template <class T>
struct Shape;
template <std::size_t N>
struct Shape<ShortString<N>> {
    static constexpr FieldKind Kind = FieldKind::Text;
    static constexpr std::size_t Capacity = N, Count = 1;
};
template <std::size_t N, std::size_t C>
struct Shape<ShortString<N>[C]> {
    static constexpr FieldKind Kind = FieldKind::Lines;
    static constexpr std::size_t Capacity = N, Count = C;
};
template <std::size_t N, std::size_t C>
struct Shape<Lines<N, C>> : Shape<ShortString<N>[C]> {};
template <>
struct Shape<Int16LE> {
    static constexpr FieldKind Kind = FieldKind::Number;
    static constexpr std::size_t Capacity = 0, Count = 1;
};
template <>
struct Shape<Bool8> {
    static constexpr FieldKind Kind = FieldKind::YesNo;
    static constexpr std::size_t Capacity = 0, Count = 1;
};
template <>
struct Shape<Word16LE> {
    static constexpr FieldKind Kind = FieldKind::Flags;
    static constexpr std::size_t Capacity = 0, Count = 1;
};

template <class T>
constexpr FieldSpec Make(std::string_view name, std::size_t offset, FieldRole role = FieldRole::Plain,
                         std::span<const FlagSwitch> switches = {}, NumberRule numbers = NumberRule::Signed) {
    using S = Shape<T>;
    return FieldSpec{name, S::Kind, role, static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(S::Capacity),
                     static_cast<std::uint16_t>(S::Count), switches, numbers};
}

// The field's name is the member's own name.
#define RUVO_FIELD(Record, Member, ...) Make<decltype(Record::Member)>(#Member, offsetof(Record, Member) __VA_OPT__(, ) __VA_ARGS__)

using enum FieldRole;
using enum NumberRule;
using G = GlobalConfig;

constexpr FieldSpec SettingsFields[] = {
    RUVO_FIELD(G, EchoAliases),
    RUVO_FIELD(G, AnnounceFrom),
    RUVO_FIELD(G, AnnounceFooterFile, ReadFile),
    RUVO_FIELD(G, AnnounceHeaderFile, ReadFile),
    RUVO_FIELD(G, NewAnnounceTags),
    RUVO_FIELD(G, FileAnnounceSubject),
    RUVO_FIELD(G, AnnounceTo),
    RUVO_FIELD(G, BbsAreaDescription),
    RUVO_FIELD(G, NodeDimensions, Plain, {}, Dimensions),
    RUVO_FIELD(G, BbsAreaLocks),
    RUVO_FIELD(G, BbsAreaLevel, Plain, {}, Unsigned),
    RUVO_FIELD(G, CreateBackup),
    RUVO_FIELD(G, ValidateName),
    RUVO_FIELD(G, CheckFreeRiders),
    RUVO_FIELD(G, CompatibleFormat),
    RUVO_FIELD(G, CopyMessages),
    RUVO_FIELD(G, DeletedAreasFile, WrittenFile),
    RUVO_FIELD(G, FakeName),
    RUVO_FIELD(G, FrontDoorLogStyle),
    RUVO_FIELD(G, FrontDoorRescanFile),
    RUVO_FIELD(G, FileAreaCtlTemplate),
    RUVO_FIELD(G, FileAreaCtlExtra),
    RUVO_FIELD(G, UploadPath),
    RUVO_FIELD(G, AlwaysUseIntl),
    RUVO_FIELD(G, EchoGroupFile, ReadFile),
    RUVO_FIELD(G, FileGroupFile, ReadFile),
    RUVO_FIELD(G, GroupEchoAreaLines),
    RUVO_FIELD(G, PauseFile, WrittenFile),
    RUVO_FIELD(G, KillProcessed),
    RUVO_FIELD(G, LanguageFile, ReadFile),
    RUVO_FIELD(G, LogFile, WrittenFile),
    RUVO_FIELD(G, LogLevel, Plain, {}, LogLevel),
    RUVO_FIELD(G, LeaveUnreceived),
    RUVO_FIELD(G, MatchZone),
    RUVO_FIELD(G, MsgAreaCtlTemplate),
    RUVO_FIELD(G, MsgAreaCtlExtra),
    RUVO_FIELD(G, NewEchoAreasPath, AreaDirectory),
    RUVO_FIELD(G, NewFileAreasPath, AreaDirectory),
    RUVO_FIELD(G, DefaultAreaDescription),
    RUVO_FIELD(G, DisableHelp),
    RUVO_FIELD(G, DisablePause),
    RUVO_FIELD(G, DisableQuery),
    RUVO_FIELD(G, DisableRescan),
    RUVO_FIELD(G, NotifyWithList),
    RUVO_FIELD(G, OpenSystemLevel, Plain, {}, Unsigned),
    RUVO_FIELD(G, OpenSystemAttributes, Plain, AttributeSwitches),
    RUVO_FIELD(G, OpenSystemKeys),
    RUVO_FIELD(G, OpenSystem),
    RUVO_FIELD(G, Pointnet, Plain, {}, Unsigned),
    RUVO_FIELD(G, QueueFile, WrittenFile),
    RUVO_FIELD(G, QueryListFile, WrittenFile),
    RUVO_FIELD(G, RescanBatchFile, WrittenFile),
    RUVO_FIELD(G, RescanLineTemplate),
    RUVO_FIELD(G, RespondWithLinked),
    RUVO_FIELD(G, RespondWithList),
    RUVO_FIELD(G, ShortAreaList),
    RUVO_FIELD(G, ShowAreaFeeds),
    RUVO_FIELD(G, ShowProtectedAreas),
    RUVO_FIELD(G, SquishConfigFile, ReadFile),
    RUVO_FIELD(G, SysopAttributes, Plain, AttributeSwitches),
    RUVO_FIELD(G, SysopName),
    RUVO_FIELD(G, FileAliases),
    RUVO_FIELD(G, TickConfigFile, ReadFile),
    RUVO_FIELD(G, SortAreas),
    RUVO_FIELD(G, AreaAnnounceSubject),
    RUVO_FIELD(G, CheckCrc),
    RUVO_FIELD(G, SendFileAttaches),
    RUVO_FIELD(G, IncomingPath),
    RUVO_FIELD(G, HoldPath),
    RUVO_FIELD(G, CreateRadFiles),
    RUVO_FIELD(G, ReplaceFiles),
    RUVO_FIELD(G, UeftsVolumeFile),
    RUVO_FIELD(G, FileStatsFile),
    RUVO_FIELD(G, DisableTic),
    RUVO_FIELD(G, DisableNotLinked),
    RUVO_FIELD(G, FileListFormat),
    RUVO_FIELD(G, EchoAreaTemplate),
    RUVO_FIELD(G, EchoSpecTemplate),
    RUVO_FIELD(G, SecretSystem),
    RUVO_FIELD(G, IgnoreFromList),
    RUVO_FIELD(G, OptimizeConfigFiles),
    RUVO_FIELD(G, FileSpecTemplate),
    RUVO_FIELD(G, DeleteBadMsgs),
    RUVO_FIELD(G, SendAsName),
};

constexpr FieldSpec EchoFeedFields[] = {
    RUVO_FIELD(EchoFeed, Name),
    RUVO_FIELD(EchoFeed, Address, Address),
    RUVO_FIELD(EchoFeed, Password, Password),
    RUVO_FIELD(EchoFeed, Level, Plain, {}, Unsigned),
    RUVO_FIELD(EchoFeed, Locks),
    RUVO_FIELD(EchoFeed, Attributes, Plain, AttributeSwitches),
    RUVO_FIELD(EchoFeed, UseAka, Address),
    RUVO_FIELD(EchoFeed, ForwardLists),
    RUVO_FIELD(EchoFeed, Switches),
    RUVO_FIELD(EchoFeed, CanCreateAreas),
    RUVO_FIELD(EchoFeed, AnnounceCreated),
    RUVO_FIELD(EchoFeed, NewAreaPath, AreaDirectory),
    RUVO_FIELD(EchoFeed, AddNodelinks),
};

constexpr FieldSpec FileFeedFields[] = {
    RUVO_FIELD(FileFeed, Name),
    RUVO_FIELD(FileFeed, Address, Address),
    RUVO_FIELD(FileFeed, Password, Password),
    RUVO_FIELD(FileFeed, Level, Plain, {}, Unsigned),
    RUVO_FIELD(FileFeed, Locks),
    RUVO_FIELD(FileFeed, Attributes, Plain, AttributeSwitches),
    RUVO_FIELD(FileFeed, TicFlags, Plain, FeedTicSwitches),
    RUVO_FIELD(FileFeed, UseAka, Address),
    RUVO_FIELD(FileFeed, ForwardLists),
    RUVO_FIELD(FileFeed, CanCreateAreas),
    RUVO_FIELD(FileFeed, AnnounceCreated),
    RUVO_FIELD(FileFeed, NewAreaPath, AreaDirectory),
    RUVO_FIELD(FileFeed, AddNodelinks),
};

constexpr FieldSpec NodelinkFields[] = {
    RUVO_FIELD(Nodelink, Name),
    RUVO_FIELD(Nodelink, Address, Address),
    RUVO_FIELD(Nodelink, Password, Password),
    RUVO_FIELD(Nodelink, Level, Plain, {}, Unsigned),
    RUVO_FIELD(Nodelink, Keys),
    RUVO_FIELD(Nodelink, Attributes, Plain, AttributeSwitches),
    RUVO_FIELD(Nodelink, ManagementFlags, Plain, ManagementSwitches),
    RUVO_FIELD(Nodelink, TicFlags, Plain, NodelinkTicSwitches),
    RUVO_FIELD(Nodelink, LanguageFile, ReadFile),
    // The aka block stands behind the record in the unit.
    Make<decltype(NodelinkAkas::Akas)>("Akas", offsetof(NodelinkUnit, AkaBlock) + offsetof(NodelinkAkas, Akas), Address),
};

constexpr FieldSpec ProtectedAreaFields[] = {
    RUVO_FIELD(ProtectedArea, Tag),
    RUVO_FIELD(ProtectedArea, FileArea),
    RUVO_FIELD(ProtectedArea, Level, Plain, {}, Unsigned),
    RUVO_FIELD(ProtectedArea, Locks),
};

#undef RUVO_FIELD

}  // namespace

const RecordLayout SettingsLayout{"settings", ConfigFileName, sizeof(GlobalConfig), SettingsFields, -1, 0666};
const RecordLayout EchoFeedLayout{"echofeed", "ECHOFEED.DAT", sizeof(EchoFeed), EchoFeedFields, 1, 0600};
const RecordLayout FileFeedLayout{"filefeed", "FILEFEED.DAT", sizeof(FileFeed), FileFeedFields, 1, 0600};
const RecordLayout NodelinkLayout{"nodelink", "NODELINK.DAT", sizeof(NodelinkUnit), NodelinkFields, 1, 0600};
const RecordLayout ProtectedAreaLayout{"protarea", "PROTAREA.DAT", sizeof(ProtectedArea), ProtectedAreaFields, 0, 0666};

const RecordLayout* const ListLayouts[ListCount] = {&EchoFeedLayout, &FileFeedLayout, &NodelinkLayout,
                                                    &ProtectedAreaLayout};

const FieldSpec* FieldAt(const RecordLayout& layout, std::size_t offset) {
    for (const FieldSpec& field : layout.Fields)
        if (field.Offset == offset) return &field;
    return nullptr;
}

const FieldSpec& AkasSpec() { return NodelinkFields[std::size(NodelinkFields) - 1]; }

namespace {

std::size_t TextAt(const FieldSpec& field, std::size_t line) {
    return field.Offset + line * (static_cast<std::size_t>(field.Capacity) + 1);
}

}  // namespace

std::uint8_t LengthByteOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line) {
    return unit[TextAt(field, line)];
}

std::string_view TextOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line) {
    const std::uint8_t* at = unit + TextAt(field, line);
    return std::string_view(reinterpret_cast<const char*>(at + 1), std::min<std::size_t>(at[0], field.Capacity));
}

std::uint16_t WordOf(const std::uint8_t* unit, const FieldSpec& field) {
    const std::uint8_t* at = unit + field.Offset;
    if (field.Kind == FieldKind::YesNo) return at[0] != 0;
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void SetText(std::uint8_t* unit, const FieldSpec& field, std::size_t line, std::string_view text) {
    std::uint8_t* at = unit + TextAt(field, line);
    const std::size_t n = std::min<std::size_t>(text.size(), field.Capacity);
    if (n) std::memcpy(at + 1, text.data(), n);
    at[0] = static_cast<std::uint8_t>(n);
}

void SetWord(std::uint8_t* unit, const FieldSpec& field, std::uint16_t value) {
    std::uint8_t* at = unit + field.Offset;
    if (field.Kind == FieldKind::YesNo) {
        at[0] = value != 0;
        return;
    }
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void ClearBehindTexts(std::uint8_t* unit, const RecordLayout& layout) {
    for (const FieldSpec& field : layout.Fields) {
        if (field.Kind != FieldKind::Text && field.Kind != FieldKind::Lines) continue;
        for (std::size_t line = 0; line < field.Count; ++line) {
            std::uint8_t* at = unit + TextAt(field, line);
            const std::size_t length = std::min<std::size_t>(at[0], field.Capacity);
            std::memset(at + 1 + length, 0, field.Capacity - length);
        }
    }
}

bool SameValue(const std::uint8_t* a, const std::uint8_t* b, const FieldSpec& field) {
    switch (field.Kind) {
    case FieldKind::Text:
    case FieldKind::Lines:
        for (std::size_t line = 0; line < field.Count; ++line)
            if (TextOf(a, field, line) != TextOf(b, field, line)) return false;
        return true;
    default: return WordOf(a, field) == WordOf(b, field);
    }
}

bool CopyValue(std::uint8_t* to, const std::uint8_t* from, const FieldSpec& field) {
    bool changed = false;
    switch (field.Kind) {
    case FieldKind::Text:
    case FieldKind::Lines:
        for (std::size_t line = 0; line < field.Count; ++line) {
            const std::string_view text = TextOf(from, field, line);
            if (TextOf(to, field, line) == text) continue;
            SetText(to, field, line, text);
            changed = true;
        }
        return changed;
    default:
        if (WordOf(to, field) == WordOf(from, field)) return false;
        SetWord(to, field, WordOf(from, field));
        return true;
    }
}

}  // namespace ruvo::store
