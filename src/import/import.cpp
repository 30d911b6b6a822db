#include "import/import.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/stop_signals.h"
#include "runtime/strings.h"
#include "runtime/pending_files.h"
#include "runtime/trust.h"
#include "store/config_file.h"
#include "store/config_check.h"
#include "store/config_lock.h"
#include "store/field_check.h"
#include "store/flags.h"
#include "store/list_file.h"
#include "store/record_fields.h"
#include "store/replace_set.h"

namespace ruvo::import {

using runtime::AddBackslash;
using runtime::DropFirstWord;
using runtime::FirstWord;
using runtime::UpperCase;
using store::GlobalConfig;

namespace {

// The value forms of the keyword lines, each taken from the rest of the line.
std::int16_t Number(const std::string& rest) {
    // A 16-bit field keeps the low 16 bits of the number.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(runtime::TextToLong(FirstWord(rest))));
}

// "word with underscores": a name written as one word.
std::string Spaced(const std::string& rest) {
    std::string name = FirstWord(rest);
    runtime::ReplaceAll("_", " ", name);
    return name;
}

// The next word: drop the one just used.
std::string& Next(std::string& rest) {
    DropFirstWord(rest);
    return rest;
}

bool StartsWith(const std::string& word, char upper) { return !word.empty() && UpperCase(word)[0] == upper; }

// A text of the input as a note quotes it.
std::string ShownText(std::string_view text) { return runtime::Shown(text); }

// A value stored as the keyword gives it, cut to its field as the Part does; what the field
// check refuses of the value as given, or the cut, is named in notes.
template <class Record, std::size_t N>
void Put(const Record& record, store::ShortString<N>& field, const std::string& value, ValueNotes* notes) {
    field.Set(value);
    if (!notes) return;
    if (const store::FieldSpec* spec = store::SpecOf(record, field)) {
        const std::string why = store::RefusedText(*spec, value, ShownText);
        if (!why.empty()) notes->Say(spec->Name, why, value.size() > N ? "stored cut" : "stored as given");
    }
}
template <class Record>
void PutNumber(const Record& record, store::Int16LE& field, const std::string& rest, ValueNotes* notes) {
    field.Set(Number(rest));
    if (!notes) return;
    if (const store::FieldSpec* spec = store::SpecOf(record, field)) {
        const long given = runtime::TextToLong(FirstWord(rest));
        const std::string why = store::RefusedNumber(*spec, given);
        const long stored = store::NumberOf(static_cast<std::uint16_t>(field.Get()), *spec);
        if (!why.empty())
            notes->Say(spec->Name, why, stored == given ? "stored as given" : "stored as " + std::to_string(stored));
    }
}

using Apply = void (*)(GlobalConfig&, std::string& rest, ValueNotes* notes);

template <auto Field> void On(GlobalConfig& c, std::string&, ValueNotes*) { (c.*Field).Set(true); }
template <auto Field> void Word(GlobalConfig& c, std::string& rest, ValueNotes* n) { Put(c, c.*Field, FirstWord(rest), n); }
// A word that names a file or a directory: upper-cased, unless it is a path of this host.
template <auto Field> void FileWord(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    Put(c, c.*Field, runtime::UpperCaseUnlessHostPath(FirstWord(rest)), n);
}
template <auto Field> void Text(GlobalConfig& c, std::string& rest, ValueNotes* n) { Put(c, c.*Field, rest, n); }
template <auto Field> void UpperText(GlobalConfig& c, std::string& rest, ValueNotes* n) { Put(c, c.*Field, UpperCase(rest), n); }
template <auto Field> void Num(GlobalConfig& c, std::string& rest, ValueNotes* n) { PutNumber(c, c.*Field, rest, n); }

// ";NEWECHOSPATH GROUP" leaves the path alone.
template <auto Field> void AreasPath(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    std::string word = FirstWord(rest);
    if (UpperCase(word) != "GROUP") Put(c, c.*Field, AddBackslash(runtime::UpperCaseUnlessHostPath(word)), n);
}

// Every word, upper-cased, after the words already there, one blank before each, each robot
// name once (an input that gives the default names again adds nothing); the field's capacity
// cuts the list.
template <auto Field> void AppendAliases(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    std::string list = (c.*Field).Get();
    for (std::string word = FirstWord(rest); !word.empty(); word = FirstWord(Next(rest))) {
        const std::string name = UpperCase(word);
        bool there = false;
        for (std::string words = list, w = FirstWord(words); !w.empty(); DropFirstWord(words), w = FirstWord(words))
            there = there || w == name;
        if (there) continue;
        list += ' ';
        list += name;
    }
    Put(c, c.*Field, list, n);
}

// The text into the first line of the block that holds no word; dropped when all are in use.
template <auto Field> void ExtraLine(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    for (auto& line : (c.*Field).Line) {
        if (FirstWord(line.Get()).empty()) {
            line.Set(rest);
            if (n && rest.size() > line.Capacity)
                n->Say(store::SpecOf(c, c.*Field)->Name, "a line of " + std::to_string(rest.size()) +
                                                            " characters, longer than the " + std::to_string(line.Capacity) +
                                                            " of the field", "stored cut");
            return;
        }
    }
    if (n) n->Say(store::SpecOf(c, c.*Field)->Name, "every line of the field is in use", "not stored");
}

void SysopFlags(GlobalConfig& c, std::string& rest, ValueNotes*) {
    c.SysopAttributes.Set(static_cast<std::uint16_t>(store::ReadAttributeLetters(FirstWord(rest)) | 0x0001));
}
void OpenSystemFlags(GlobalConfig& c, std::string& rest, ValueNotes*) {  // no Private bit here
    c.OpenSystemAttributes.Set(store::ReadAttributeLetters(UpperCase(FirstWord(rest))));
}
void AnnounceSubject(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    Put(c, c.FileAnnounceSubject, rest, n);
    Put(c, c.AreaAnnounceSubject, rest, n);
}
void AreasEchoSpec(GlobalConfig& c, std::string& rest, ValueNotes* n) {
    PutNumber(c, c.BbsAreaLevel, rest, n);
    Put(c, c.BbsAreaLocks, FirstWord(Next(rest)), n);
    Put(c, c.BbsAreaDescription, Next(rest), n);
}

constexpr const char* NoSub = nullptr;

struct Keyword {
    std::string_view Word;
    const char* Sub;  // NoSub: the keyword takes none; "": nothing follows the keyword
    Apply Do;
};

// The settings keywords in the order they are tested; sub-keywords follow their keyword.
constexpr Keyword Keywords[] = {
    {"LOGFILE", NoSub, FileWord<&GlobalConfig::LogFile>},
    {"LOGLEVEL", NoSub, Num<&GlobalConfig::LogLevel>},
    {";BACKUP", NoSub, On<&GlobalConfig::CreateBackup>},
    {";CHECKNAME", NoSub, On<&GlobalConfig::ValidateName>},
    {";COPYTOSYSOP", NoSub, On<&GlobalConfig::CopyMessages>},
    {";DEL", NoSub, FileWord<&GlobalConfig::DeletedAreasFile>},
    {";FAKENAME", NoSub, Text<&GlobalConfig::FakeName>},
    {";FDLOG", NoSub, On<&GlobalConfig::FrontDoorLogStyle>},
    {";FDRESCAN", NoSub, FileWord<&GlobalConfig::FrontDoorRescanFile>},
    {";FORCEINTL", NoSub, On<&GlobalConfig::AlwaysUseIntl>},
    {";GROUPLINES", NoSub, On<&GlobalConfig::GroupEchoAreaLines>},
    {";HOLD", NoSub, FileWord<&GlobalConfig::PauseFile>},
    {";KILLPROCESSEDMSGS", NoSub, On<&GlobalConfig::KillProcessed>},
    {";LANGUAGEFILE", NoSub, FileWord<&GlobalConfig::LanguageFile>},
    {";MARKNOTRCVD", NoSub, On<&GlobalConfig::LeaveUnreceived>},
    {";MATCHZONE", NoSub, On<&GlobalConfig::MatchZone>},
    {";NODESC", NoSub, Text<&GlobalConfig::DefaultAreaDescription>},
    {";POINTNET", NoSub, Num<&GlobalConfig::Pointnet>},
    {";QUE", NoSub, FileWord<&GlobalConfig::QueueFile>},
    {";QUERYFILE", NoSub, FileWord<&GlobalConfig::QueryListFile>},
    {";SHORTAREALIST", NoSub, On<&GlobalConfig::ShortAreaList>},
    {";TICK", NoSub, FileWord<&GlobalConfig::TickConfigFile>},
    {";CHECK", "NAME", On<&GlobalConfig::ValidateName>},
    {";CHECK", "FREERIDE", On<&GlobalConfig::CheckFreeRiders>},
    {";COMPATIBLE", "MESSAGE", On<&GlobalConfig::CompatibleFormat>},
    {";RESCAN", "FILE", FileWord<&GlobalConfig::RescanBatchFile>},
    {";RESCAN", "LINE", Text<&GlobalConfig::RescanLineTemplate>},
    {";GROUPFILE", "ECHO", FileWord<&GlobalConfig::EchoGroupFile>},
    {";GROUPFILE", "FILE", FileWord<&GlobalConfig::FileGroupFile>},
    {";RESPOND", "LINKED", On<&GlobalConfig::RespondWithLinked>},
    {";RESPOND", "LIST", On<&GlobalConfig::RespondWithList>},
    {";NOTIFY", "LIST", On<&GlobalConfig::NotifyWithList>},
    {";NO", "HELP", On<&GlobalConfig::DisableHelp>},
    {";NO", "QUERY", On<&GlobalConfig::DisableQuery>},
    {";NO", "HOLD", On<&GlobalConfig::DisablePause>},
    {";NO", "RESCAN", On<&GlobalConfig::DisableRescan>},
    {";SHOW", "FEEDS", On<&GlobalConfig::ShowAreaFeeds>},
    {";SHOW", "PROTECTED", On<&GlobalConfig::ShowProtectedAreas>},
    {";SYSOP", "NAME", Text<&GlobalConfig::SysopName>},
    {";SYSOP", "FLAGS", SysopFlags},
    {";OPEN", "", On<&GlobalConfig::OpenSystem>},
    {";OPEN", "GROUPS", Word<&GlobalConfig::OpenSystemKeys>},
    {";OPEN", "LEVEL", Num<&GlobalConfig::OpenSystemLevel>},
    {";OPEN", "FLAGS", OpenSystemFlags},
    {";ANNOUNCE", "FROM", Text<&GlobalConfig::AnnounceFrom>},
    {";ANNOUNCE", "FOOTER", FileWord<&GlobalConfig::AnnounceFooterFile>},
    {";ANNOUNCE", "HEADER", FileWord<&GlobalConfig::AnnounceHeaderFile>},
    {";ANNOUNCE", "NEW", UpperText<&GlobalConfig::NewAnnounceTags>},
    {";ANNOUNCE", "SUBJECT", AnnounceSubject},
    {";ANNOUNCE", "TO", Text<&GlobalConfig::AnnounceTo>},
    {";MSGCTL", "EXTRA", ExtraLine<&GlobalConfig::MsgAreaCtlExtra>},
    {";MSGCTL", "AREA", Word<&GlobalConfig::MsgAreaCtlTemplate>},
    {";FILECTL", "EXTRA", ExtraLine<&GlobalConfig::FileAreaCtlExtra>},
    {";FILECTL", "AREA", Word<&GlobalConfig::FileAreaCtlTemplate>},
    {";FILECTL", "UPLOAD", FileWord<&GlobalConfig::UploadPath>},
    {";AREAS", "ECHOSPEC", AreasEchoSpec},
    {";AREAS", "NODEDIM", Num<&GlobalConfig::NodeDimensions>},
    {";ECHOALIAS", NoSub, AppendAliases<&GlobalConfig::EchoAliases>},
    {";FILEALIAS", NoSub, AppendAliases<&GlobalConfig::FileAliases>},
    {";NEWECHOSPATH", NoSub, AreasPath<&GlobalConfig::NewEchoAreasPath>},
    {";NEWFILESPATH", NoSub, AreasPath<&GlobalConfig::NewFileAreasPath>},
};

// SIGINT, SIGTERM and SIGHUP stop the run with nothing changed: until the set goes in place the
// old files are untouched, so the stop handler has only the temporary files made so far to
// remove (runtime/pending_files.h). The renames that put the set in place wait for no signal.
using HoldStops = runtime::StopSignalsHeld;
constexpr char StoppedLine[] = "ruvocfg: stopped by a signal; nothing was stored\n";

// One file of the set: its new version written and synced beside it, not yet in place.
struct StagedFile {
    std::string Name;  // its own name, for the messages
    runtime::SafeWrite How;
    runtime::PendingFile File;

