/*
 * Gathers from a Squish configuration the area tags it defines and the first address that can be
 * parsed, following include files where they are named. Scan splits a text into lines, Line acts
 * on the keyword, and Include reads another file and goes back into Scan one level deeper. All
 * levels share one list of files read and one result, so an address in an include comes before one
 * further down in the including file. The reader is passed in by the caller; ReadIncludeFile is
 * one that reads from disk.
 */
#include "bbslift/squish_config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/file_io.h"
#include "runtime/locale.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

using runtime::Shown;

namespace {

constexpr char CtrlZ = 26;

bool IsAreaKeyword(std::string_view word) {
    for (std::string_view area : {"ECHOAREA", "NETAREA", "BADAREA", "DUPEAREA"})
        if (runtime::SameIgnoringCase(word, area)) return true;
    return false;
}

struct Scanner {
    const std::string& directory;
    const IncludeReader& read;
    SquishKnowledge& into;
    std::vector<FileId> seen;  // the files read so far; a few, so a list does

    // A problem of line number of the file shown as where.
    void Problem(const std::string& where, std::size_t number, const std::string& text) {
        into.Problems.push_back(where + ":" + std::to_string(number) + ": " + text);
    }

    // The name must not be empty, which Line checks. A relative name gets directory put in front
    // as it is, with no slash added, and at every depth it is the same directory, not that of the
    // including file.
    void Include(std::string_view name, int depth, const std::string& where, std::size_t number) {
        std::string path(name);
        if (path.front() != '/') path.insert(0, directory);
        const std::string shown = Shown(path);
        // Files named in the main text have depth 1, so one at exactly MaxIncludeDepth is still
        // read.
        if (depth > MaxIncludeDepth) {
            Problem(where, number, "Include file `" + shown + "' is nested more than " +
                                       std::to_string(MaxIncludeDepth) + " deep; it is not read.");
            return;
        }
        std::string text, reason;
        FileId id;
        if (!read(path, seen, text, reason, id)) {
            Problem(where, number, "Unable to read include file `" + shown + "': " + reason +
                                       "; the areas it defines are not known.");
            return;
        }
        // Checked only after the read, since the identity comes from the reader. The text may be
        // empty in this case.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
            Problem(where, number, "Include file `" + shown + "' was read already; it is not read again.");
            return;
        }
        // Entered before the scan, so that a file that includes itself, directly or through
        // others, is not read again.
        seen.push_back(id);
        Scan(text, depth, shown);
    }

    void Line(std::string_view line, int depth, const std::string& where, std::size_t number) {
        // Drops a comment; without a semicolon, find gives npos and the whole line stays.
        line = line.substr(0, line.find(';'));
        std::string_view keyword = runtime::TakeWord(line);
        if (keyword.empty()) return;
        if (IsAreaKeyword(keyword)) {
            std::string_view tag = runtime::TakeWord(line);
            if (!tag.empty()) into.Tags.Insert(tag.substr(0, runtime::MaxTextLength));
        } else if (!into.HasAddress && runtime::SameIgnoringCase(keyword, "ADDRESS")) {
            runtime::NodeAddress a;
            // An address that does not parse leaves HasAddress false, so the next ADDRESS line
            // gets its turn.
            if (runtime::ParseAddress(runtime::TakeWord(line), a)) {
                into.HasAddress = true;
                into.Start = {a.Zone, a.Net};
            }
        } else if (runtime::SameIgnoringCase(keyword, "INCLUDE")) {
            std::string_view name = runtime::TakeWord(line);
            if (!name.empty()) Include(name, depth + 1, where, number);
        }
    }

    void Scan(std::string_view text, int depth, const std::string& where) {
        text = text.substr(0, TextEnd(text));
        for (std::size_t number = 1; !text.empty(); ++number) {
            std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // A last line without a newline takes all that is left, which ends the loop.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            Line(line, depth, where, number);
        }
    }
};

}  // namespace

// Looks for the end mark in the last 128 bytes only. In a text of 1000 bytes the search starts at
// 872: a Ctrl-Z at 990 ends the text there, one at 500 stays part of it. A shorter text is
// searched whole.
std::size_t TextEnd(std::string_view text) {
    constexpr std::size_t CtrlZBlock = 128;
    const std::size_t block = std::min(text.size(), CtrlZBlock);
    const std::size_t z = text.find(CtrlZ, text.size() - block);
    return z == std::string_view::npos ? text.size() : z;
}

bool ReadIncludeFile(const std::string& path, const std::vector<FileId>& read, std::string& text,
                     std::string& reason, FileId& id) {
    // Regular files only: a FIFO or a device under the name must not hold the run.
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        reason = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd.Value, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Device and inode identify the file itself, so another spelling of the path or a link to it
    // is recognised.
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (std::find(read.begin(), read.end(), id) != read.end()) return true;  // its bytes are not needed
    if (!runtime::ReadToEnd(fd.Value, text)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void ScanSquishConfig(std::string_view text, const std::string& name, const std::string& directory,
                      const IncludeReader& read, SquishKnowledge& into, FileId self) {
    Scanner scanner{directory, read, into, {}};
    // A default FileId means the caller gave no identity; otherwise the main file counts as read,
    // and an include that leads back to it is reported.
    if (self != FileId{}) scanner.seen.push_back(self);
    scanner.Scan(text, 0, Shown(name));
}

}  // namespace ruvo::bbslift
