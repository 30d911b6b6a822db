#include "bbslift/bbslift.h"
#include "runtime/trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bbslift/convert.h"
#include "bbslift/shown.h"
#include "bbslift/squish_config.h"
#include "bbslift/squish_file.h"
#include "runtime/pending_files.h"
#include "bbslift/write_behind.h"
#include "runtime/safe_file.h"
#include "runtime/file_io.h"
#include "runtime/version.h"
#include "runtime/nodelist.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

constexpr char CtrlZ = 26;
constexpr std::size_t ReadBlock = 1 << 16;
// New lines are collected and written in blocks of about this size.
constexpr std::size_t WriteBlock = 1 << 18;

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

void Error(WorkLine& work, std::string_view text) {
    work.Clear();
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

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

// ---- files ---------------------------------------------------------------------------------

using runtime::UniqueFd;
using runtime::WriteAll;


// Lines of AREAS.BBS: ended by LF or CR LF; a Ctrl-Z ends the file; a last line without a line
// end still counts. Lines are handed out whole, however long.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), buffer_(ReadBlock) {}

    // True with the next line; false at the end of the file or on a read error (error() tells).
    bool Next(std::string_view& line) {
        carry_.clear();
        while (!ended_) {
            if (pos_ == len_ && !Fill()) break;
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* at = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
            if (!at) at = end;
            // A Ctrl-Z before the line end ends the file there.
            if (ctrlZ_ < at) at = ctrlZ_;
            if (at == end) {
                carry_.append(begin, end);
                pos_ = len_;
                continue;
            }
            if (*at == CtrlZ) ended_ = true;
            pos_ = static_cast<std::size_t>(at - buffer_.data()) + 1;
            if (carry_.empty()) {
                line = std::string_view(begin, static_cast<std::size_t>(at - begin));
            } else {
                carry_.append(begin, at);
                line = carry_;
            }
            if (ended_ && line.empty()) return false;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return true;
        }
        if (carry_.empty()) return false;
        line = carry_;
        if (line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    bool error() const { return error_; }

private:
    bool Fill() {
        pos_ = len_ = 0;
        while (true) {
            ssize_t n = read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = true;
            if (n <= 0) {
                ended_ = true;
                return false;
            }
            len_ = static_cast<std::size_t>(n);
            // Looked for once per block rather than once per line: there is at most one.
            const void* z = std::memchr(buffer_.data(), CtrlZ, len_);
            ctrlZ_ = z ? static_cast<const char*>(z) : buffer_.data() + len_;
            return true;
        }
    }

    int fd_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    const char* ctrlZ_ = nullptr;  // the first Ctrl-Z of the block, else its end
    bool ended_ = false, error_ = false;
    std::string carry_;
};

std::string Quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q.push_back('`');
    q.append(text);
    q.push_back('\'');
    return q;
}

struct Arguments {
    bool lookOnly = false;  // --dry-run
    std::string areasName, squishName;  // upper-cased, for the messages
    std::uint8_t level = 0;
    std::string locks;
};

// The directory part of a path, with its "/"; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One line for an area that lost something or that Squish will not read as written.
std::string NotesLine(std::string_view tag, const AreaNotes& notes) {
    std::string line = " Area " + Quoted(Shown(tag)) + ":";
    const char* sep = " ";
    if (!notes.LeftOut.empty()) {
        line += sep;
        line += "left out what is neither an address nor a switch:";
        for (std::string_view word : notes.LeftOut) line.append(" ").append(Shown(word));
        sep = "; ";
    }
    if (notes.LostNodes > 0) {
        line += sep;
        line += "node list longer than 255 characters, " + std::to_string(notes.LostNodes) +
                (notes.LostNodes == 1 ? " address" : " addresses") + " left out";
        sep = "; ";
    }
    if (notes.LongPath > 0) {
        line += sep;
        line += "path of " + std::to_string(notes.LongPath) + " characters, longer than Squish reads (" +
                std::to_string(SquishWordBuffer - 1) + ")";
    }
    return line + ".";
}

// The areas of AREAS.BBS as new lines in out. Returns how many areas were converted. What it
// has to say of an area is kept until Say, so that the run can first wait for the lines before
// to be written: a write that fails ends the run before anything of the areas after it is said.
class AreasRun {
public:
    AreasRun(const LineFormat& format, TagSet& known, WorkLine& work)
        : converter_(format), known_(known), work_(work) {}

    void Line(std::string_view line, std::string& out) {
        const AreaWords words = SplitAreaLine(line);
        if (words.Path.empty()) return;  // empty, blanks or a comment
        if (!originSeen_) {
            originSeen_ = true;
            if (IsOriginLine(words)) return;
        }
        if (words.Tag.empty()) return;
        tag_.clear();
        AppendUpper(tag_, words.Tag.substr(0, runtime::MaxTextLength - 1));
        // The area is converted before its tag is looked up, so that the look-up's slot comes
        // into the cache meanwhile; the lines of an area already defined are taken back.
        known_.Prefetch(tag_);
        const std::size_t start = out.size();
        converter_.Convert(words, tag_, out, notes_);
        if (!known_.InsertUpper(tag_)) {
            out.resize(start);
            said_.push_back(" Area " + Quoted(Shown(tag_)) + ": already defined, not appended again.");
            return;
        }
        ++converted_;
        work_.Show(tag_);
        if (notes_.Any()) said_.push_back(NotesLine(tag_, notes_));
    }

    bool HasSaid() const { return !said_.empty(); }
    // Says what the areas converted so far left to say.
    void Say() {
        for (const std::string& text : said_) Error(work_, text);
        said_.clear();
    }

    std::size_t Converted() const { return converted_; }

private:
    static void AppendUpper(std::string& out, std::string_view s) {
        const std::size_t start = out.size();
        out.resize(start + s.size());
        runtime::PutUpperCase(out.data() + start, s);
    }

    AreaConverter converter_;
    TagSet& known_;
    WorkLine& work_;
    AreaNotes notes_;
    std::vector<std::string> said_;
    std::string tag_;
    bool originSeen_ = false;
    std::size_t converted_ = 0;
};

// Opens AREAS.BBS; a directory is no AREAS.BBS.
UniqueFd OpenAreas(const char* path, struct stat& st) {
    // A file of the command line: read with the runner's own rights, a link in its place followed
    // only when it is the runner's.
    const runtime::RunnerRights runner;
    UniqueFd areas(runtime::OpenThroughLinks(path, runtime::LinkRule::RunnerOnly, O_RDONLY | O_CLOEXEC));
    if (areas.Open() && (fstat(areas.Value, &st) != 0 || S_ISDIR(st.st_mode))) close(areas.Release());
    return areas;
}

void ReadFailed(const Arguments& args, WorkLine& work) {
    Error(work, " Unable to read AREAS file " + Quoted(args.areasName) + ": " + std::strerror(errno) +
                    "; the Squish file is left as it was.");
}

// A copy that cannot be made beside the Squish file is an open error: the run needs to write
// in the file's directory.
int AppendFailed(const SquishFile& squish, const Arguments& args, WorkLine& work) {
    const int e = errno;
    if (!squish.Made()) {
        Error(work, " Unable to open Squish file " + Quoted(args.squishName) + "!\n (no new copy of it can be made in its directory: " +
                        std::strerror(e) + ")\n");
        return exitcode::NotOpened;
    }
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
    const std::string note = runtime::NotKeptNote(args.squishName, squish.How());
    if (!note.empty()) Error(work, " " + note);
    return exitcode::Ok;
}

// Converts every area of AREAS.BBS and puts them after the Squish file's text.
int Lift(const char* areasPath, const char* squishPath, const Arguments& args, const EnterDirectory& enter) {
    if (enter)
        if (const int code = enter(squishPath, !args.lookOnly)) return code;
    WorkLine work;
    if (args.lookOnly) work.enabled = false;
    struct stat st{};
    UniqueFd areas = OpenAreas(areasPath, st);
    if (!areas.Open()) {
        Error(work, " Unable to open AREAS file " + Quoted(args.areasName) + "!\n");
        return exitcode::NotOpened;
    }
    SquishFile squish(squishPath);
    if (args.lookOnly) squish.LookOnly();
    // Writing into the file being read would feed the new lines back in without end.
    struct stat sq{};
    const bool sameFile = stat(squishPath, &sq) == 0 && sq.st_dev == st.st_dev && sq.st_ino == st.st_ino;
    if (sameFile || !squish.Open()) {
        Error(work, " Unable to open Squish file " + Quoted(args.squishName) + "!\n");
        return exitcode::NotOpened;
    }
    squish.RemoveStaleCopies();

    SquishKnowledge known;
    ScanSquishConfig(squish.Kept(), DirectoryOf(squishPath), ReadIncludeFile, known);
    for (const std::string& problem : known.Problems) Error(work, problem);

    LineFormat format{args.level, args.locks, squish.LineEnd(), known.Start};
    AreasRun run(format, known.Tags, work);
    LineReader reader(areas.Value);
    std::string out;
    out.reserve(WriteBlock + (1 << 16));
    WriteBehind behind(squish);
    for (std::string_view line; reader.Next(line);) {
        run.Line(line, out);
        // What is said of an area is said at once, but only once the block before it is written.
        if (run.HasSaid() || out.size() >= WriteBlock) {
            if (!behind.Wait()) return AppendFailed(squish, args, work);
            run.Say();
        }
        if (out.size() < WriteBlock) continue;
        if (squish.Appended()) {
            behind.Hand(out);
        } else {  // the first block makes the copy, here where the stop signals are held
            if (!squish.Append(out)) return AppendFailed(squish, args, work);
            out.clear();
        }
    }
    if (!behind.Wait()) return AppendFailed(squish, args, work);
    run.Say();
    if (reader.error()) {
        ReadFailed(args, work);
        return exitcode::ReadError;
    }
    if (!out.empty() && !squish.Append(out)) return AppendFailed(squish, args, work);
    // A run that appends nothing leaves the file as it was, its Ctrl-Z tail included.
    int code = exitcode::Ok;
    if (squish.Appended())
        code = ReplaceSquish(squish, args, work);
    else
        squish.Keep();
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
    args.areasName = runtime::UpperCase(argv[1]);
    args.squishName = runtime::UpperCase(argv[2]);
    args.level = static_cast<std::uint8_t>(runtime::TextToLong(argv[3]) & 0xFF);
    args.locks = runtime::Cut(argv[4]);
    runtime::InstallStopHandler(nullptr);  // the Squish file stays as it was; nothing to say
    return Lift(argv[1], argv[2], args, enter);
}

}  // namespace ruvo::bbslift