    bool Begin(const std::string& path) {
        How.KeepBackup = true;
        return File.Begin(path, How);
    }
};

std::string OwnName(const std::string& path) { return runtime::BaseNameOf(path); }

// Each file at fault is said once, after the progress lines when both go to one place.
bool Fault(std::FILE* out, std::FILE* err, const char* what, const std::string& name, int error) {
    std::fflush(out);
    std::fprintf(err, "Unable to %s `%s': %s\n", what, name.c_str(), std::strerror(error));
    return false;
}

// The same for the file at path, naming what stands there when it is no file ("`ECHOFEED.DAT'
// is a FIFO, not a file").
bool FaultAt(std::FILE* out, std::FILE* err, const char* what, const std::string& name, const std::string& path,
             int error) {
    const std::string kind = runtime::NotAFile(path);
    if (kind.empty()) return Fault(out, err, what, name, error);
    std::fflush(out);
    std::fprintf(err, "`%s' is %s, not a file\n", name.c_str(), kind.c_str());
    return false;
}

bool Damaged(std::FILE* out, std::FILE* err, const std::string& name) {
    std::fflush(out);
    std::fprintf(err, "`%s' is damaged (its length is not a whole number of records)\n", name.c_str());
    return false;
}

// The new version of one list file, built beside the old one while the input is read, so that
// no more than a block of records is ever held: the old records first, then each new record as
// its line comes. A record whose key (an address; a protected area's kind and tag) is there
// already, from the file or an earlier line, is written in that record's place instead (the
// input is the newer word) and said on err: over an old record only the fields a line gives
// (its akas and the bytes the area manager keeps stay), over a new one whole. The file is put
// in place with the rest of the set once the whole input is in.
class ListStage {
public:
    template <class Record>
    static ListStage Of(const store::RecordLayout& layout) {
        using Traits = store::ListFileTraits<Record>;
        return ListStage(Traits::FileName, Traits::UnitSize, store::NewListFileMode<Record>(), layout);
    }

