#include "textmode/config_text.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <exception>
#include <filesystem>
#include <system_error>
#include <memory>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/safe_file.h"
#include "runtime/stop_signals.h"
#include "runtime/strings.h"
#include "runtime/pending_files.h"
#include "runtime/trust.h"
#include "store/config_check.h"
#include "store/config_document.h"
#include "store/config_file.h"
#include "store/list_file.h"
#include "store/config_lock.h"
#include "store/replace_set.h"

namespace ruvo::textmode {

namespace {

using store::ConfigBytes;
using store::FileRead;
using store::FileState;
using store::ListCount;

constexpr char StoppedLine[] = "ruvocfg: stopped by a signal; nothing was written\n";
constexpr char CutLine[] = "ruvocfg: stopped by a signal; the document on standard output is not whole\n";

// While files are written the stop signals wait: one that came meanwhile means the new files
// are dropped and the run stops (0 when none came).
int TakeWaitingStop() {
    const sigset_t stops = runtime::StopSignalSet();
    const timespec now{};
    const int signal = sigtimedwait(&stops, nullptr, &now);
    return signal > 0 ? signal : 0;
}

// A document is a file or a pipe (standard input, or the /dev/fd/N of a shell's process
// substitution); a directory or a device is none.
int OpenDocument(const std::string& file) {
    // A file of the command line: a link in its place is followed only when it is the runner's.
    runtime::UniqueFd fd(runtime::OpenThroughLinks(file, runtime::LinkRule::RunnerOnly, O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!fd.Open() || ::fstat(fd.Value, &st) != 0) return -1;
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    return fd.Release();
}

bool ReadDocument(const std::string& file, std::string& text, std::FILE* err) {
    const bool standardInput = file == "-";
    const runtime::RunnerRights runner;  // outside the configuration: the runner's own rights
    runtime::UniqueFd fd(standardInput ? ::dup(STDIN_FILENO) : OpenDocument(file));
    if (!fd.Open() || !store::ReadWhole(fd.Value, text)) {
        std::fprintf(err, "ruvocfg: cannot read %s: %s\n", standardInput ? "standard input" : file.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Reads the files chosen by which (0 RUVO.DAT, 1 + i list i); false after saying each fault.
bool ReadFiles(const std::string& configDir, const bool (&which)[1 + ListCount], ConfigBytes& files,
               FileRead (&read)[1 + ListCount], std::FILE* err) {
    bool ok = true;
    for (std::size_t i = 0; i <= ListCount; ++i) {
        if (!which[i]) continue;
        read[i] = store::ReadConfigFile(configDir, i, files);
        if (read[i].State == FileState::Damaged || read[i].State == FileState::Unreadable) {
            std::fprintf(err, "ruvocfg: %s\n", store::FileFault(read[i]).c_str());
            ok = false;
        }
    }
    return ok;
}

constexpr bool AllFiles[1 + ListCount] = {true, true, true, true, true};

// The configuration file (RUVO.DAT or a list file) that path would replace, or whose backup it
// would, where it names one (there already or to be made there, through a link or not, in any
// letter case); empty else. A document written over one of them would leave a file that the
// area manager cannot read, or a backup that is none.
std::string OwnFileAt(const std::string& configDir, const std::string& path) {
    const std::string target = runtime::FollowLink(path);
    const std::string part = runtime::DirectoryPartOf(target);
    const std::string dir = part.empty() ? "." : part;
    const std::string base = runtime::BaseNameOf(target);
    std::error_code error;
    if (!std::filesystem::equivalent(dir, configDir.empty() ? "." : configDir, error)) return {};
    for (std::string_view name : store::ConfigFileNames)
        for (const std::string& own : {std::string(name), runtime::BackupNameOf(name)})
            if (runtime::SameIgnoringCase(base, own)) return own;
    return {};
}

// A save of several files that was cut between its renames leaves the configuration half old,
// half new until the next run that may write puts it back: a check or an export of that would
// judge or keep a configuration that never was. True (after saying so) when one is there.
bool CutShort(const std::string& configDir, std::FILE* err) {
    const store::JournalCheck journal = store::InspectJournal(configDir);
    switch (journal.State) {
    case store::JournalState::None: return false;
    case store::JournalState::Foreign: std::fprintf(err, "%s\n", store::ForeignJournalLine(configDir, journal).c_str()); return true;
    case store::JournalState::Ours: break;
    }
    std::fprintf(err,
                 "ruvocfg: a save of several files in %s was cut short; the next run of the editor, /C or "
                 "--apply puts the old files back\n",
                 store::ShownConfigDir(configDir).c_str());
    return true;
}

const std::string& BytesOf(const ConfigBytes& files, std::size_t i) { return i == 0 ? *files.Settings : files.Lists[i - 1]; }

// The problems on out, then the note of the names a check left alone; 0 when there is no problem.
int SayProblems(const std::vector<std::string>& lines, const store::CheckAside& aside, std::FILE* out, std::FILE* err) {
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    if (aside.DosPaths)
        std::fprintf(err, "ruvocfg: %zu %s with a drive letter or a backslash %s not looked up on this host\n",
                     aside.DosPaths, aside.DosPaths == 1 ? "DOS path" : "DOS paths", aside.DosPaths == 1 ? "was" : "were");
    return lines.empty() ? 0 : 1;
}

}  // namespace

int ExportConfig(const std::string& configDir, const std::string& file, std::FILE* err) {
    if (CutShort(configDir, err)) return 1;
    ConfigBytes files;
    FileRead read[1 + ListCount];
    if (!ReadFiles(configDir, AllFiles, files, read, err)) return 1;
    // A directory without settings (RUVO mistyped, say) is no configuration: a document of empty
    // lists made from it would empty every list where it is applied.
    if (read[0].State == FileState::Missing) {
        std::fprintf(err, "ruvocfg: no %s in %s: nothing to export\n", read[0].Name.c_str(),
                     store::ShownConfigDir(configDir).c_str());
        return 1;
    }
    if (!file.empty() && file != "-") {
        if (const std::string own = OwnFileAt(configDir, file); !own.empty()) {
            std::fprintf(err, "ruvocfg: %s is the configuration's own %s: nothing exported\n", file.c_str(), own.c_str());
            return 1;
        }
    }
    // What the document holds that --apply would refuse is said before it is written.
    for (const std::string& line : store::RefusedValues(files, read))
        std::fprintf(err, "ruvocfg: %s; --apply will refuse it\n", line.c_str());
    const std::string text = store::WriteConfigDocument(files);
    if (file.empty() || file == "-") {
        runtime::SetStopMessage(CutLine);
        if (runtime::WriteAll(STDOUT_FILENO, text)) {
            runtime::MarkRunComplete();  // all of it is out: a stop now cuts nothing
            return 0;
        }
        std::fprintf(err, "ruvocfg: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    // A file of the command line: written with the runner's own rights, as a new file of the
    // runner's that no other user can read (it holds the passwords of the feeds and nodelinks),
    // put by a rename in the place of whatever is under its name (a link is never followed).
    const runtime::RunnerRights runner;
    runtime::StopSignalsHeld hold;
    runtime::PendingFile pending;
    runtime::SafeWrite how;
    how.NewFileMode = 0600;
    how.Fresh = true;
    if (!pending.Begin(file, how) || !pending.Write(text) || !pending.Finish()) {
        std::fprintf(err, "ruvocfg: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
        return 1;
    }
    if (const int signal = TakeWaitingStop()) {
        pending.Discard();
        runtime::StopRun(signal);
    }
    if (!pending.Commit()) {
        std::fprintf(err, "ruvocfg: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
        return 1;
    }
    runtime::MarkRunComplete();
    return 0;
}

namespace {

// The document parsed while the files its text names are read beside it (RUVO.DAT always: a
// missing one is made from the defaults). False with the faults in errors.
bool ParseWhileReading(const std::string& configDir, const std::string& file, std::string& text, bool (&named)[1 + ListCount],
                       ConfigBytes& old, FileRead (&found)[1 + ListCount], store::ConfigDocument& doc,
                       std::vector<std::string>& errors) {
    named[0] = true;
    for (std::size_t i = 0; i < ListCount; ++i) named[1 + i] = text.find(store::ListLayouts[i]->TableName) != std::string::npos;
    std::exception_ptr readFailure;
    const auto readFiles = [&] {
        try {
            for (std::size_t i = 0; i <= ListCount; ++i)
                if (named[i]) found[i] = store::ReadConfigFile(configDir, i, old);
        } catch (...) {
            readFailure = std::current_exception();
        }
    };
    std::thread reader;
    try {
        reader = std::thread(readFiles);
    } catch (const std::system_error&) {
        readFiles();  // no thread to be had: one after the other
    }
    bool read = false;
    try {
        read = store::ReadConfigDocument(text, file == "-" ? std::string("-") : file, doc, errors);
    } catch (...) {
        if (reader.joinable()) reader.join();
        throw;
    }
    if (reader.joinable()) reader.join();
    if (readFailure) std::rethrow_exception(readFailure);
    std::string().swap(text);
    return read;
}

// The document read and merged with the files it gives: what --apply would leave, and how each
// file was found. False (after saying why on err) when the document or a file it gives is at
// fault.
bool ReadAndMerge(const std::string& configDir, const std::string& file, std::string text, store::MergedConfig& merged,
                  FileRead (&found)[1 + ListCount], std::FILE* err) {
    bool named[1 + ListCount];
    ConfigBytes old;
    store::ConfigDocument doc;
    std::vector<std::string> errors;
    if (!ParseWhileReading(configDir, file, text, named, old, found, doc, errors)) {
        for (const std::string& line : errors) std::fprintf(err, "%s\n", line.c_str());
        std::fprintf(err, "ruvocfg: nothing was written\n");
        return false;
    }
    bool faulty = false;
    for (std::size_t i = 0; i <= ListCount; ++i) {
        const bool given = i == 0 ? doc.Settings.has_value() : doc.Lists[i - 1].has_value();
        // A name spelt with escapes ("\u0073ettings") was not found in the text: its file is
        // read now, or it would be taken for a missing one.
        if (given && !named[i]) found[i] = store::ReadConfigFile(configDir, i, old);
        if (!given) {
            // Read for nothing: as if it had not been (RUVO.DAT stays as it is).
            if (i > 0) std::string().swap(old.Lists[i - 1]);
            continue;
        }
        if (found[i].State == FileState::Damaged || found[i].State == FileState::Unreadable) {
            std::fprintf(err, "ruvocfg: %s\n", store::FileFault(found[i]).c_str());
            faulty = true;
        }
    }
    if (faulty) {
        std::fprintf(err, "ruvocfg: nothing was written\n");
        return false;
    }
    merged = store::MergeDocument(std::move(old), std::move(doc), configDir, found[0].State == FileState::Missing);
    return true;
}

// The new version of each file the merge changed, written and synced beside it; none is in place
// yet. False (after saying why) when one cannot be.
struct Staged {
    std::vector<std::unique_ptr<runtime::PendingFile>> Pending;
    std::vector<runtime::SafeWrite> How = std::vector<runtime::SafeWrite>(1 + ListCount);
    std::vector<runtime::PendingFile*> Set;
    std::vector<std::size_t> Written;  // which files, 0 RUVO.DAT, 1 + i list i
};
bool Stage(const std::string& configDir, const store::MergedConfig& merged, Staged& staged, std::FILE* err) {
    for (std::size_t i = 0; i <= ListCount; ++i) {
        if (!merged.Changed[i]) continue;
        const store::RecordLayout& layout = i == 0 ? store::SettingsLayout : *store::ListLayouts[i - 1];
        const std::string path = store::ConfigPath(configDir, layout.FileName);
        runtime::SafeWrite& how = staged.How[i];
        how.NewFileMode = layout.NewFileMode;
        how.Private = store::HoldsPasswords(layout.FileName);
        how.KeepBackup = true;  // as every save of these files
        auto& file = staged.Pending.emplace_back(std::make_unique<runtime::PendingFile>());
        if (!file->Begin(path, how) || !file->Write(BytesOf(merged.Files, i)) || !file->Finish()) {
            std::fprintf(err, "ruvocfg: cannot write %s\n", runtime::WhereAndWhy(path, errno).c_str());
            std::fprintf(err, "ruvocfg: nothing was written\n");
            return false;
        }
        staged.Set.push_back(file.get());
        staged.Written.push_back(i);
    }
    return true;
}

// Puts the staged files in place: one by its one rename, several together, so that none is new
// without the others.
bool Commit(const std::string& configDir, Staged& staged, std::FILE* err) {
    if (const int signal = TakeWaitingStop()) {
        staged.Pending.clear();
        runtime::StopRun(signal);
    }
    if (!(staged.Set.size() == 1 ? staged.Set[0]->Commit() : store::ReplaceTogether(configDir, staged.Set))) {
        std::fprintf(err, "ruvocfg: cannot put the new files in place: %s\n", std::strerror(errno));
        std::fprintf(err, "ruvocfg: nothing was written\n");
        return false;
    }
    runtime::MarkRunComplete();
    return true;
}

// A line per file written, and what of its owner or backup could not be kept.
void Report(const std::string& configDir, const store::MergedConfig& merged, const FileRead (&found)[1 + ListCount],
            const Staged& staged, std::FILE* out, std::FILE* err) {
    const std::string shown = store::ShownConfigDir(configDir);
    for (std::size_t i : staged.Written) {
        std::string line = "Wrote " + shown + found[i].Name;
        if (i > 0) {
            const std::size_t records = merged.Files.Lists[i - 1].size() / store::ListLayouts[i - 1]->UnitSize;
            line += ", " + std::to_string(records) + (records == 1 ? " record" : " records");
        }
        std::fprintf(out, "%s\n", line.c_str());
        const std::string note = runtime::NotKeptNote(found[i].Name, staged.How[i]);
        if (!note.empty()) std::fprintf(err, "ruvocfg: %s\n", note.c_str());
    }
}

}  // namespace

int ApplyConfig(const std::string& configDir, const std::string& file, std::FILE* out, std::FILE* err) {
    std::string text;
    if (!ReadDocument(file, text, err)) return 1;
    const store::ConfigRun run = store::BeginConfigRun(configDir, err, true);  // held to the end
    if (!run.Proceed) return 1;
    store::MergedConfig merged;
    FileRead found[1 + ListCount];
    if (!ReadAndMerge(configDir, file, std::move(text), merged, found, err)) return 1;
    runtime::StopSignalsHeld hold;
    Staged staged;
    if (!Stage(configDir, merged, staged, err)) return 1;
    if (staged.Set.empty()) return 0;
    if (!Commit(configDir, staged, err)) return 1;
    Report(configDir, merged, found, staged, out, err);
    return 0;
}

int CheckConfig(const std::string& configDir, const std::string& file, std::FILE* out, std::FILE* err) {
    if (CutShort(configDir, err)) return 1;
    ConfigBytes files;
    FileRead read[1 + ListCount];
    read[0] = store::ReadConfigFile(configDir, 0, files);
    if (read[0].State == FileState::Ok && read[0].Size > store::SettingsLayout.UnitSize)
        std::fprintf(err, "ruvocfg: %s is %llu bytes; only its first %zu are its record, the rest is not read\n",
                     read[0].Name.c_str(), static_cast<unsigned long long>(read[0].Size), store::SettingsLayout.UnitSize);
    // A template's letters are the area manager's business: what it may not know is a note that
    // leaves the exit code alone, since the templates are stored as typed.
    const auto templateNotes = [&files, &read, err] {
        if (!files.Settings) return;
        for (const std::string& note : store::TemplateNotes(reinterpret_cast<const std::uint8_t*>(files.Settings->data()),
                                                             read[0].Name))
            std::fprintf(err, "ruvocfg: %s\n", note.c_str());
    };
    if (file.empty()) {
        templateNotes();
        // The files as they are: each list checked a part at a time, as it is read.
        store::CheckAside aside;
        const std::vector<std::string> lines = store::CheckConfigInParts(
            files.Settings, read[0], configDir,
            [&configDir](std::size_t i, const std::function<void(std::string_view)>& take) {
                return store::ReadConfigFileInParts(configDir, 1 + i, take);
            },
            &aside);
        return SayProblems(lines, aside, out, err);
    }
    store::CheckAside aside;
    store::DocumentLines documentLines;  // where the document's values stand in it
    aside.DocumentName = file;
    for (std::size_t i = 1; i <= ListCount; ++i) read[i] = store::ReadConfigFile(configDir, i, files);
    {
        std::string text;
        if (!ReadDocument(file, text, err)) return 1;
        store::ConfigDocument doc;
        std::vector<std::string> errors;
        if (!store::ReadConfigDocument(text, file, doc, errors)) {
            for (const std::string& line : errors) std::fprintf(err, "%s\n", line.c_str());
            return 1;
        }
        // What the document gives is there once it is applied, and so is a RUVO.DAT the apply
        // would make from the defaults.
        const bool settingsMissing = read[0].State == FileState::Missing;
        if (settingsMissing) read[0].State = FileState::Ok;
        for (std::size_t i = 0; i < ListCount; ++i)
            if (doc.Lists[i] && read[1 + i].State == FileState::Missing) read[1 + i].State = FileState::Ok;
        documentLines = std::move(doc.Lines);
        aside.Lines = &documentLines;
        files = store::MergeDocument(std::move(files), std::move(doc), configDir, settingsMissing).Files;
    }
    templateNotes();  // of the configuration as the document leaves it
    return SayProblems(store::CheckConfig(files, read, configDir, &aside), aside, out, err);
}

int RunTextMode(TextMode mode, const std::string& file) {
    runtime::InstallStopHandler(StoppedLine);
    const std::string configDir = store::ConfigDirFromEnvironment();
    switch (mode) {
    case TextMode::Export: return ExportConfig(configDir, file);
    case TextMode::Apply: return ApplyConfig(configDir, file);
    case TextMode::Check: return CheckConfig(configDir, file);
    }
    return 2;
}

}  // namespace ruvo::textmode
