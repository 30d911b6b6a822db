#include "editor/list_editors.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "editor/dialogs.h"
#include "editor/list_reports.h"
#include "editor/record_forms.h"
#include "editor/report_file.h"
#include "runtime/file_io.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "store/flags.h"
#include "store/list_file.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

using runtime::PadLeft;
using runtime::PadRight;

namespace key = platform::key;

// The keys that act on the list; a typed capital D stands in for F10 (browse) on terminals that
// keep F10 for themselves. Other typed letters are letters.
const platform::KeySet EditorKeys{key::Ins, key::Del, key::PgUp, key::PgDn, key::F4, key::F10, platform::Typed('D')};

// F1 in a record's form and in the browse list.
const tui::KeysHelp RecordListKeys{"List editor keys",
                                   {
                                       {"Up, Down", "move the bar"},
                                       {"Enter", "edit the text or number under the bar, switch a Yes/No"},
                                       {"", "value, or open the dialog under the bar"},
                                       {"Space", "switch a Yes/No value"},
                                       {"A letter", "the bar to the next row that begins with it"},
                                       {"Ins, Del", "add a record, remove the record shown"},
                                       {"PgUp, PgDn", "the previous, the next record"},
                                       {"F4", "write the list's report"},
                                       {"F10, D", "browse the list and pick a record"},
                                       {"Esc", "done: leave the list (asks to save it when changed)"},
                                       {"Mouse", "click a row: the bar goes there; click it again: as Enter"},
                                       {"", "click outside the form: as Esc; wheel: move the bar"},
                                   }};

const tui::KeysHelp BrowseKeys{"Browse keys",
                               {
                                   {"Up, Down", "move the bar"},
                                   {"Home, End", "the first, the last record (more than a window of them)"},
                                   {"PgUp, PgDn", "a page up, a page down (likewise)"},
                                   {"Typing", "search: the bar goes to the next line that holds the"},
                                   {"", "text typed, in any letter case; the text is shown on"},
                                   {"", "the bottom line, and Backspace shortens it"},
                                   {"F3", "the next line that holds the search text"},
                                   {"Enter", "show the record under the bar"},
                                   {"Esc", "clear the search text; without one, close the list"},
                                   {"Mouse", "click a line: the bar goes there; click it again: show it"},
                                   {"", "click outside the list: close it; wheel: move the bar"},
                               }};

// A browse list wider than this would put its box (caption, frame, shadow) past the screen's
// edge; only a long forward-list file name can make a line that wide.
constexpr std::size_t BrowseLineWidth = 75;

// The first n characters, padded to n.
template <std::size_t N>
std::string Column(const store::ShortString<N>& text, std::size_t n) {
    return PadRight(text.Get().substr(0, n), static_cast<int>(n));
}

// The level right-aligned in three columns.
std::string LevelColumn(const store::Int16LE& level) { return PadLeft(LevelText(level), 3); }

// How one list differs from the others. The editor loop below is the same for all four.
template <class Record>
struct ListEditorKind {
    using Entry = store::ListRecord<Record>;
    std::string_view LoadMessage;
    std::string_view EmptyMessage;
    std::string_view Title;
    std::string_view DeleteQuestion;
    void (*FillNew)(Entry& entry);                                       // a new record: zeros, then this
    tui::Rows (*Form)(tui::Console& con, Entry& entry);                  // the record form, bound to the record
    void (*Report)(tui::Console& con, const store::RecordList<Record>&);  // F4
    std::string (*BrowseLine)(const Record&);                            // F10
    std::string_view BrowseHeading;                                      // its columns' names
    std::string_view BrowseLegend;                                       // the help line under them
    std::string_view KeyField;                                           // what a record the save leaves out lacks
};

// How many records a save will leave out (store::HasKey).
template <class Record>
int WithoutKey(const store::RecordList<Record>& list) {
    int n = 0;
    for (const store::ListRecord<Record>& entry : list.Records) n += !store::HasKey(entry.Rec);
    return n;
}