    // One new unit (a record, and a nodelink's aka block), from the line where names.
    void Add(const std::string& configDir, const void* bytes, const std::string& where, std::FILE* out, std::FILE* err) {
        if (!started_) Start(configDir, out, err);
        if (failed_) return;
        const std::string_view record(static_cast<const char*>(bytes), unitSize_);
        if (store::RecordKey(reinterpret_cast<const std::uint8_t*>(bytes), *layout_, key_)) {
            if (const auto [at, fresh] = places_.try_emplace(key_, Place{count_, false}); !fresh) {
                failed_ = !Replace(at->second, record, where, out, err);
                return;
            }
        }
        held_.append(record);
        ++count_;
        if (held_.size() >= FlushSize) failed_ = !Flush(out, err);
    }

    bool Started() const { return started_; }
    // The file whole and synced; false when it is at fault (said once).
    bool Finish(std::FILE* out, std::FILE* err) {
        if (failed_ || !Flush(out, err)) return false;
        if (!staged_.File.Finish()) return Fault(out, err, "write", staged_.Name, errno);
        return true;
    }
    StagedFile& Staged() { return staged_; }

private:
    static constexpr std::size_t FlushSize = 1 << 20;
    struct Place {
        std::size_t Index;  // of the unit in the file being built
        bool Old;           // a record of the old file
    };

