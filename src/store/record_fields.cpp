/*
 * Turns the members of the record structs into tables of names, offsets, kinds and sizes, and
 * reads, writes, compares and clears the bytes of a unit through those tables. The tables are
 * built at compile time: a member's type picks a Shape, Make joins it with the offset, and chained
 * calls add caption, letters and menu. A RecordLayout then ties a table to its file and unit size.
 * The value functions take the start of a whole unit and a FieldSpec, find the bytes from Offset
 * and keep no state, so unit and field must belong to the same layout.
 */
#include "store/record_fields.h"

#include <algorithm>
#include <cstring>

#include "runtime/field_codec.h"
#include "store/config_file.h"

namespace ruvo::store {

namespace {

// The kind and size of a field, from its type in the record struct.
template <class T>
struct Shape;
// Shape has no general body, so a member of a type not specialised here stops the build instead of
// getting a wrong kind. N counts the characters a text can hold and leaves out its length byte:
// ShortString<20> gives Capacity 20, and TextAt steps over it with 21 bytes.
template <std::size_t N>
struct Shape<ShortString<N>> {
    static constexpr FieldKind Kind = FieldKind::Text;
    static constexpr std::size_t Capacity = N, Count = 1;
};
// An array of texts is one field, not C fields: ShortString<60>[10] gives Kind Lines, Capacity 60
// and Count 10.
template <std::size_t N, std::size_t C>
struct Shape<ShortString<N>[C]> {
    static constexpr FieldKind Kind = FieldKind::Lines;
    static constexpr std::size_t Capacity = N, Count = C;
};
// Inherits the constants of the plain array, so both spellings of a block are treated alike. This
// needs Lines<N, C> to keep its texts back to back from its first byte, since TextAt finds them by
// arithmetic alone.
template <std::size_t N, std::size_t C>
struct Shape<Lines<N, C>> : Shape<ShortString<N>[C]> {};
// The type does not settle how the 16 bits are read: unsigned levels are Number fields as well,
// and the NumberRule given to Make tells them apart. Capacity is 0 because only texts have one.
template <>
struct Shape<Int16LE> {
    static constexpr FieldKind Kind = FieldKind::Number;
    static constexpr std::size_t Capacity = 0, Count = 1;
};
// A kind of its own because the value is one byte, not two: WordOf and SetWord test for YesNo to
// choose the access of the right width.
template <>
struct Shape<Bool8> {
    static constexpr FieldKind Kind = FieldKind::YesNo;
    static constexpr std::size_t Capacity = 0, Count = 1;
};
// Goes through the same word access as Int16LE; the distinct type is what makes the field Flags,
// with switches naming its bits, rather than Number.
template <>
struct Shape<Word16LE> {
    static constexpr FieldKind Kind = FieldKind::Flags;
    static constexpr std::size_t Capacity = 0, Count = 1;
};

// T comes from decltype in RUVO_FIELD, so kind and sizes follow the struct when it changes. The
// trailing arguments are positional: a field that needs just a number rule still passes Plain and
// {} before it, as Pointnet does. Caption, help, letters and menu stay empty here; Shown, Expands
// and In each return a copy with them filled in.
template <class T>
constexpr FieldSpec Make(std::string_view name, std::size_t offset, FieldRole role = FieldRole::Plain,
                         std::span<const FlagSwitch> switches = {}, NumberRule numbers = NumberRule::Signed) {
    using S = Shape<T>;
    // The sizes are narrowed to the widths FieldSpec stores, so Capacity and Count have to stay
    // within 65535. A span holds just a pointer and a length, so the switch tables must outlive
    // the specs.
    return FieldSpec{name, S::Kind, role, static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(S::Capacity),
                     static_cast<std::uint16_t>(S::Count), switches, numbers};
}

// The field's name is the member's own name.
#define RUVO_FIELD(Record, Member, ...) Make<decltype(Record::Member)>(#Member, offsetof(Record, Member) __VA_OPT__(, ) __VA_ARGS__)

using enum FieldRole;
using enum NumberRule;
using G = GlobalConfig;

// Renaming a member in GlobalConfig also renames the field. Unsigned is given where values above
// 32767 are allowed: under the default rule the bits FFFF would read as -1, not 65535. Expands
// replaces whatever role Make was given with Template. In a caption the blank after \xC3 or \xC0
// also ends the escape, which would otherwise take in hex digits that follow, such as the A of
// "Area".
constexpr FieldSpec SettingsFields[] = {
    RUVO_FIELD(G, EchoAliases).Shown("Alias", "Alias(es) for echo requests").In(EchomailMenu),
    RUVO_FIELD(G, AnnounceFrom).Shown("From", "Name that announcement messages are from").In(AnnounceMenu),
    RUVO_FIELD(G, AnnounceFooterFile, ReadFile).Shown("Footer file", "Footer file to appear at the end of announcement messages").In(AnnounceMenu),
    RUVO_FIELD(G, AnnounceHeaderFile, ReadFile).Shown("Header file", "Header file to appear at the top of announcement messages").In(AnnounceMenu),
    RUVO_FIELD(G, NewAnnounceTags).Shown("New announce tags", "Announce for created areas").In(AnnounceMenu),
    RUVO_FIELD(G, FileAnnounceSubject).Shown("Subject (file)", "Subject line for file announcement messages").In(AnnounceMenu),
    RUVO_FIELD(G, AnnounceTo).Shown("To", "Name that announcement messages are addressed to").In(AnnounceMenu),
    RUVO_FIELD(G, BbsAreaDescription).Shown("\xC3 Description", "Description for areas listed in AREAS.BBS").In(GeneralMenu),
    RUVO_FIELD(G, NodeDimensions, Plain, {}, Dimensions).Shown("\xC0 Node dimensions", "How many dimensions to write (0=smart, 2=n/n, 3=z:n/n, 4=z:n/n.p)").In(GeneralMenu),
    RUVO_FIELD(G, BbsAreaLocks).Shown("\xC3 Locks", "Locks assigned to areas listed in AREAS.BBS").In(GeneralMenu),
    RUVO_FIELD(G, BbsAreaLevel, Plain, {}, Unsigned).Shown("AREAS.BBS Level", "Access level for areas listed in AREAS.BBS").In(GeneralMenu),
    RUVO_FIELD(G, CreateBackup).Shown("Create backup", "Save configuration file before rewriting").In(GeneralMenu),
    RUVO_FIELD(G, ValidateName).Shown("Validate name", "Ensure `From' name is valid").In(SecurityMenu),
    RUVO_FIELD(G, CheckFreeRiders).Shown("Check for free-riders", "Drop areas carried by free-loaders only").In(SecurityMenu),
    RUVO_FIELD(G, CompatibleFormat).Shown("Compatible format", "Create backwards-compatible formatted messages").In(MessageMenu),
    RUVO_FIELD(G, CopyMessages).Shown("Create copies of messages", "Create copies of generated message").In(MessageMenu),
    RUVO_FIELD(G, DeletedAreasFile, WrittenFile).Shown("Delete", "Where Ruvo stores dropped and deleted area tags").In(FilenamesMenu),
    RUVO_FIELD(G, FakeName).Shown("Fake name", "Send messages from this name").In(MessageMenu),
    RUVO_FIELD(G, FrontDoorLogStyle).Shown("FD style", "Use FrontDoor logging style; `No' for Squish style").In(LogMenu),
    RUVO_FIELD(G, FrontDoorRescanFile).Shown("FD rescan", "FrontDoor rescan file").In(FilenamesMenu),
    RUVO_FIELD(G, FileAreaCtlTemplate).Expands("Ttgl#").Shown("\xC3 Area", "Template for area name (%T=tag, %t=short tag, %g=group, %l=level, %#=number)").In(FileAreaCtlGroup),
    RUVO_FIELD(G, FileAreaCtlExtra).Shown("\xC3 Extra...", "Lines added to each new file area's entry in FILEAREA.CTL").In(FileAreaCtlGroup),
    RUVO_FIELD(G, UploadPath).Shown("\xC0 Upload", "Path for uploads (blank=download directory)").In(FileAreaCtlGroup),
    RUVO_FIELD(G, AlwaysUseIntl).Shown("Always use INTL line", "Put an INTL line in every message Ruvo sends, within a zone too").In(MessageMenu),
    RUVO_FIELD(G, EchoGroupFile, ReadFile).Shown("Group file", "Echomail group specifications").In(EchomailMenu),
    RUVO_FIELD(G, FileGroupFile, ReadFile).Shown("Group file", "File group specifications").In(FileAreaMenu),
    RUVO_FIELD(G, GroupEchoAreaLines).Shown("Group EchoArea lines", "Group together EchoArea lines in SQUISH.CFG").In(GeneralMenu),
    RUVO_FIELD(G, PauseFile, WrittenFile).Shown("Pause", "Where Ruvo stores nodelinks' paused areas").In(FilenamesMenu),
    RUVO_FIELD(G, KillProcessed).Shown("Kill processed", "Delete request message processed by Ruvo").In(MessageMenu),
    RUVO_FIELD(G, LanguageFile, ReadFile).Shown("Language", "Default language file").In(FilenamesMenu),
    RUVO_FIELD(G, LogFile, WrittenFile).Shown("File", "Where to log Ruvo's progress").In(LogMenu),
    RUVO_FIELD(G, LogLevel, Plain, {}, LogLevel).Shown("Level", "How much information to log (1=minimal, 6=maximum)").In(LogMenu),
    RUVO_FIELD(G, LeaveUnreceived).Shown("Leave unreceived", "Leave processed messages as unreceived").In(MessageMenu),
    RUVO_FIELD(G, MatchZone).Shown("Match zone", "Use first zone matching address").In(GeneralMenu),
    RUVO_FIELD(G, MsgAreaCtlTemplate).Expands("Ttgl#").Shown("\xC3 Area", "Template for area name (%T=tag, %t=short tag, %g=group, %l=level, %#=number)").In(MsgAreaCtlGroup),
    RUVO_FIELD(G, MsgAreaCtlExtra).Shown("\xC0 Extra...", "Lines added to each new echomail area's entry in MSGAREA.CTL").In(MsgAreaCtlGroup),
    RUVO_FIELD(G, NewEchoAreasPath, AreaDirectory).Shown("New areas path", "Where to create new echomail areas").In(EchomailMenu),
    RUVO_FIELD(G, NewFileAreasPath, AreaDirectory).Shown("New areas path", "Where to create new file areas").In(FileAreaMenu),
    RUVO_FIELD(G, DefaultAreaDescription).Shown("Default area description", "Description for areas without one").In(MessageMenu),
    RUVO_FIELD(G, DisableHelp).Shown("\xC3 Help", "Disallow use of %HELP token and -H switch").In(SecurityMenu),
    RUVO_FIELD(G, DisablePause).Shown("\xC3 Pause", "Disallow use of %PAUSE and %RESUME tokens").In(SecurityMenu),
    RUVO_FIELD(G, DisableQuery).Shown("Disable query", "Disallow use of %QUERY token and -Q switch").In(SecurityMenu),
    RUVO_FIELD(G, DisableRescan).Shown("\xC0 Rescan", "Disallow use of %RESCAN token and -R switch").In(SecurityMenu),
    RUVO_FIELD(G, NotifyWithList).Shown("Notify with list", "Send a list of areas available when notifying").In(MessageMenu),
    RUVO_FIELD(G, OpenSystemLevel, Plain, {}, Unsigned).Shown("\xC3 Level", "Access level for open system requests").In(SecurityMenu),
    RUVO_FIELD(G, OpenSystemAttributes, Plain, AttributeSwitches).Shown("\xC0 Msg.attributes...", "Message attributes to open system requests").In(SecurityMenu),
    RUVO_FIELD(G, OpenSystemKeys).Shown("\xC3 Keys", "Open request keys for accessing locked areas").In(SecurityMenu),
    RUVO_FIELD(G, OpenSystem).Shown("Open system", "Accept requests from any address").In(SecurityMenu),
    RUVO_FIELD(G, Pointnet, Plain, {}, Unsigned).Shown("Pointnet", "The net number this system's points use as their net (0 to 65535)").In(GeneralMenu),
    RUVO_FIELD(G, QueueFile, WrittenFile).Shown("Queue", "Where Ruvo stores forward requests").In(FilenamesMenu),
    RUVO_FIELD(G, QueryListFile, WrittenFile).Shown("Query (list) file", "Substitute `available areas' list file").In(MessageMenu),
    RUVO_FIELD(G, RescanBatchFile, WrittenFile).Shown("Echo rescan", "Name of rescan batch file to create").In(FilenamesMenu),
    RUVO_FIELD(G, RescanLineTemplate).Expands("ta").Shown("Echo rescan", "Template for each line in rescan file (%t=tag, %a=node address)").In(TemplateMenu),
    RUVO_FIELD(G, RespondWithLinked).Shown("Respond with linked", "Include a list of linked areas with replies").In(MessageMenu),
    RUVO_FIELD(G, RespondWithList).Shown("\xC0 With list", "Include a list of available areas with replies").In(MessageMenu),
    RUVO_FIELD(G, ShortAreaList).Shown("Short area list", "List area tags without descriptions").In(MessageMenu),
    RUVO_FIELD(G, ShowAreaFeeds).Shown("Show area feeds", "Show feeds for areas").In(MessageMenu),
    RUVO_FIELD(G, ShowProtectedAreas).Shown("Show protected areas", "Show areas regardless of access when listed in a query message").In(SecurityMenu),
    RUVO_FIELD(G, SquishConfigFile, ReadFile).Shown("Squish", "Squish configuration file").In(FilenamesMenu),
    RUVO_FIELD(G, SysopAttributes, Plain, AttributeSwitches).Shown("\xC0 Msg attributes...", "Attributes on messages to you").In(GeneralMenu),
    RUVO_FIELD(G, SysopName).Shown("Sysop", "Your name").In(GeneralMenu),
    RUVO_FIELD(G, FileAliases).Shown("Alias", "Alias(es) for file requests").In(FileAreaMenu),
    RUVO_FIELD(G, TickConfigFile, ReadFile).Shown("Tick", "Tick configuration file").In(FilenamesMenu),
    RUVO_FIELD(G, SortAreas).Shown("Sort areas", "Sort area tags").In(MessageMenu),
    RUVO_FIELD(G, AreaAnnounceSubject).Shown("Subject (area)", "Subject line for area announcement messages").In(AnnounceMenu),
    RUVO_FIELD(G, CheckCrc).Shown("Check CRC", "Check CRC on incoming files").In(FilesMenu),
    RUVO_FIELD(G, SendFileAttaches).Shown("Fido (f'att)", "Send files as file attachments; `No' for FLO files").In(FilesMenu),
    RUVO_FIELD(G, IncomingPath).Shown("Incoming path", "Path for incoming files").In(FilesMenu),
    RUVO_FIELD(G, HoldPath).Shown("Hold path", "Hold directory for TIC files").In(FilesMenu),
    RUVO_FIELD(G, CreateRadFiles).Shown("Create RAD files", "Create RAD files for announcing hatched files").In(FilesMenu),
    RUVO_FIELD(G, ReplaceFiles).Shown("Replace", "Delete existing file in favour of incoming file").In(FilesMenu),
    RUVO_FIELD(G, UeftsVolumeFile).Shown("UEFTS", "UEFTS volume file").In(FilenamesMenu),
    RUVO_FIELD(G, FileStatsFile).Shown("File stats", "Where Ruvo stores traffic statistics for file areas").In(FilenamesMenu),
    RUVO_FIELD(G, DisableTic).Shown("\xC3 Tic", "Disallow use of %TIC token").In(SecurityMenu),
    RUVO_FIELD(G, DisableNotLinked).Shown("\xC3 Not linked", "Disallow use of %NOTLINKED token and -N switch").In(SecurityMenu),
    RUVO_FIELD(G, FileListFormat).Expands("fdpsacm").Shown("File list", "List file format (%f=file,%d=desc,%p=path,%s=size,%a=area,%c=CRC,%m=date)").In(TemplateMenu),
    RUVO_FIELD(G, EchoAreaTemplate).Expands("tpsn").Shown("EchoArea", "Format for EchoArea lines (%t=tag, %p=path, %s=switches, %n=nodes)").In(TemplateMenu),
    RUVO_FIELD(G, EchoSpecTemplate).Expands("tald").Shown("EchoSpec", "Format for ;EchoSpec lines (%t=tag, %a=access level, %l=locks, %d=description)").In(TemplateMenu),
    RUVO_FIELD(G, SecretSystem).Shown("Secret system", "Ignore requests from unconfigured nodes").In(SecurityMenu),
    RUVO_FIELD(G, IgnoreFromList).Shown("Ignore msgs from...", "Ignore requests from certain names").In(SecurityMenu),
    RUVO_FIELD(G, OptimizeConfigFiles).Shown("Optimize config files", "Optimize configuration files when writing").In(GeneralMenu),
    RUVO_FIELD(G, FileSpecTemplate).Expands("tald").Shown("FileSpec", "Format for ;FileSpec lines (%t=tag, %a=access level, %l=locks, %d=description)").In(TemplateMenu),
    RUVO_FIELD(G, DeleteBadMsgs).Shown("Delete bad msgs", "Delete bad msgs if area is in delete file").In(GeneralMenu),
    RUVO_FIELD(G, SendAsName).Shown("Send as", "Send file attaches from this name").In(FilesMenu),
};

// Position matters: EchoFeedLayout names its key by index, and 1 is Address, so a row inserted
// before it needs KeyField changed too. The rows have no In, as the menu belongs to the whole list
// and is held in the layout; their own Menu stays nullptr.
constexpr FieldSpec EchoFeedFields[] = {
    RUVO_FIELD(EchoFeed, Name).Shown("Name", "Name of this echomail feed's echomail area manager"),
    RUVO_FIELD(EchoFeed, Address, Address).Shown("Address", "Node address of this echomail feed"),
    RUVO_FIELD(EchoFeed, Password, Password).Shown("Password", "Your password for this echomail feed's system"),
    RUVO_FIELD(EchoFeed, Level, Plain, {}, Unsigned).Shown("Level", "Access level for areas created from this echomail feed"),
    RUVO_FIELD(EchoFeed, Locks).Shown("Locks", "Locks assigned to areas created from this echomail feed"),
    RUVO_FIELD(EchoFeed, Attributes, Plain, AttributeSwitches).Shown("Msg.attributes...", "Message attributes for messages to this echomail feed"),
    RUVO_FIELD(EchoFeed, UseAka, Address).Shown("Use Aka", "Originating address when sending messages to this echomail feed"),
    RUVO_FIELD(EchoFeed, ForwardLists).Shown("Forward list...", "List of echomail areas available to you on this echomail feed's system"),
    RUVO_FIELD(EchoFeed, Switches).Shown("Switches", "Squish echo area switches for new areas; `-a'=add areas to AREAS.BBS"),
    RUVO_FIELD(EchoFeed, CanCreateAreas).Shown("Can create areas", "Allow this echomail feed to create new echomail areas"),
    RUVO_FIELD(EchoFeed, AnnounceCreated).Shown("Announce created", "Announce created areas in these echomail areas"),
    RUVO_FIELD(EchoFeed, NewAreaPath, AreaDirectory).Shown("New area path", "Create areas from this echomail feed in this directory"),
    RUVO_FIELD(EchoFeed, AddNodelinks).Shown("\xC0 Nodelinks", "Add these nodelinks to new areas created by this echomail feed"),
};

// The two flag words use different switch tables, and swapping the tables would still compile but
// put captions on the wrong bits. Address has to stay at index 1, as FileFeedLayout expects.
constexpr FieldSpec FileFeedFields[] = {
    RUVO_FIELD(FileFeed, Name).Shown("Name", "Name of this file feed's file area manager"),
    RUVO_FIELD(FileFeed, Address, Address).Shown("Address", "Node address of this file feed"),
    RUVO_FIELD(FileFeed, Password, Password).Shown("Password", "Your password for this file feed's system"),
    RUVO_FIELD(FileFeed, Level, Plain, {}, Unsigned).Shown("Level", "Access level for areas created by this file feed"),
    RUVO_FIELD(FileFeed, Locks).Shown("Locks", "Locks assigned to areas created by this file feed"),
    RUVO_FIELD(FileFeed, Attributes, Plain, AttributeSwitches).Shown("Msg.attributes...", "Message attributes for messages to this file feed"),
    RUVO_FIELD(FileFeed, TicFlags, Plain, FeedTicSwitches).Shown("Tic flags...", "Flags to add to this feed's entry in TIC.CFG"),
    RUVO_FIELD(FileFeed, UseAka, Address).Shown("Use Aka", "Originating address when sending messages to this file feed"),
    RUVO_FIELD(FileFeed, ForwardLists).Shown("Forward list...", "List of file areas available to you on this file feed's system"),
    RUVO_FIELD(FileFeed, CanCreateAreas).Shown("Can create areas", "Allow this file feed to create new file areas"),
    RUVO_FIELD(FileFeed, AnnounceCreated).Shown("Announce created", "Announce created areas in these echomail areas"),
    RUVO_FIELD(FileFeed, NewAreaPath, AreaDirectory).Shown("New area path", "Create new areas from this file feed in this directory"),
    RUVO_FIELD(FileFeed, AddNodelinks).Shown("\xC0 Nodelinks", "Add these nodelinks to new areas created by this file feed"),
};

// Offsets count from the start of a NodelinkUnit. The record comes first in it, so the offsets
// from RUVO_FIELD fit unchanged; Akas adds the block's place in the unit to the member's place in
// the block, and so needs a buffer of the full 4460 bytes, not a bare Nodelink. Akas must stay the
// last row, because AkasSpec takes the last one, and Address must stay at index 1 for KeyField.
constexpr FieldSpec NodelinkFields[] = {
    RUVO_FIELD(Nodelink, Name).Shown("Name", "Sysop's name of this nodelink"),
    RUVO_FIELD(Nodelink, Address, Address).Shown("Address", "Node address of this nodelink"),
    RUVO_FIELD(Nodelink, Password, Password).Shown("Password", "Password for this nodelink"),
    RUVO_FIELD(Nodelink, Level, Plain, {}, Unsigned).Shown("Level", "Access level for this nodelink"),
    RUVO_FIELD(Nodelink, Keys).Shown("Keys", "This nodelink's keys for accessing locked areas"),
    RUVO_FIELD(Nodelink, Attributes, Plain, AttributeSwitches).Shown("Msg.attributes...", "Message attributes for messages to this nodelink"),
    RUVO_FIELD(Nodelink, ManagementFlags, Plain, ManagementSwitches).Shown("Management flags...", "Management options"),
    RUVO_FIELD(Nodelink, TicFlags, Plain, NodelinkTicSwitches).Shown("Tic flags...", "Flags for nodelinks' entry in TIC.CFG"),
    RUVO_FIELD(Nodelink, LanguageFile, ReadFile).Shown("Language file", "Language file to use when sending messages to this nodelink"),
    // The aka block stands behind the record in the unit.
    Make<decltype(NodelinkAkas::Akas)>("Akas", offsetof(NodelinkUnit, AkaBlock) + offsetof(NodelinkAkas, Akas), AddressList)
        .Shown("Akas...", "Akas of this nodelink"),
};

// The key here is the tag, so it is row 0 that must keep its place, not row 1 as in the other
// lists.
constexpr FieldSpec ProtectedAreaFields[] = {
    RUVO_FIELD(ProtectedArea, Tag, AreaTag).Shown("Tag", "Tag for this protected area"),
    RUVO_FIELD(ProtectedArea, FileArea).Shown("FileArea", "Is the area a file area; `No' for an echomail area"),
    RUVO_FIELD(ProtectedArea, Level, Plain, {}, Unsigned).Shown("Level", "Access level for this protected area"),
    RUVO_FIELD(ProtectedArea, Locks).Shown("Locks", "Locks assigned to this protected area"),
};

#undef RUVO_FIELD

}  // namespace

// There is no key field, so the -1 has to be ruled out before KeyField is used as an index into
// Fields. Menu stays nullptr because the rows of SettingsFields name their own menus.
const RecordLayout SettingsLayout{"settings", ConfigFileName, sizeof(GlobalConfig), SettingsFields, -1, 0666};
// File name and mode repeat what ListFileTraits in store/list_file.h says (HoldsPasswords gives
// 0600), so a change there has to be made here as well. The umask can only take bits away, so a
// file made with this mode starts without any for group or others.
const RecordLayout EchoFeedLayout{"echofeed", "ECHOFEED.DAT", sizeof(EchoFeed), EchoFeedFields, 1, 0600, &EchoFeedsMenu, "echomail feed"};
const RecordLayout FileFeedLayout{"filefeed", "FILEFEED.DAT", sizeof(FileFeed), FileFeedFields, 1, 0600, &FileFeedsMenu, "file feed"};
// The unit is the record plus its aka block. With sizeof(Nodelink) here, a walk by UnitSize would
// take the aka block for the start of the next record, and the Akas row would lie outside the
// unit.
const RecordLayout NodelinkLayout{"nodelink", "NODELINK.DAT", sizeof(NodelinkUnit), NodelinkFields, 1, 0600, &NodelinksMenu, "nodelink"};
// No row of this record is a password, hence 0666, in line with HoldsPasswords being false for the
// file in its traits.
const RecordLayout ProtectedAreaLayout{"protarea", "PROTAREA.DAT", sizeof(ProtectedArea), ProtectedAreaFields, 0, 0666, &ProtectedAreasMenu, "protected area"};

// The order is that of ConfigFileNames from index 1 on: entry 2 here is NODELINK.DAT, which is
// ConfigFileNames[3]. Reordering the entries would break that match.
const RecordLayout* const ListLayouts[ListCount] = {&EchoFeedLayout, &FileFeedLayout, &NodelinkLayout,
                                                    &ProtectedAreaLayout};

// SpecOf passes the distance from record to member, and just the first byte of a field matches.
// For a block at offset 100 with Capacity 20, a reference to the block or to its first text gives
// 100 and finds the Lines field; one to the second text gives 121 and finds nothing.
const FieldSpec* FieldAt(const RecordLayout& layout, std::size_t offset) {
    for (const FieldSpec& field : layout.Fields)
        if (field.Offset == offset) return &field;
    // Reached for an offset inside a field or for a member that has no row, so callers have to
    // test the result before using it.
    return nullptr;
}

// A bare Nodelink ends before the akas, so SpecOf has no member of it to find them by; the row is
// taken by position instead. The reference is into a constant table and stays valid for the whole
// run.
const FieldSpec& AkasSpec() { return NodelinkFields[std::size(NodelinkFields) - 1]; }

namespace {

std::size_t TextAt(const FieldSpec& field, std::size_t line) {
    return field.Offset + line * (static_cast<std::size_t>(field.Capacity) + 1);
}

}  // namespace

// Returns the byte as stored: with Capacity 20, a byte of 200 comes back as 200, while TextOf
// gives 20 characters. It has a meaning for Text and Lines alone; in the other kinds the first
// byte is part of the value.
std::uint8_t LengthByteOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line) {
    return unit[TextAt(field, line)];
}