// The top line after a save, until the next key: what it left out and what the file could not
// keep, each named by the file; else what was written ("Wrote /fido/NODELINK.DAT, 12 records";
// path as shown).
std::string SavedNote(const std::string& path, int written, int leftOut, std::string_view keyField,
                      const std::string& keptNote) {
    std::string note;
    if (leftOut > 0)
        note = runtime::BaseNameOf(path) + ": " + std::to_string(leftOut) +
               (leftOut == 1 ? " record without " : " records without ") + std::string(keyField) +
               (leftOut == 1 ? " was" : " were") + " not saved";
    if (!keptNote.empty()) note += (note.empty() ? "" : "; ") + keptNote;
    if (note.empty()) return WroteNote(path, written);
    if (note.size() > platform::PageColumns) note.resize(platform::PageColumns);
    return note;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// F10: every record's browse line, the current one highlighted; Enter makes the chosen record
// current, Esc keeps it.
template <class Record>
void Browse(tui::Console& con, const ListEditorKind<Record>& kind, const store::RecordList<Record>& list,
            std::size_t& current) {
    tui::Rows lines;
    lines.reserve(list.Size());
    for (const store::ListRecord<Record>& entry : list.Records) {
        std::string line = kind.BrowseLine(entry.Rec);
        if (line.size() > BrowseLineWidth) line.resize(BrowseLineWidth);
        lines.push_back({std::move(line), tui::Line{}, std::string(kind.BrowseLegend)});
    }
    tui::PushScreen(con);
    tui::StatusLine(con, "");
    const int start = static_cast<int>(current) + 1;
    const std::string count = std::to_string(list.Size());
    const tui::FormOptions options{.List = {.Help = &BrowseKeys, .Search = true},
                                   .Heading = std::string(kind.BrowseHeading.substr(0, BrowseLineWidth)),
                                   .Counter = [&count](int n) { return std::to_string(n) + " of " + count; }};
    const int chosen = tui::RunForm(con, 0, 0, "Browse", lines, start, true, options).Chosen;
    tui::PopScreen(con);
    if (chosen >= 1 && static_cast<std::size_t>(chosen) <= list.Size()) current = static_cast<std::size_t>(chosen) - 1;
}

// The form over the current record (list.Records[current]) until Esc; every other key acts on
// the list. True when the list was changed.
template <class Record>
bool EditList(tui::Console& con, const ListEditorKind<Record>& kind, store::RecordList<Record>& list,
              std::size_t& current, bool& firstShowing) {
    using Entry = store::ListRecord<Record>;
    bool changed = false;
    for (;;) {
        const bool none = list.Empty();
        if (none) tui::ErrorBox(con, kind.EmptyMessage);
        // With no record the form shows an empty one that takes nothing: Enter on a row shows the
        // message again, so that nothing is typed only to be dropped. The rows are made anew after
        // every key, so they never outlive a record moved by Ins or Del.
        Entry blank;
        tui::Rows rows = kind.Form(con, none ? blank : list.Records[current]);
        std::function<void()> refuse;
        if (none) refuse = [&] { tui::ErrorBox(con, kind.EmptyMessage); };
        // The frame's edge says which record this is ("3 of 9").
        const std::string counter = none ? std::string() : std::to_string(current + 1) + " of " + std::to_string(list.Size());
        const tui::FormResult result =
            tui::RunForm(con, 0, 0, kind.Title, rows, 1, firstShowing,
                         {.List = {.ExitKeys = EditorKeys, .Help = &RecordListKeys},
                          .Refuse = refuse,
                          .Counter = [&counter](int) { return counter; }});
        firstShowing = false;
        changed = changed || result.Changed;

        const platform::Key pressed = result.Key;
        if (pressed == key::Ins) {  // before the record shown, which the new one replaces on the screen
            changed = true;
            Entry entry;
            if (kind.FillNew) kind.FillNew(entry);
            list.Records.insert(list.Records.begin() + static_cast<std::ptrdiff_t>(none ? 0 : current), entry);
            if (none) current = 0;
        } else if (pressed == key::Del) {
            if (!none && tui::AskYesNo(con, kind.DeleteQuestion, {.StartOnNo = true})) {
                changed = true;
                list.Records.erase(list.Records.begin() + static_cast<std::ptrdiff_t>(current));
                if (current > 0) --current;  // the one before, else the one after
            }
        } else if (pressed == key::PgUp) {
            if (!none && current > 0) --current;
            else if (!none) con.HelpNote = "This is the first record";
        } else if (pressed == key::PgDn) {
            if (!none && current + 1 < list.Size()) ++current;
            else if (!none) con.HelpNote = "This is the last record";
        } else if (pressed == key::F4) {
            if (!none) kind.Report(con, list);
        } else if (EditorKeys.Contains(pressed)) {  // F10 or D
            if (!none) Browse(con, kind, list, current);
        } else {
            return changed;  // Esc
        }
    }
}

template <class Record>
void RunListEditor(tui::Console& con, const ListEditorKind<Record>& kind, const std::string& configDir) {
    using Traits = store::ListFileTraits<Record>;
    const std::string fileName(Traits::FileName);
    const std::string path = store::ConfigPath(configDir, Traits::FileName);

    store::RecordList<Record> list;
    store::FileIdentity read;  // the file as read: a save checks that no other program changed it
    if (FileExists(path)) {
        tui::PushScreen(con);
        tui::MessageBox(con, kind.LoadMessage);
        const store::ReadStatus status = store::ReadListFile(path, list, &read);
        const int error = errno;
        tui::PopScreen(con);
        if (status == store::ReadStatus::Damaged || status == store::ReadStatus::Unreadable) {
            // Opening an empty list here would let the next save replace the user's file.
            std::string why = runtime::WhereAndWhy(path, error);
            if (status == store::ReadStatus::Damaged)
                why = store::ShownConfigDir(configDir) + fileName + " is " +
                      std::to_string(read.Size) + " bytes, not a whole number of " +
                      std::to_string(Traits::UnitSize) + "-byte records";
            tui::ErrorBox(con, "Unable to read `" + fileName + "';" + ErrorDetail(why));
            return;
        }
    }

    tui::PushScreen(con);
    ShowListEditorKeys(con);
    std::size_t current = 0;
    bool firstShowing = true;
    bool changed = false;
    std::string savedNote;  // what the save left out, and what it could not keep of the file
    for (;;) {
        changed = EditList(con, kind, list, current, firstShowing) || changed;
        if (!changed) break;
        // Escape: back to the record shown, the changes kept and nothing saved.
        const tui::Answer save = tui::Ask(con, "Save changes?", {.EscapeGoesBack = true});
        if (save == tui::Answer::Back) continue;
        if (save == tui::Answer::No) break;
        const std::string ownName = runtime::BaseNameOf(path);
        // No: as after a failed save, the editor stays open with the list in memory.
        if (store::ChangedSince(path, read) &&
            !tui::AskYesNo(con, "`" + ownName + "' was changed by another program. Overwrite?", {.StartOnNo = true}))
            continue;
        store::SafeWrite how;
        const int leftOut = WithoutKey(list);
        if (store::WriteListFile(path, list, how)) {
            savedNote = SavedNote(store::ShownConfigDir(configDir) + ownName, static_cast<int>(list.Size()) - leftOut, leftOut, kind.KeyField,
                                  store::NotKeptNote(ownName, how));
            break;
        }
        // The old file is whole; the list stays in memory and the editor stays open.
        tui::ErrorBox(con, "Unable to write `" + fileName + "';" + ErrorDetail(runtime::WhereAndWhy(path, errno)));
    }
    list.Clear();
    tui::PopScreen(con);
    if (!savedNote.empty()) tui::TopLineNote(con, savedNote);
}

const ListEditorKind<store::EchoFeed> EchoFeedEditor{
    .LoadMessage = "Reading echomail feeds...",
    .EmptyMessage = "No echomail feeds are defined, use INS to create one;",
    .Title = "Echo Feeds",
    .DeleteQuestion = "Delete this Echo Feed?",
    .FillNew = [](store::ListRecord<store::EchoFeed>& node) { node.Rec.Name.Set("Areafix"); },
    .Form = [](tui::Console& con, store::ListRecord<store::EchoFeed>& node) { return EchoFeedRows(con, node.Rec); },
    .Report = WriteEchoFeedReport,
    .BrowseLine = EchoFeedBrowseLine,
    .BrowseHeading = "Address      Name         C Lvl Lock Attr Forward",
    .BrowseLegend = "C: can create areas (\xFE yes, \xFA no); Lvl: level; Attr: message attributes",
    .KeyField = "an address",
};

const ListEditorKind<store::FileFeed> FileFeedEditor{
    .LoadMessage = "Reading file feeds...",
    .EmptyMessage = "No file feeds are defined, use INS to create one;",
    .Title = "File Feeds",
    .DeleteQuestion = "Delete this File Feed?",
    .FillNew = [](store::ListRecord<store::FileFeed>& node) { node.Rec.Name.Set("Raid"); },
    .Form = [](tui::Console& con, store::ListRecord<store::FileFeed>& node) { return FileFeedRows(con, node.Rec); },
    .Report = WriteFileFeedReport,
    .BrowseLine = FileFeedBrowseLine,
    .BrowseHeading = "Address      Name         C Lvl Lock Attr TIC     Forward",
    .BrowseLegend = "C: can create areas (\xFE yes, \xFA no); Lvl: level; Attr: message attributes",
    .KeyField = "an address",
};

const ListEditorKind<store::Nodelink> NodelinkEditor{
    .LoadMessage = "Reading nodelinks...",
    .EmptyMessage = "No nodelinks are defined, use INS to create one;",
    .Title = "NodeLinks",
    .DeleteQuestion = "Delete this Nodelink?",
    .FillNew =
        [](store::ListRecord<store::Nodelink>& node) { node.Rec.Name.Set("Sysop"); },
    .Form = [](tui::Console& con, store::ListRecord<store::Nodelink>& node) { return NodelinkRows(con, node.Rec, node.Akas); },
    .Report = WriteNodelinkReport,
    .BrowseLine = NodelinkBrowseLine,
    .BrowseHeading = "Address      Name                 Lvl Keys  Attr TIC     Mgmt",
    .BrowseLegend = "Lvl: level; Attr: message attributes; Mgmt: what the link may manage",
    .KeyField = "an address",
};

const ListEditorKind<store::ProtectedArea> ProtectedAreaEditor{
    .LoadMessage = "Reading protected areas...",
    .EmptyMessage = "No protected areas are defined, use INS to create one;",
    .Title = "Protected Areas",
    .DeleteQuestion = "Delete this protected area?",
    .FillNew = nullptr,  // zeros only: the tag stays empty
    .Form = [](tui::Console&, store::ListRecord<store::ProtectedArea>& node) { return ProtectedAreaRows(node.Rec); },
    .Report = WriteProtectedAreaReport,
    .BrowseLine = ProtectedAreaBrowseLine,
    .BrowseHeading = "Kind Tag                       Lvl Locks",
    .BrowseLegend = "Kind: an echomail or a file area; Lvl: the level a link needs for it",
    .KeyField = "a tag",
};

}  // namespace

