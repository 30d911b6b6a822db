#include "bbslift/bbslift.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "bbslift/areas_file.h"
#include "bbslift/convert.h"
#include "bbslift/lift_run.h"
#include "bbslift/squish_config.h"
#include "bbslift/squish_file.h"
#include "runtime/file_io.h"
#include "runtime/locale.h"
#include "runtime/pending_files.h"
#include "runtime/safe_file.h"
#include "runtime/stop_signals.h"
#include "runtime/strings.h"
#include "runtime/trust.h"
#include "runtime/version.h"

namespace ruvo::bbslift {

using runtime::Shown;

namespace {

// ---- console -------------------------------------------------------------------------------

void Out(std::string_view text, std::FILE* to = stdout) { std::fwrite(text.data(), 1, text.size(), to); }

// The area-in-work line lives on the terminal only; it is cleared before any error text so that
// the error starts a line of its own.
struct WorkLine {
    bool shown = false;
    bool enabled = isatty(STDOUT_FILENO) == 1;  // off in a look, whose standard output is the lines
    std::timespec last{};

    // Shows the tag, at most some twenty times a second: a terminal that is sent every one of
    // many thousand areas slows the run down and shows no more.
    void Show(std::string_view tag) {
        if (!enabled) return;
        std::timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsedMs = (now.tv_sec - last.tv_sec) * 1000L + (now.tv_nsec - last.tv_nsec) / 1000000L;
        if (shown && elapsedMs < 50) return;
        last = now;
        Out("\r\x1b[K");
        Out(Shown(tag));
        Out(" ");
        std::fflush(stdout);
        shown = true;
    }
    void Clear() {
        if (!enabled || !shown) return;
        Out("\r\x1b[K");
        std::fflush(stdout);
        shown = false;
    }
};

// Lines for standard error, each ended by "\n", in one write.
void Say(WorkLine& work, std::string_view lines) {
    work.Clear();
    std::fflush(stdout);
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

void Error(WorkLine& work, std::string_view text) { Say(work, std::string(text) + "\n"); }

// What is said of the areas, written to standard error on a thread of its own while the lines of
// the next part are written: a third of the areas of a big AREAS.BBS may be named, and then the
// notes are as many bytes as a fifth of the new lines. Only where no area-in-work line is shown,
// so that the two never meet on a terminal; there the notes are said at once.
class NotesBehind {
public:
    explicit NotesBehind(WorkLine& work) : work_(work) {}
    NotesBehind(const NotesBehind&) = delete;
    NotesBehind& operator=(const NotesBehind&) = delete;
    ~NotesBehind() {
        Flush();
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

    void Say(std::string&& notes) {
        if (work_.enabled || !Start()) {
            bbslift::Say(work_, notes);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            waiting_.append(notes);
        }
        changed_.notify_one();
    }
    // Waits until everything handed over is written.
    void Flush() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    }

private:
    bool Start() {
        if (thread_.joinable()) return true;
        try {
            runtime::StopSignalsHeld held;  // a stop is handled where the run holds the signals
            thread_ = std::thread([this] { Run(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void Run() {
        std::string writing;
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            writing.swap(waiting_);
            writing_ = true;
            lock.unlock();
            std::fwrite(writing.data(), 1, writing.size(), stderr);
            std::fflush(stderr);
            writing.clear();
            lock.lock();
            writing_ = false;
            changed_.notify_all();
        }
    }

    WorkLine& work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_;
    bool writing_ = false, ending_ = false;
    std::thread thread_;
};

void ShowUsage() {
    Out("Usage: BBSLIFT <areas.bbs> <squish.cfg> <level> <lock(s)>\n"
        "\n"
        "  <areas.bbs>   Your AREAS.BBS file to import.\n"
        "  <squish.cfg>  Your SQUISH.CFG file to which the areas will be appended to.\n"
        "  <level>       Access level to assign to areas (0-255).\n"
        "  <lock(s)>     Lock characters to assign to areas (`A'..`Z')\n"
        "\n");
}

// --help: the usage, and the forms beside it.
void ShowHelp() {
    ShowUsage();
    Out("       bbslift --dry-run <areas.bbs> <squish.cfg> <level> <lock(s)>\n"
        "                     writes what would be appended to standard output, changes no file\n"
        "       bbslift --version\n"
        "\n");
}

// ---- arguments -----------------------------------------------------------------------------

using runtime::UniqueFd;

std::string Quoted(std::string_view text) { return "`" + Shown(text) + "'"; }

struct Arguments {
    bool lookOnly = false;  // --dry-run
    std::string areasName, squishName;  // as typed, for the messages
    std::uint8_t level = 0;
    std::string locks;
};

bool HoldsControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
}

// The arguments after the two file names; the empty text when they can be right, else the line
// that says which one cannot and why.
std::string ReadArguments(int argc, const char* const* argv, Arguments& args) {
    std::int32_t level = 0;
    if (!runtime::ReadLong(argv[3], level) || level < 0 || level > 255)
        return "the level " + Quoted(argv[3]) + " is not a whole number from 0 to 255";
    args.level = static_cast<std::uint8_t>(level);
    const std::string_view locks = argv[4];
    if (HoldsControl(locks) || locks.find(' ') != std::string_view::npos)
        return "the locks " + Quoted(locks) + " are not one word without control characters";
    if (locks.size() > runtime::MaxTextLength)
        return "the locks are " + std::to_string(locks.size()) + " characters long, more than 255";
    if (argc > 5) return "a fifth argument " + Quoted(argv[5]) + " is one too many (the locks are one word)";
    args.locks = locks;
    return {};
}

// ---- files ---------------------------------------------------------------------------------

// Where the relative names of Include lines start: the Squish file's directory with its "/",
// empty for a bare name.
std::string IncludeDirectory(const std::string& path) { return runtime::DirectoryPartOf(path); }

// The system's reason for errno, as a sysop can act on it.
std::string Reason(int e) { return e == EINVAL ? "not a regular file" : std::strerror(e); }

// Opens AREAS.BBS; a directory is no AREAS.BBS.
UniqueFd OpenAreas(const char* path, struct stat& st) {
    // A file of the command line: read with the runner's own rights, a link in its place followed
    // only when it is the runner's.
    const runtime::RunnerRights runner;
    UniqueFd areas(runtime::OpenThroughLinks(path, runtime::LinkRule::RunnerOnly, O_RDONLY | O_CLOEXEC));
    if (areas.Open() && fstat(areas.Value, &st) != 0) close(areas.Release());
    if (areas.Open() && S_ISDIR(st.st_mode)) {
        close(areas.Release());
        errno = EISDIR;
    }
    return areas;
}

int NotOpened(WorkLine& work, std::string_view what, const std::string& name, const std::string& reason) {
    Error(work, " Unable to open " + std::string(what) + " file " + Quoted(name) + ": " + reason + "!\n");
    return exitcode::NotOpened;
}

// A copy that cannot be made beside the Squish file is an open error: the run needs to write
// in the file's directory.
int AppendFailed(const SquishFile& squish, const Arguments& args, WorkLine& work) {
    const int e = errno;
    if (args.lookOnly) {  // what a look writes goes to standard output
        Error(work, "bbslift: unable to write standard output: " + std::string(std::strerror(e)));
        return exitcode::WriteError;
    }
    if (!squish.Made())
        return NotOpened(work, "Squish", args.squishName, "no new copy of it can be made in its directory: " + Reason(e));
    Error(work, " Unable to write Squish file " + Quoted(args.squishName) + ": " + std::strerror(e) +
                    "; the file is left as it was.");
    return exitcode::WriteError;
}

// Puts the new file in place and says what the sysop should know of it.
int ReplaceSquish(SquishFile& squish, const Arguments& args, WorkLine& work) {
    switch (squish.Replace()) {
    case SquishFile::Replaced::Yes: break;
    case SquishFile::Replaced::WriteError: return AppendFailed(squish, args, work);
    case SquishFile::Replaced::Changed:
        Error(work, " Squish file " + Quoted(args.squishName) +
                        " was changed by another program during the run; it is left as it was, nothing is appended.");
        return exitcode::Changed;
    }
    if (args.lookOnly) return exitcode::Ok;
    if (squish.HardLinks() > 1)
        Error(work, " Squish file " + Quoted(args.squishName) + ": its other " + std::to_string(squish.HardLinks() - 1) +
                        " hard link(s) keep the old text.");
    const std::string note = runtime::NotKeptNote(Shown(args.squishName), squish.How());
    if (!note.empty()) Error(work, " " + note);
    return exitcode::Ok;
}

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The run's last line: what it did with the areas of AREAS.BBS.
std::string Summary(const Arguments& args, const LiftCounts& counts) {
    return Shown(args.areasName) + ": " + Count(counts.Appended, "area", "areas") +
           (args.lookOnly ? " to append to " : " appended to ") + Quoted(args.squishName) + ", " +
           std::to_string(counts.Defined) + " already there, " + std::to_string(counts.Named) + " named.";
}

// AREAS.BBS read whole before anything else is touched (a line may give an area that an earlier
// one gave already, and the lines of both are joined), with the first line that holds a word.
// 0, or the exit code of a run that ends here.
int ReadAreas(const char* areasPath, const Arguments& args, WorkLine& work, std::unique_ptr<Workers>& workers,
              AreasText& text, FirstLine& first, struct stat& st) {
    UniqueFd areas = OpenAreas(areasPath, st);
    if (!areas.Open()) return NotOpened(work, "AREAS", args.areasName, Reason(errno));
    // A small AREAS.BBS is one part, worked on by this thread alone; a big one by several.
    workers = std::make_unique<Workers>(!S_ISREG(st.st_mode) || st.st_size >= static_cast<off_t>(2 * ChunkBytes) ? WorkThreads() : 1);
    bool read = false;
    {
        const runtime::RunnerRights runner;
        read = text.Read(areas.Value, *workers);
    }
    if (!read) {
        Error(work, " Unable to read AREAS file " + Quoted(args.areasName) + ": " + std::strerror(errno) +
                        "; the Squish file is left as it was.");
        return exitcode::ReadError;
    }
    first = FindFirstLine(text.Text());
    if (first.SquishLike) {
        Error(work, "bbslift: AREAS file " + Quoted(args.areasName) +
                        " looks like a Squish configuration file: are the two file names the other way round? (its line " +
                        std::to_string(first.Number) + " begins with " + Quoted(first.Keyword) +
                        "); nothing is appended.");
        return exitcode::Refused;
    }
    return 0;
}

// The Squish file opened under its lock (another run waited for, and that said), read as Squish
// reads it. 0, or the exit code of a run that ends here.
int OpenSquish(const char* squishPath, const Arguments& args, WorkLine& work, const struct stat& areas,
               SquishFile& squish, SquishKnowledge& known) {
    if (args.lookOnly) squish.LookOnly();
    // Writing into the file being read would feed the new lines back in without end.
    struct stat sq{};
    if (stat(squishPath, &sq) == 0 && sq.st_dev == areas.st_dev && sq.st_ino == areas.st_ino)
        return NotOpened(work, "Squish", args.squishName, "it is the AREAS file itself");
    bool waitSaid = false;
    const auto waiting = [&] {
        if (waitSaid) return;
        waitSaid = true;
        Error(work, "bbslift: waiting for another bbslift run on " + Quoted(args.squishName));
    };
    if (!squish.Open(waiting)) return NotOpened(work, "Squish", args.squishName, Reason(errno));
    squish.RemoveStaleCopies();
    ScanSquishConfig(squish.Kept(), args.squishName, IncludeDirectory(squishPath), ReadIncludeFile, known, squish.Id());
    if (!known.Problems.empty()) {
        std::string lines;
        for (const std::string& problem : known.Problems) lines.append(problem).append("\n");
        Say(work, lines);
    }
    return 0;
}

// The parts of the run's areas written to the copy in order, each part's notes said once the
// part before is written, so that a write that fails ends the run before anything of the areas
// after it is said. False when a write failed (errno as it left it).
bool WriteParts(AreasLift& lift, SquishFile& squish, WorkLine& work, LiftCounts& counts) {
    bool failed = false;
    NotesBehind notes(work);
    lift.Convert([&](LiftPart& part) {
        if (!part.Notes.empty()) notes.Say(std::move(part.Notes));
        if (!part.Lines.empty() && !squish.Append(part.Lines)) {
            failed = true;
            return false;
        }
        if (!part.LastTag.empty()) work.Show(part.LastTag);
        counts.Add(part.Counts);
        return true;
    });
    const int e = errno;
    notes.Flush();
    errno = e;
    return !failed;
}

// Converts every area of AREAS.BBS and puts them after the Squish file's text.
int Lift(const char* areasPath, const char* squishPath, const Arguments& args, const EnterDirectory& enter) {
    if (enter)
        if (const int code = enter(squishPath, !args.lookOnly)) return code;
    WorkLine work;
    if (args.lookOnly) work.enabled = false;
    struct stat st{};
    std::unique_ptr<Workers> workers;
    AreasText text;
    FirstLine first;
    if (const int code = ReadAreas(areasPath, args, work, workers, text, first, st)) return code;
    SquishFile squish(squishPath);
    SquishKnowledge known;
    if (const int code = OpenSquish(squishPath, args, work, st, squish, known)) return code;

    LineFormat format{args.level, args.locks, squish.LineEnd(), known.Start};
    AreasLift lift(text.Text(), first, format, known.Tags, Shown(args.areasName), *workers);
    lift.Plan();
    // What may not be written is not written, though the directory would let the new copy
    // take the old one's place; a look fails where the run would.
    bool directory = false;
    if (lift.Appends() && !squish.MayWrite(directory)) {
        const std::string reason = Reason(errno);
        return NotOpened(work, "Squish", args.squishName,
                         directory ? "no new copy of it can be made in its directory: " + reason : reason);
    }
    LiftCounts counts;
    if (!WriteParts(lift, squish, work, counts)) return AppendFailed(squish, args, work);
    // A run that appends nothing leaves the file as it was, its Ctrl-Z tail included.
    int code = exitcode::Ok;
    if (squish.Appended())
        code = ReplaceSquish(squish, args, work);
    else
        squish.Keep();
    if (code == exitcode::Ok) Error(work, Summary(args, counts));
    work.Clear();
    std::fflush(stdout);
    return code;
}

}  // namespace

int BbsLift(int argc, const char* const* argv, const EnterDirectory& enter) {
    // Under a file-size limit a write must fail and be reported, so that the Squish file is put
    // back, rather than end the program half way.
    signal(SIGXFSZ, SIG_IGN);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--version") {
        Out("bbslift " + std::string(runtime::Version) + "\n");
        return exitcode::Ok;
    }
    Arguments args;
    args.lookOnly = first == "--dry-run";
    if (args.lookOnly) {  // the start lines go where the appended bytes do not
        --argc;
        ++argv;
    }
    Out("\nBBSLIFT  Import AREAS.BBS to SQUISH.CFG Ruvo Utility, Version " + std::string(runtime::Version) + ".\n\n",
        args.lookOnly ? stderr : stdout);
    std::fflush(stdout);  // a stop ends the run with _exit, which flushes nothing
    if (first == "--help" || first == "-h") {
        ShowHelp();
        return exitcode::Ok;
    }
    if (argc < 5) {
        ShowUsage();
        std::fflush(stdout);
        return exitcode::Ok;
    }
    args.areasName = argv[1];
    args.squishName = argv[2];
    if (const std::string refused = ReadArguments(argc, argv, args); !refused.empty()) {
        WorkLine work;
        Error(work, "bbslift: " + refused + "; nothing is appended.");
        return exitcode::Refused;
    }
    runtime::InstallStopHandler(nullptr);  // the Squish file stays as it was; nothing to say
    return Lift(argv[1], argv[2], args, enter);
}

}  // namespace ruvo::bbslift