// The result is a string_view and owns no characters, so use it, or copy it, before the unit is
// changed or freed.
std::string_view TextOf(const std::uint8_t* unit, const FieldSpec& field, std::size_t line) {
    return runtime::TextView(unit + TextAt(field, line), field.Capacity);
}

// A Number comes back as its bare 16 bits whatever its NumberRule: a stored -1 is returned as
// 65535, and a caller that wants the sign has to convert it. Not for Text or Lines, where the
// bytes at Offset are a length and a character.
std::uint16_t WordOf(const std::uint8_t* unit, const FieldSpec& field) {
    const std::uint8_t* at = unit + field.Offset;
    // Loading a word from a yes/no field would mix the byte behind it into the value.
    return field.Kind == FieldKind::YesNo ? runtime::LoadYesNo(at) : runtime::LoadWord(at);
}

// Because old characters can remain behind a shorter text, comparing raw bytes of two units is no
// test of equal values; SameValue is.
void SetText(std::uint8_t* unit, const FieldSpec& field, std::size_t line, std::string_view text) {
    runtime::StoreText(unit + TextAt(field, line), field.Capacity, text);
}

// Takes the same 16 bits that WordOf returns, so a value read from one unit can be stored in
// another without regard to sign. No range is checked here: a LogLevel of 9 would be stored as
// given.
void SetWord(std::uint8_t* unit, const FieldSpec& field, std::uint16_t value) {
    std::uint8_t* at = unit + field.Offset;
    // A yes/no value is reduced to true or false first, so 1 and 2 are stored alike, and one byte
    // is written so that the next field stays untouched.
    if (field.Kind == FieldKind::YesNo) runtime::StoreYesNo(at, value != 0); else runtime::StoreWord(at, value);
}