void EditEchoFeeds(tui::Console& con, const std::string& configDir) { RunListEditor(con, EchoFeedEditor, configDir); }
void EditFileFeeds(tui::Console& con, const std::string& configDir) { RunListEditor(con, FileFeedEditor, configDir); }
void EditNodelinks(tui::Console& con, const std::string& configDir) { RunListEditor(con, NodelinkEditor, configDir); }
void EditProtectedAreas(tui::Console& con, const std::string& configDir) { RunListEditor(con, ProtectedAreaEditor, configDir); }

void ShowListEditorKeys(tui::Console& con) {
    tui::StatusLine(con, "Ins=Add Del=Remove PgUp=Previous PgDn=Next F4=Report F10=Browse Esc=Done");
}

std::string ShortForwardName(std::string_view entry) {
    std::string column(1, !entry.empty() && entry.front() == '@' ? '@' : ' ');
    // Entries are DOS paths for the area manager, or host paths with "/".
    const std::size_t separator = entry.find_last_of("\\/");
    if (separator != std::string_view::npos)
        column += entry.substr(separator + 1);
    else
        column += entry.substr(!entry.empty() && entry.front() == '@' ? 1 : 0);
    return PadRight(column, 13);
}

// Address, name, "can create" square or dot, level, locks, attribute letters: alike in both feeds.
template <class Feed>
std::string FeedBrowseStart(const Feed& feed) {
    return Column(feed.Address, 12) + " " + Column(feed.Name, 12) + " " +
           static_cast<char>(feed.CanCreateAreas.Get() ? 254 : 250) + " " + LevelColumn(feed.Level) + " " +
           Column(feed.Locks, 5) + store::AttributeLetters(feed.Attributes.Get());
}

std::string EchoFeedBrowseLine(const store::EchoFeed& feed) {
    return FeedBrowseStart(feed) + " " + ShortForwardName(feed.ForwardLists[0].Get());
}

std::string FileFeedBrowseLine(const store::FileFeed& feed) {
    return FeedBrowseStart(feed) + " " + store::FeedTicLetters(feed.TicFlags.Get()) + " " +
           ShortForwardName(feed.ForwardLists[0].Get());
}

std::string NodelinkBrowseLine(const store::Nodelink& link) {
    return Column(link.Address, 12) + " " + Column(link.Name, 20) + " " + LevelColumn(link.Level) + " " +
           Column(link.Keys, 5) + " " + store::AttributeLetters(link.Attributes.Get()) + " " +
           store::NodeTicLetters(link.TicFlags.Get()) + " " + store::ManagementLetters(link.ManagementFlags.Get());
}

std::string ProtectedAreaBrowseLine(const store::ProtectedArea& area) {
    return std::string(area.FileArea.Get() ? "File" : "Echo") + " " + Column(area.Tag, 25) + " " +
           LevelColumn(area.Level) + " " + Column(area.Locks, 5);
}

}  // namespace ruvo::editor
