// RUVO.DAT: one GlobalConfig record of 6428 bytes, nothing before it and nothing after it.
#pragma once

#include <cstddef>

#include "store/fields.h"

namespace ruvo::store {

// The record is the file's image, so the order and capacity of the fields are the file format.
// Every field type has alignment 1, and each offset is the sum of the sizes before it:
// ShortString<N> takes N + 1 bytes, a number 2, a yes/no 1, Lines<24, 10> 250. EchoAliases takes
// 41 bytes, so AnnounceFrom starts at 41; that takes 36, so AnnounceFooterFile starts at 77.
// Widening or moving one field shifts those behind it and makes existing files read wrongly.
struct GlobalConfig {                            // offset
    // One text holds several names parted by blanks; the default "AREAFIX AREAMGR ECHOMGR" uses 23
    // of the 40 characters.
    ShortString<40> EchoAliases;                 //    0
    ShortString<35> AnnounceFrom;                //   41
    ShortString<40> AnnounceFooterFile;          //   77
    ShortString<40> AnnounceHeaderFile;          //  118
    ShortString<40> NewAnnounceTags;             //  159
    ShortString<40> FileAnnounceSubject;         //  200
    ShortString<35> AnnounceTo;                  //  241
    ShortString<40> BbsAreaDescription;          //  277
    // Stored low byte first: the default 2 is the bytes 02 00 at 318 and 319.
    Int16LE         NodeDimensions;              //  318
    // 26 characters and the length byte make 27 bytes, so the number behind it starts at the odd
    // offset 347. Int16LE is made of bytes and may stand there; a plain 16-bit integer would be
    // moved to 348 by padding.
    ShortString<26> BbsAreaLocks;                //  320
    Int16LE         BbsAreaLevel;                //  347
    Bool8           CreateBackup;                //  349
    Bool8           ValidateName;                //  350
    Bool8           CheckFreeRiders;             //  351
    Bool8           CompatibleFormat;            //  352
    Bool8           CopyMessages;                //  353
    // With the configuration directory /srv/ruvo/ the default is /srv/ruvo/RUVO.DEL, 18
    // characters.
    ShortString<40> DeletedAreasFile;            //  354
    ShortString<35> FakeName;                    //  395
    Bool8           FrontDoorLogStyle;           //  431
    ShortString<40> FrontDoorRescanFile;         //  432
    ShortString<40> FileAreaCtlTemplate;         //  473
    // Ten texts, each with its own length byte: line i (from 0) starts at 514 + 25 * i, so the
    // last one takes 739 to 763. ApplyDefaults leaves all ten empty.
    Lines<24, 10>   FileAreaCtlExtra;            //  514
    ShortString<40> UploadPath;                  //  764
    Bool8           AlwaysUseIntl;               //  805
    ShortString<40> EchoGroupFile;               //  806
    ShortString<40> FileGroupFile;               //  847
    Bool8           GroupEchoAreaLines;          //  888
    ShortString<40> PauseFile;                   //  889
    Bool8           KillProcessed;               //  930
    ShortString<40> LanguageFile;                //  931
    ShortString<40> LogFile;                     //  972
    // Starts as 6; like the other numbers it has to be read through Get, since its two bytes lie
    // at an odd offset.
    Int16LE         LogLevel;                    // 1013
    Bool8           LeaveUnreceived;             // 1015
    Bool8           MatchZone;                   // 1016
    ShortString<40> MsgAreaCtlTemplate;          // 1017
    Lines<24, 10>   MsgAreaCtlExtra;             // 1058
    ShortString<40> NewEchoAreasPath;            // 1308
    // Raw bytes without a length byte, to be carried along unchanged when a record is read and
    // written back; only ApplyDefaults clears them. The number in the name is the offset.
    Reserved<250>   Reserved1349;                // 1349
    ShortString<40> NewFileAreasPath;            // 1599
    Reserved<250>   Reserved1640;                // 1640
    ShortString<40> DefaultAreaDescription;      // 1890
    Bool8           DisableHelp;                 // 1931
    Bool8           DisablePause;                // 1932
    Bool8           DisableQuery;                // 1933
    Bool8           DisableRescan;               // 1934
    Bool8           NotifyWithList;              // 1935
    Int16LE         OpenSystemLevel;             // 1936
    // Uses the bits of AttributeLetters. The default 0x0101 is L (0x0100) plus 0x0001, which has
    // no letter; passed through LoadSwitches and StoreSwitches with AttributeBits it comes back as
    // 0x0100.
    Word16LE        OpenSystemAttributes;        // 1938  attribute word
    ShortString<26> OpenSystemKeys;              // 1940
    Bool8           OpenSystem;                  // 1967
    Int16LE         Pointnet;                    // 1968
    ShortString<40> QueueFile;                   // 1970
    ShortString<40> QueryListFile;               // 2011
    // Keeps the shape of a text, 31 bytes with its length byte, which puts the next field at 2083.
    ShortString<30> Reserved2052;                // 2052  reserved: no row edits it, kept as read
    ShortString<40> RescanBatchFile;             // 2083
    // ApplyDefaults stores the % marks as plain text, and they count towards the 40 characters
    // like any others.
    ShortString<40> RescanLineTemplate;          // 2124
    Bool8           RespondWithLinked;           // 2165
    Bool8           RespondWithList;             // 2166
    Bool8           ShortAreaList;               // 2167
    Bool8           ShowAreaFeeds;               // 2168
    Bool8           ShowProtectedAreas;          // 2169
    ShortString<40> SquishConfigFile;            // 2170
    // Same bits and same default as OpenSystemAttributes, but a separate word: changing one leaves
    // the other alone.
    Word16LE        SysopAttributes;             // 2211  attribute word
    ShortString<35> SysopName;                   // 2213
    ShortString<40> FileAliases;                 // 2249
    ShortString<40> TickConfigFile;              // 2290
    // One of the four switches that ApplyDefaults turns on, with CheckCrc, SendFileAttaches and
    // CreateRadFiles; the other yes/no fields start as No from the cleared record.
    Bool8           SortAreas;                   // 2331
    ShortString<40> AreaAnnounceSubject;         // 2332
    Bool8           CheckCrc;                    // 2373
    Bool8           SendFileAttaches;            // 2374
    ShortString<40> IncomingPath;                // 2375
    ShortString<40> HoldPath;                    // 2416
    Bool8           CreateRadFiles;              // 2457
    Bool8           ReplaceFiles;                // 2458
    ShortString<40> UeftsVolumeFile;             // 2459
    ShortString<40> FileStatsFile;               // 2500
    Bool8           DisableTic;                  // 2541
    Bool8           DisableNotLinked;            // 2542
    ShortString<40> FileListFormat;              // 2543
    ShortString<40> EchoAreaTemplate;            // 2584
    ShortString<40> EchoSpecTemplate;            // 2625
    Bool8           SecretSystem;                // 2666
    // Same layout as the two Extra lists: 10 * 25 bytes from 2667, so the next field starts at
    // 2917. Unused lines are empty texts, not missing ones.
    Lines<24, 10>   IgnoreFromList;              // 2667
    Bool8           OptimizeConfigFiles;         // 2917
    // The one template that ApplyDefaults leaves empty.
    ShortString<40> FileSpecTemplate;            // 2918
    Bool8           DeleteBadMsgs;               // 2959
    ShortString<40> SendAsName;                  // 2960
    // Fills the record up to its fixed size: 3001 + 3427 = 6428. A field cut from the front of
    // this range moves no earlier one: a 41-byte text at 3001 would leave Reserved<3386> from
    // 3042. In a record that began with ApplyDefaults and was not changed there, such a text reads
    // as empty, since its length byte is 0.
    Reserved<3427>  Reserved3001;                // 3001 .. 6427
};

// Written out instead of taken from sizeof, so that the assertion below holds the struct to the
// file's size and not to itself.
constexpr std::size_t GlobalConfigSize = 6428;

// The total alone would not notice two fields that changed places, as the sum stays the same; the
// offsets below catch that. A change of layout thus stops the build instead of shifting data in
// users' files.
static_assert(sizeof(GlobalConfig) == GlobalConfigSize);
static_assert(offsetof(GlobalConfig, EchoAliases) == 0);
static_assert(offsetof(GlobalConfig, AnnounceFrom) == 41);
static_assert(offsetof(GlobalConfig, AnnounceFooterFile) == 77);
static_assert(offsetof(GlobalConfig, AnnounceHeaderFile) == 118);
static_assert(offsetof(GlobalConfig, NewAnnounceTags) == 159);
static_assert(offsetof(GlobalConfig, FileAnnounceSubject) == 200);
static_assert(offsetof(GlobalConfig, AnnounceTo) == 241);
static_assert(offsetof(GlobalConfig, BbsAreaDescription) == 277);
static_assert(offsetof(GlobalConfig, NodeDimensions) == 318);
static_assert(offsetof(GlobalConfig, BbsAreaLocks) == 320);
// 320 + 27: this offset would fail first if a number type gained an alignment of 2.
static_assert(offsetof(GlobalConfig, BbsAreaLevel) == 347);
static_assert(offsetof(GlobalConfig, CreateBackup) == 349);
static_assert(offsetof(GlobalConfig, ValidateName) == 350);
static_assert(offsetof(GlobalConfig, CheckFreeRiders) == 351);
static_assert(offsetof(GlobalConfig, CompatibleFormat) == 352);
static_assert(offsetof(GlobalConfig, CopyMessages) == 353);
static_assert(offsetof(GlobalConfig, DeletedAreasFile) == 354);
static_assert(offsetof(GlobalConfig, FakeName) == 395);
// 395 + 36: FakeName holds 35 characters, not 40. Mixing up the two capacities moves what follows
// by 5 bytes.
static_assert(offsetof(GlobalConfig, FrontDoorLogStyle) == 431);
static_assert(offsetof(GlobalConfig, FrontDoorRescanFile) == 432);
static_assert(offsetof(GlobalConfig, FileAreaCtlTemplate) == 473);
static_assert(offsetof(GlobalConfig, FileAreaCtlExtra) == 514);
// 514 + 250, the ten lines of FileAreaCtlExtra.
static_assert(offsetof(GlobalConfig, UploadPath) == 764);
static_assert(offsetof(GlobalConfig, AlwaysUseIntl) == 805);
static_assert(offsetof(GlobalConfig, EchoGroupFile) == 806);
static_assert(offsetof(GlobalConfig, FileGroupFile) == 847);
static_assert(offsetof(GlobalConfig, GroupEchoAreaLines) == 888);
static_assert(offsetof(GlobalConfig, PauseFile) == 889);
static_assert(offsetof(GlobalConfig, KillProcessed) == 930);
static_assert(offsetof(GlobalConfig, LanguageFile) == 931);
static_assert(offsetof(GlobalConfig, LogFile) == 972);
static_assert(offsetof(GlobalConfig, LogLevel) == 1013);
static_assert(offsetof(GlobalConfig, LeaveUnreceived) == 1015);
static_assert(offsetof(GlobalConfig, MatchZone) == 1016);
static_assert(offsetof(GlobalConfig, MsgAreaCtlTemplate) == 1017);
static_assert(offsetof(GlobalConfig, MsgAreaCtlExtra) == 1058);
static_assert(offsetof(GlobalConfig, NewEchoAreasPath) == 1308);
static_assert(offsetof(GlobalConfig, Reserved1349) == 1349);
// 1349 + 250: this also proves the length of the reserved range before it, which has no check of
// its own.
static_assert(offsetof(GlobalConfig, NewFileAreasPath) == 1599);
static_assert(offsetof(GlobalConfig, Reserved1640) == 1640);
static_assert(offsetof(GlobalConfig, DefaultAreaDescription) == 1890);
static_assert(offsetof(GlobalConfig, DisableHelp) == 1931);
static_assert(offsetof(GlobalConfig, DisablePause) == 1932);
static_assert(offsetof(GlobalConfig, DisableQuery) == 1933);
static_assert(offsetof(GlobalConfig, DisableRescan) == 1934);
static_assert(offsetof(GlobalConfig, NotifyWithList) == 1935);
static_assert(offsetof(GlobalConfig, OpenSystemLevel) == 1936);
static_assert(offsetof(GlobalConfig, OpenSystemAttributes) == 1938);
static_assert(offsetof(GlobalConfig, OpenSystemKeys) == 1940);
static_assert(offsetof(GlobalConfig, OpenSystem) == 1967);
static_assert(offsetof(GlobalConfig, Pointnet) == 1968);
static_assert(offsetof(GlobalConfig, QueueFile) == 1970);
static_assert(offsetof(GlobalConfig, QueryListFile) == 2011);
static_assert(offsetof(GlobalConfig, Reserved2052) == 2052);
// 2052 + 31, for a reserved text of 30 characters.
static_assert(offsetof(GlobalConfig, RescanBatchFile) == 2083);
static_assert(offsetof(GlobalConfig, RescanLineTemplate) == 2124);
static_assert(offsetof(GlobalConfig, RespondWithLinked) == 2165);
static_assert(offsetof(GlobalConfig, RespondWithList) == 2166);
static_assert(offsetof(GlobalConfig, ShortAreaList) == 2167);
static_assert(offsetof(GlobalConfig, ShowAreaFeeds) == 2168);
static_assert(offsetof(GlobalConfig, ShowProtectedAreas) == 2169);
static_assert(offsetof(GlobalConfig, SquishConfigFile) == 2170);
static_assert(offsetof(GlobalConfig, SysopAttributes) == 2211);
static_assert(offsetof(GlobalConfig, SysopName) == 2213);
static_assert(offsetof(GlobalConfig, FileAliases) == 2249);
static_assert(offsetof(GlobalConfig, TickConfigFile) == 2290);
static_assert(offsetof(GlobalConfig, SortAreas) == 2331);
static_assert(offsetof(GlobalConfig, AreaAnnounceSubject) == 2332);
static_assert(offsetof(GlobalConfig, CheckCrc) == 2373);
static_assert(offsetof(GlobalConfig, SendFileAttaches) == 2374);
static_assert(offsetof(GlobalConfig, IncomingPath) == 2375);
static_assert(offsetof(GlobalConfig, HoldPath) == 2416);
static_assert(offsetof(GlobalConfig, CreateRadFiles) == 2457);
static_assert(offsetof(GlobalConfig, ReplaceFiles) == 2458);
static_assert(offsetof(GlobalConfig, UeftsVolumeFile) == 2459);
static_assert(offsetof(GlobalConfig, FileStatsFile) == 2500);
static_assert(offsetof(GlobalConfig, DisableTic) == 2541);
static_assert(offsetof(GlobalConfig, DisableNotLinked) == 2542);
static_assert(offsetof(GlobalConfig, FileListFormat) == 2543);
static_assert(offsetof(GlobalConfig, EchoAreaTemplate) == 2584);
static_assert(offsetof(GlobalConfig, EchoSpecTemplate) == 2625);
static_assert(offsetof(GlobalConfig, SecretSystem) == 2666);
static_assert(offsetof(GlobalConfig, IgnoreFromList) == 2667);
static_assert(offsetof(GlobalConfig, OptimizeConfigFiles) == 2917);
static_assert(offsetof(GlobalConfig, FileSpecTemplate) == 2918);
static_assert(offsetof(GlobalConfig, DeleteBadMsgs) == 2959);
static_assert(offsetof(GlobalConfig, SendAsName) == 2960);
// 2960 + 41. Together with the size assertion this fixes the length of the last range, behind
// which no field stands to show an error.
static_assert(offsetof(GlobalConfig, Reserved3001) == 3001);

// Overwrites the whole record with the defaults: every byte zero, then the non-zero values. The
// four path defaults are the configuration directory made absolute (AbsoluteDirectory) with
// RUVO.DEL, RUVO.PAU, RUVO.QUE and SQRESCAN.BAT; one that does not fit its 40 characters is the
// bare file name, which the area manager takes from the directory it runs in, rather than a
// path cut in the middle of a name.
void ApplyDefaults(GlobalConfig& config, std::string_view configDir);

// A directory as an absolute path ending in "/": a relative one is joined to the current
// directory as the system reports it; "." and ".." parts and doubled slashes are taken out by
// their text, symbolic links are not resolved any further. The empty text when dir is relative
// and the current directory cannot be had (removed under us).
std::string AbsoluteDirectory(std::string_view dir);

}  // namespace ruvo::store