    ListStage(std::string_view name, std::size_t unitSize, mode_t newFileMode, const store::RecordLayout& layout)
        : name_(name), unitSize_(unitSize), newFileMode_(newFileMode), layout_(&layout) {}

    // At the first record for the file: the new version begun, the old records copied into it.
    void Start(const std::string& configDir, std::FILE* out, std::FILE* err) {
        started_ = true;
        const std::string path = store::ConfigPath(configDir, name_);
        staged_.Name = OwnName(path);
        staged_.How.NewFileMode = newFileMode_;
        staged_.How.Private = store::HoldsPasswords(name_);
        failed_ = !CopyOld(path, out, err);
    }

    bool CopyOld(const std::string& path, std::FILE* out, std::FILE* err) {
        old_ = runtime::UniqueFd(runtime::OpenRegularForReading(path.c_str()));
        const runtime::UniqueFd& old = old_;
        if (!old.Open() && errno != ENOENT) return FaultAt(out, err, "read", staged_.Name, path, errno);
        struct stat st {};
        if (old.Open() && fstat(old.Value, &st) != 0) return Fault(out, err, "read", staged_.Name, errno);
        if (static_cast<std::size_t>(st.st_size) % unitSize_ != 0) return Damaged(out, err, staged_.Name);
        if (!staged_.Begin(path)) return FaultAt(out, err, "write", staged_.Name, path, errno);
        if (!old.Open()) return true;
        std::string block(unitSize_ * 256, '\0');
        for (;;) {
            const ssize_t got = runtime::ReadFull(old.Value, block.data(), block.size());
            if (got < 0) return Fault(out, err, "read", staged_.Name, errno);
            if (static_cast<std::size_t>(got) % unitSize_ != 0) return Damaged(out, err, staged_.Name);  // it changed
            for (std::size_t at = 0; at < static_cast<std::size_t>(got); at += unitSize_, ++count_)
                if (store::RecordKey(reinterpret_cast<const std::uint8_t*>(block.data() + at), *layout_, key_))
                    places_.try_emplace(key_, Place{count_, true});
            if (!staged_.File.Write(std::string_view(block.data(), static_cast<std::size_t>(got))))
                return Fault(out, err, "write", staged_.Name, errno);
            if (static_cast<std::size_t>(got) < block.size()) return true;
        }
    }

    bool Flush(std::FILE* out, std::FILE* err) {
        if (held_.empty()) return true;
        if (!staged_.File.Write(held_)) return Fault(out, err, "write", staged_.Name, errno);
        held_.clear();
        return true;
    }