// Walks the layout's table, so for a nodelink it also reaches the akas behind the record and needs
// the whole unit. The length bytes and the texts themselves are left alone.
void ClearBehindTexts(std::uint8_t* unit, const RecordLayout& layout) {
    for (const FieldSpec& field : layout.Fields) {
        // In the other kinds the first byte is no length, and clearing behind it would wipe the
        // fields that follow.
        if (field.Kind != FieldKind::Text && field.Kind != FieldKind::Lines) continue;
        for (std::size_t line = 0; line < field.Count; ++line) {
            std::uint8_t* at = unit + TextAt(field, line);
            // Without the limit, a length byte of 200 in a text of Capacity 20 would make the
            // subtraction below wrap round to a huge count for memset. With it the length is 20
            // and nothing is cleared.
            const std::size_t length = std::min<std::size_t>(at[0], field.Capacity);
            // The 1 steps over the length byte. With Capacity 20 and length 5, the 15 bytes from
            // at + 6 are zeroed, which ends exactly at the last byte of this text.
            std::memset(at + 1 + length, 0, field.Capacity - length);
        }
    }
}

// Compares values as they read, not bytes: leftovers behind a text do not count, and yes/no bytes
// of 1 and 2 are equal. Texts are compared exactly, so a difference in letter case is a
// difference.
bool SameValue(const std::uint8_t* a, const std::uint8_t* b, const FieldSpec& field) {
    switch (field.Kind) {
    case FieldKind::Text:
    case FieldKind::Lines:
        // A Text has Count 1, so the loop serves both kinds, and a block is the same only if its
        // lines agree one by one in the same places.
        for (std::size_t line = 0; line < field.Count; ++line)
            if (TextOf(a, field, line) != TextOf(b, field, line)) return false;
        return true;
    // Number, YesNo and Flags end up here. A new kind that is not a 16-bit value would too, unless
    // it gets a case of its own in this function and in CopyValue.
    default: return WordOf(a, field) == WordOf(b, field);
    }
}

// Uses the same field for both sides, so both units must have the same layout. Afterwards
// SameValue holds for the field, though the bytes may still differ.
bool CopyValue(std::uint8_t* to, const std::uint8_t* from, const FieldSpec& field) {
    bool changed = false;
    switch (field.Kind) {
    case FieldKind::Text:
    case FieldKind::Lines:
        // Goes on after the first difference, unlike SameValue, since later lines may need copying
        // as well.
        for (std::size_t line = 0; line < field.Count; ++line) {
            const std::string_view text = TextOf(from, field, line);
            // Skipping an equal line keeps its bytes as they were, including a length byte above
            // the capacity that reads as the same text.
            if (TextOf(to, field, line) == text) continue;
            SetText(to, field, line, text);
            changed = true;
        }
        return changed;
    default:
        // The test is on the value read, so for a yes/no field a 2 in one unit and a 1 in the
        // other count as no change.
        if (WordOf(to, field) == WordOf(from, field)) return false;
        // Stores the value, not the raw byte: a yes/no byte of 2 in from reads as 1, and to
        // receives an ordinary Yes.
        SetWord(to, field, WordOf(from, field));
        return true;
    }
}

}  // namespace ruvo::store
