// A record as it would read were every text stored tidily: each length byte at most its
// capacity, the bytes behind each text and every reserved and link byte zero. A report or browse
// line of any record must equal the one of its tidy twin: what differs between the two is what no
// output may ever show (bytes past a text, past its field, or kept only for the area manager).
//
// Each struct's fields are listed in layout order, as in store/global_config.h and
// store/records.h; a field added there is added here.
#pragma once

#include <cstddef>
#include <cstring>

#include "store/fields.h"
#include "store/global_config.h"
#include "store/records.h"

namespace ruvo::fuzz {

template <std::size_t N>
void Tidy(store::ShortString<N>& s) {
    if (s.Len > N) s.Len = N;  // on its own, not through Length(), which is under test
    std::memset(s.Text + s.Len, 0, N - s.Len);
}
template <std::size_t N, std::size_t Count>
void Tidy(store::Lines<N, Count>& lines) {
    for (auto& line : lines.Line) Tidy(line);
}
template <class Field, std::size_t Count>
void Tidy(Field (&fields)[Count]) {
    for (auto& field : fields) Tidy(field);
}
template <std::size_t N>
void Tidy(store::Reserved<N>& r) { std::memset(r.Bytes, 0, N); }
inline void Tidy(store::Link32& link) { std::memset(link.Bytes, 0, sizeof link.Bytes); }
// Numbers, words and yes/no bytes are shown whole: nothing in them to tidy.
inline void Tidy(store::Int16LE&) {}
inline void Tidy(store::Word16LE&) {}
inline void Tidy(store::Bool8&) {}

inline void Tidy(store::GlobalConfig& r) {
    Tidy(r.EchoAliases);
    Tidy(r.AnnounceFrom);
    Tidy(r.AnnounceFooterFile);
    Tidy(r.AnnounceHeaderFile);
    Tidy(r.NewAnnounceTags);
    Tidy(r.FileAnnounceSubject);
    Tidy(r.AnnounceTo);
    Tidy(r.BbsAreaDescription);
    Tidy(r.NodeDimensions);
    Tidy(r.BbsAreaLocks);
    Tidy(r.BbsAreaLevel);
    Tidy(r.CreateBackup);
    Tidy(r.ValidateName);
    Tidy(r.CheckFreeRiders);
    Tidy(r.CompatibleFormat);
    Tidy(r.CopyMessages);
    Tidy(r.DeletedAreasFile);
    Tidy(r.FakeName);
    Tidy(r.FrontDoorLogStyle);
    Tidy(r.FrontDoorRescanFile);
    Tidy(r.FileAreaCtlTemplate);
    Tidy(r.FileAreaCtlExtra);
    Tidy(r.UploadPath);
    Tidy(r.AlwaysUseIntl);
    Tidy(r.EchoGroupFile);
    Tidy(r.FileGroupFile);
    Tidy(r.GroupEchoAreaLines);
    Tidy(r.PauseFile);
    Tidy(r.KillProcessed);
    Tidy(r.LanguageFile);
    Tidy(r.LogFile);
    Tidy(r.LogLevel);
    Tidy(r.LeaveUnreceived);
    Tidy(r.MatchZone);
    Tidy(r.MsgAreaCtlTemplate);
    Tidy(r.MsgAreaCtlExtra);
    Tidy(r.NewEchoAreasPath);
    Tidy(r.Reserved1349);
    Tidy(r.NewFileAreasPath);
    Tidy(r.Reserved1640);
    Tidy(r.DefaultAreaDescription);
    Tidy(r.DisableHelp);
    Tidy(r.DisablePause);
    Tidy(r.DisableQuery);
    Tidy(r.DisableRescan);
    Tidy(r.NotifyWithList);
    Tidy(r.OpenSystemLevel);
    Tidy(r.OpenSystemAttributes);
    Tidy(r.OpenSystemKeys);
    Tidy(r.OpenSystem);
    Tidy(r.Pointnet);
    Tidy(r.QueueFile);
    Tidy(r.QueryListFile);
    Tidy(r.Reserved2052);
    Tidy(r.RescanBatchFile);
    Tidy(r.RescanLineTemplate);
    Tidy(r.RespondWithLinked);
    Tidy(r.RespondWithList);
    Tidy(r.ShortAreaList);
    Tidy(r.ShowAreaFeeds);
    Tidy(r.ShowProtectedAreas);
    Tidy(r.SquishConfigFile);
    Tidy(r.SysopAttributes);
    Tidy(r.SysopName);
    Tidy(r.FileAliases);
    Tidy(r.TickConfigFile);
    Tidy(r.SortAreas);
    Tidy(r.AreaAnnounceSubject);
    Tidy(r.CheckCrc);
    Tidy(r.SendFileAttaches);
    Tidy(r.IncomingPath);
    Tidy(r.HoldPath);
    Tidy(r.CreateRadFiles);
    Tidy(r.ReplaceFiles);
    Tidy(r.UeftsVolumeFile);
    Tidy(r.FileStatsFile);
    Tidy(r.DisableTic);
    Tidy(r.DisableNotLinked);
    Tidy(r.FileListFormat);
    Tidy(r.EchoAreaTemplate);
    Tidy(r.EchoSpecTemplate);
    Tidy(r.SecretSystem);
    Tidy(r.IgnoreFromList);
    Tidy(r.OptimizeConfigFiles);
    Tidy(r.FileSpecTemplate);
    Tidy(r.DeleteBadMsgs);
    Tidy(r.SendAsName);
    Tidy(r.Reserved3001);
}

inline void Tidy(store::EchoFeed& r) {
    Tidy(r.Name);
    Tidy(r.Address);
    Tidy(r.Password);
    Tidy(r.Level);
    Tidy(r.Locks);
    Tidy(r.Attributes);
    Tidy(r.UseAka);
    Tidy(r.ForwardLists);
    Tidy(r.Switches);
    Tidy(r.CanCreateAreas);
    Tidy(r.AnnounceCreated);
    Tidy(r.NewAreaPath);
    Tidy(r.AddNodelinks);
    Tidy(r.Reserved466);
    Tidy(r.Next);
    Tidy(r.Prev);
}

inline void Tidy(store::FileFeed& r) {
    Tidy(r.Name);
    Tidy(r.Address);
    Tidy(r.Password);
    Tidy(r.Level);
    Tidy(r.Locks);
    Tidy(r.Attributes);
    Tidy(r.TicFlags);
    Tidy(r.UseAka);
    Tidy(r.ForwardLists);
    Tidy(r.Reserved303);
    Tidy(r.CanCreateAreas);
    Tidy(r.AnnounceCreated);
    Tidy(r.NewAreaPath);
    Tidy(r.AddNodelinks);
    Tidy(r.Reserved428);
    Tidy(r.Next);
    Tidy(r.Prev);
}

inline void Tidy(store::Nodelink& r) {
    Tidy(r.Name);
    Tidy(r.Address);
    Tidy(r.Password);
    Tidy(r.Level);
    Tidy(r.Keys);
    Tidy(r.Attributes);
    Tidy(r.ManagementFlags);
    Tidy(r.TicFlags);
    Tidy(r.LanguageFile);
    Tidy(r.AkaLink);
    Tidy(r.Reserved146);
    Tidy(r.Next);
    Tidy(r.Prev);
}

inline void Tidy(store::NodelinkAkas& r) {
    Tidy(r.Akas);
}

inline void Tidy(store::ProtectedArea& r) {
    Tidy(r.Tag);
    Tidy(r.FileArea);
    Tidy(r.Level);
    Tidy(r.Locks);
    Tidy(r.Reserved91);
    Tidy(r.Next);
    Tidy(r.Prev);
}

}  // namespace ruvo::fuzz