    bool Replace(const Place& place, std::string_view record, const std::string& where, std::FILE* out, std::FILE* err) {
        if (!Flush(out, err)) return false;
        const off_t offset = static_cast<off_t>(place.Index * unitSize_);
        std::string unit(unitSize_, '\0');
        if (!staged_.File.ReadBack(offset, unit.data(), unitSize_)) return Fault(out, err, "write", staged_.Name, errno);
        auto* before = reinterpret_cast<std::uint8_t*>(unit.data());
        const store::FieldSpec& keyField = layout_->Fields[static_cast<std::size_t>(layout_->KeyField)];
        std::fflush(out);
        std::fprintf(err, "`%s': replaces the %s record of %s\n", runtime::Shown(where).c_str(), staged_.Name.c_str(),
                     runtime::Shown(store::TextOf(before, keyField)).c_str());
        if (place.Old) {
            // Over the old record as the file holds it, whatever earlier lines gave: the last
            // line's fields, and the old bytes behind them.
            if (runtime::PreadFull(old_.Value, unit.data(), unitSize_, offset) != static_cast<ssize_t>(unitSize_))
                return Fault(out, err, "read", staged_.Name, errno ? errno : EIO);
            for (const store::FieldSpec& field : layout_->Fields)
                if (&field != &store::AkasSpec())
                    store::CopyValue(before, reinterpret_cast<const std::uint8_t*>(record.data()), field);
        } else {
            unit.assign(record);
        }
        if (!staged_.File.Overwrite(offset, unit)) return Fault(out, err, "write", staged_.Name, errno);
        return true;
    }

    std::string_view name_;
    std::size_t unitSize_;
    mode_t newFileMode_;
    const store::RecordLayout* layout_;
    StagedFile staged_;
    runtime::UniqueFd old_;  // the old file, open while its new version is built
    bool started_ = false, failed_ = false;
    std::size_t count_ = 0;  // units in the file being built, those held included
    std::string held_;       // new units not written yet
    std::unordered_map<std::string, Place> places_;
    std::string key_;
};

bool StageConfig(const std::string& configDir, const store::GlobalConfig& settings, StagedFile& staged, std::FILE* out,
                 std::FILE* err) {
    const std::string path = store::ConfigPath(configDir, store::ConfigFileName);
    staged.Name = OwnName(path);
    const std::string_view bytes(reinterpret_cast<const char*>(&settings), sizeof settings);
    if (!staged.Begin(path) || !staged.File.Write(bytes) || !staged.File.Finish())
        return FaultAt(out, err, "write", staged.Name, path, errno);
    return true;
}

// A feed that may not create areas keeps only its address: when the line goes on after the
// create word, the sysop is told that its words (name, password, level, aka) were not stored.
void NoteUnreadWords(const std::string& keyword, std::string rest, std::FILE* out, std::FILE* err) {
    const std::string address = FirstWord(rest);
    if (FirstWord(Next(Next(rest))).empty()) return;
    std::fflush(out);
    std::fprintf(err, "%s %s: the create word is not Y, so the words after it are not read\n",
                 runtime::Shown(keyword).c_str(), runtime::Shown(address).c_str());
}

// The input, opened with the runner's own rights (a file of the command line); a link in its
// place is followed only when it is the runner's. Not open when it cannot be opened or is a
// directory.
runtime::UniqueFd OpenInput(const std::string& name, int& error) {
    const runtime::RunnerRights runner;
    runtime::UniqueFd file(runtime::OpenThroughLinks(name, runtime::LinkRule::RunnerOnly, O_RDONLY | O_CLOEXEC));
    error = errno;
    struct stat st;
    if (file.Open() && (fstat(file.Value, &st) != 0 || S_ISDIR(st.st_mode))) {
        error = EISDIR;
        return {};
    }
    return file;
}

}  // namespace

bool ApplyConfigLine(GlobalConfig& config, std::string_view line, ValueNotes* notes) {
    std::string rest(line);
    const std::string keyword = UpperCase(FirstWord(rest));
    if (keyword.empty()) return false;
    DropFirstWord(rest);
    bool known = false;
    for (const Keyword& k : Keywords) {
        if (k.Word != keyword) continue;
        if (k.Sub == NoSub) {
            if (notes) notes->Where = keyword;
            k.Do(config, rest, notes);
            return true;
        }
        known = true;
        break;
    }
    if (!known) return false;
    const std::string sub = UpperCase(FirstWord(rest));
    DropFirstWord(rest);
    for (const Keyword& k : Keywords) {
        if (k.Word == keyword && k.Sub != NoSub && sub == k.Sub) {
            if (notes) notes->Where = keyword + (sub.empty() ? "" : " " + sub);
            k.Do(config, rest, notes);
            break;
        }
    }
    return true;  // a missing or unknown sub-keyword does nothing
}

store::EchoFeed ImportEchoFeed(std::string rest, ValueNotes* n) {
    store::EchoFeed r{};
    Put(r, r.Address, FirstWord(rest), n);
    r.CanCreateAreas.Set(StartsWith(FirstWord(Next(rest)), 'Y'));
    if (!r.CanCreateAreas.Get()) return r;  // the address alone
    std::string list = runtime::UpperCaseUnlessHostPath(FirstWord(Next(rest)));
    if (StartsWith(FirstWord(Next(rest)), 'A')) list = "@" + list;  // an AREAS.BBS file
    Put(r, r.ForwardLists[0], list, n);  // the first line of the field: its description's
    PutNumber(r, r.Level, Next(rest), n);
    Put(r, r.Locks, FirstWord(Next(rest)), n);
    Put(r, r.Name, Spaced(Next(rest)), n);
    Put(r, r.Password, UpperCase(FirstWord(Next(rest))), n);
    r.Attributes.Set(static_cast<std::uint16_t>(store::ReadAttributeLetters(FirstWord(Next(rest))) | 0x0001));
    Put(r, r.UseAka, FirstWord(Next(rest)), n);
    Put(r, r.Switches, Next(rest), n);
    return r;
}

store::FileFeed ImportFileFeed(std::string rest, ValueNotes* n) {
    store::FileFeed r{};
    Put(r, r.Address, FirstWord(rest), n);
    r.CanCreateAreas.Set(StartsWith(FirstWord(Next(rest)), 'Y'));
    if (!r.CanCreateAreas.Get()) return r;
    std::string list = runtime::UpperCaseUnlessHostPath(FirstWord(Next(rest)));
    if (StartsWith(FirstWord(Next(rest)), 'R')) list = "@" + list;  // a FILEBONE.NA file
    Put(r, r.ForwardLists[0], list, n);  // the first line of the field: its description's
    PutNumber(r, r.Level, Next(rest), n);
    Put(r, r.Locks, FirstWord(Next(rest)), n);
    Put(r, r.Name, Spaced(Next(rest)), n);
    Put(r, r.Password, UpperCase(FirstWord(Next(rest))), n);
    const std::string flags = UpperCase(FirstWord(Next(rest)));
    r.Attributes.Set(static_cast<std::uint16_t>(store::ReadAttributeLetters(flags) | 0x0001));
    r.TicFlags.Set(store::ReadFeedTicLetters(flags));
    Put(r, r.UseAka, FirstWord(Next(rest)), n);
    return r;
}

store::Nodelink ImportNodelink(std::string rest, ValueNotes* n) {
    store::Nodelink r{};
    Put(r, r.Address, FirstWord(rest), n);
    PutNumber(r, r.Level, Next(rest), n);
    Put(r, r.Keys, FirstWord(Next(rest)), n);
    Put(r, r.Password, UpperCase(FirstWord(Next(rest))), n);
    Put(r, r.Name, Spaced(Next(rest)), n);
    // One word carries the letters of all three flag words.
    const std::string flags = UpperCase(FirstWord(Next(rest)));
    r.Attributes.Set(static_cast<std::uint16_t>(store::ReadAttributeLetters(flags) | 0x0001));
    r.TicFlags.Set(store::ReadTicLetters(flags));
    r.ManagementFlags.Set(static_cast<std::uint16_t>(store::ReadManagementLetters(flags) | 0x0010));
    Put(r, r.LanguageFile, runtime::UpperCaseUnlessHostPath(FirstWord(Next(rest))), n);
    return r;
}

store::ProtectedArea ImportProtectedArea(std::string rest, ValueNotes* n) {
    store::ProtectedArea r{};
    r.FileArea.Set(StartsWith(FirstWord(rest), 'F'));
    Put(r, r.Tag, UpperCase(FirstWord(Next(rest))), n);
    PutNumber(r, r.Level, Next(rest), n);
    Put(r, r.Locks, FirstWord(Next(rest)), n);
    return r;
}

namespace {

// The run's four list files, in the order they are put in place, each begun at its first record.
struct ImportedLists {
    std::string ConfigDir;
    ListStage EchoFeeds = ListStage::Of<store::EchoFeed>(store::EchoFeedLayout);
    ListStage FileFeeds = ListStage::Of<store::FileFeed>(store::FileFeedLayout);
    ListStage Nodelinks = ListStage::Of<store::Nodelink>(store::NodelinkLayout);
    ListStage ProtectedAreas = ListStage::Of<store::ProtectedArea>(store::ProtectedAreaLayout);
};

// One record line into its list, with its progress line.
void ImportRecordLine(const std::string& keyword, const std::string& rest, ImportedLists& lists, std::FILE* out,
                      std::FILE* err, ValueNotes& notes) {
    // A record is named by its key: a feed's or nodelink's address, a protected area's tag.
    std::string key = rest;
    if (keyword == ";PROTECTAREA") DropFirstWord(key);
    notes.Where = keyword + " " + FirstWord(key);
    // Its notes come before anything the list says of it.
    const auto said = [&] {
        std::fflush(out);
        for (const std::string& line : notes.Lines) std::fprintf(err, "%s\n", line.c_str());
        notes.Lines.clear();
    };
    if (keyword == ";PROTECTAREA") {
        store::ProtectedArea r = ImportProtectedArea(rest, &notes);
        std::fprintf(out, "Protected area: %s\n", runtime::Shown(r.Tag.Get()).c_str());
        said();
        lists.ProtectedAreas.Add(lists.ConfigDir, &r, notes.Where, out, err);
    } else if (keyword == ";NODELINK") {
        // The record and its aka block go in as one unit, so the file keeps its pairs.
        store::ListRecord<store::Nodelink> unit{ImportNodelink(rest, &notes), {}};
        std::fprintf(out, "Nodelink: %s\n", runtime::Shown(unit.Rec.Address.Get()).c_str());
        said();
        lists.Nodelinks.Add(lists.ConfigDir, &unit, notes.Where, out, err);
    } else if (keyword == ";ECHOFEED") {
        store::EchoFeed r = ImportEchoFeed(rest, &notes);
        std::fprintf(out, "Echomail feed: %s\n", runtime::Shown(r.Address.Get()).c_str());
        if (!r.CanCreateAreas.Get()) NoteUnreadWords(keyword, rest, out, err);
        said();
        lists.EchoFeeds.Add(lists.ConfigDir, &r, notes.Where, out, err);
    } else if (keyword == ";FILEFEED") {
        store::FileFeed r = ImportFileFeed(rest, &notes);
        std::fprintf(out, "File feed: %s\n", runtime::Shown(r.Address.Get()).c_str());
        if (!r.CanCreateAreas.Get()) NoteUnreadWords(keyword, rest, out, err);
        said();
        lists.FileFeeds.Add(lists.ConfigDir, &r, notes.Where, out, err);
    }
}

// One line of the input: a settings keyword into settings, a record line into its list.
void ImportLine(std::string_view line, store::GlobalConfig& settings, ImportedLists& lists, std::FILE* out,
                std::FILE* err) {
    ValueNotes notes;
    if (!ApplyConfigLine(settings, line, &notes)) {
        std::string rest(line);
        const std::string keyword = UpperCase(FirstWord(rest));
        DropFirstWord(rest);
        ImportRecordLine(keyword, rest, lists, out, err, notes);
    }
    if (notes.Lines.empty()) return;
    std::fflush(out);
    for (const std::string& said : notes.Lines) std::fprintf(err, "%s\n", said.c_str());
}

// Every line of the input, read in blocks up to a Ctrl-Z: lines end at LF (a CR before it goes
// with it) and count for their first 255 characters, so no more of a line is ever held.
// False with errno when the input cannot be read to its end.
bool ImportLines(int input, store::GlobalConfig& settings, ImportedLists& lists, std::FILE* out, std::FILE* err) {
    constexpr std::size_t Kept = runtime::MaxTextLength + 1;  // and a CR that may end it
    std::string line;
    bool longer = false;  // the line goes on past what is kept
    const auto end = [&] {
        if (!longer && !line.empty() && line.back() == '\r') line.pop_back();
        ImportLine(std::string_view(line).substr(0, runtime::MaxTextLength), settings, lists, out, err);
        line.clear();
        longer = false;
    };
    std::string block(1 << 16, '\0');
    for (bool more = true; more;) {
        const ssize_t n = ::read(input, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        std::string_view chunk(block.data(), static_cast<std::size_t>(n));
        if (const std::size_t eof = chunk.find('\x1A'); eof != std::string_view::npos) chunk = chunk.substr(0, eof);
        more = n > 0 && chunk.size() == static_cast<std::size_t>(n);
        while (!chunk.empty()) {
            const std::size_t lf = chunk.find('\n');
            const std::string_view part = chunk.substr(0, lf);
            const std::size_t room = Kept - std::min(Kept, line.size());
            line.append(part.substr(0, room));
            longer = longer || part.size() > room;
            if (lf == std::string_view::npos) break;
            end();
            chunk.remove_prefix(lf + 1);
        }
    }
    if (!line.empty()) end();
    std::fflush(out);
    return true;
}

// All or nothing: every file of the set is built whole and synced beside the old one first;
// any fault (each said once) leaves every old file as it was, so that the same import can
// simply be run again once the cause is mended. Returns the exit code.
int StoreTogether(const std::string& configDir, const store::GlobalConfig& settings, ImportedLists& lists,
                  std::FILE* out, std::FILE* err) {
    std::vector<runtime::PendingFile*> set;
    std::vector<StagedFile*> staged;
    bool failed = false;
    for (ListStage* list : {&lists.EchoFeeds, &lists.FileFeeds, &lists.Nodelinks, &lists.ProtectedAreas}) {
        if (!list->Started()) continue;
        staged.push_back(&list->Staged());
        if (list->Finish(out, err)) set.push_back(&list->Staged().File); else failed = true;
    }
    StagedFile config;
    staged.push_back(&config);
    struct stat before {};
    const bool replacesSettings = ::stat(store::ConfigPath(configDir, store::ConfigFileName).c_str(), &before) == 0;
    if (StageConfig(configDir, settings, config, out, err)) set.push_back(&config.File); else failed = true;

    if (!failed) {
        // The renames are not to be cut by a stop signal: one that comes now waits until the
        // set is in place, and then changes nothing.
        HoldStops hold;
        if (store::ReplaceTogether(configDir, set)) {
            runtime::MarkRunComplete();
        } else {
            std::fprintf(err, "Unable to put the new files in place: %s\n", std::strerror(errno));
            failed = true;
        }
    }
    if (failed) {
        std::fprintf(err, "Nothing was stored: RUVO.DAT and the list files are as they were\n");
        return 1;
    }
    for (const StagedFile* file : staged) {
        const std::string note = store::NotKeptNote(file->Name, file->How);
        if (!note.empty()) std::fprintf(err, "%s\n", note.c_str());
    }
    // The import starts from the defaults: what the old RUVO.DAT held beyond the input is gone
    // from the new one, and kept in its backup.
    if (replacesSettings) {
        std::fprintf(err, "%s: the settings the input does not give are the defaults now", config.Name.c_str());
        if (config.How.BackupError == 0 && !config.How.BackupName.empty())
            std::fprintf(err, "; the old file is %s", runtime::BaseNameOf(config.How.BackupName).c_str());
        std::fprintf(err, "\n");
    }
    return 0;
}

// The input's name as the area manager will look for it: made absolute from the current directory
// (as typed when it is absolute), in its letter case; when that does not fit its field, the bare
// file name, and the sysop is told.
void StoreInputName(GlobalConfig& settings, const std::string& name, std::FILE* err) {
    std::string path = name;
    if (!path.starts_with('/')) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + name;
    }
    path = std::filesystem::path(path).lexically_normal().string();  // no "./" or "dir/../" left
    if (path.size() <= settings.SquishConfigFile.Capacity) {
        settings.SquishConfigFile.Set(path);
        return;
    }
    const std::string bare = runtime::BaseNameOf(path);
    settings.SquishConfigFile.Set(bare);
    const std::size_t capacity = settings.SquishConfigFile.Capacity;
    std::fprintf(err, "`/C %s': SquishConfigFile: \"%s\" is %zu characters, longer than the %zu of the field: stored as the "
                      "bare name %s%s\n",
                 runtime::Shown(name).c_str(), runtime::Shown(path).c_str(), path.size(), capacity,
                 runtime::Shown(settings.SquishConfigFile.Get()).c_str(),
                 bare.size() > capacity ? ", cut to the field" : "");
}

}  // namespace

int ImportLegacyConfig(const std::string& configDir, std::string_view fileName, std::FILE* out, std::FILE* err) {
    store::GlobalConfig settings;
    store::ApplyDefaults(settings, configDir);  // RUVO.DAT as it was is never read

    const std::string name(fileName);
    int openError = 0;
    const runtime::UniqueFd input = OpenInput(name, openError);
    if (!input.Open()) {
        std::fprintf(err, "\nFatal error opening `%s'!\n%s\n", runtime::Shown(name).c_str(),
                     runtime::Shown(runtime::WhereAndWhy(name, openError)).c_str());
        return 1;
    }
    StoreInputName(settings, name, err);
    ImportedLists lists{.ConfigDir = configDir};
    if (!ImportLines(input.Value, settings, lists, out, err)) {
        // The files begun so far go with the lists: nothing is touched.
        std::fprintf(err, "Error reading `%s': %s\n", runtime::Shown(name).c_str(), std::strerror(errno));
        return 100;
    }
    // A new record: nothing behind its texts but zeros, as every new record the programs write.
    store::ClearBehindTexts(reinterpret_cast<std::uint8_t*>(&settings), store::SettingsLayout);
    return StoreTogether(configDir, settings, lists, out, err);
}

int RunImport(std::string_view fileName) {
    // A file-size limit makes a write fail (and the old file stay whole) rather than end the run.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader of the progress lines that goes away (ruvocfg /C ... | head) costs those lines
    // only: the import still stores its records and RUVO.DAT.
    std::signal(SIGPIPE, SIG_IGN);
    runtime::InstallStopHandler(StoppedLine);
    const std::string configDir = store::ConfigDirFromEnvironment();
    const store::ConfigRun run = store::BeginConfigRun(configDir, stderr, true);  // held to the end
    if (!run.Proceed) return 1;
    return ImportLegacyConfig(configDir, fileName);
}

}  // namespace ruvo::import
