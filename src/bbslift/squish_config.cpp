/*
 * Scans a Squish configuration line by line for the areas it defines and the first address that
 * parses, collecting both in one SquishKnowledge. Scan cuts a text into lines, Line acts on the
 * keyword, and Include reads the named file and hands it back to Scan one level deeper, so its
 * lines take effect at the point where it is named. An include that cannot be read becomes an
 * entry in Problems and the scan goes on.
 */
#include "bbslift/squish_config.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bbslift/shown.h"
#include "runtime/file_io.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

constexpr char CtrlZ = 26;

// The second argument must already be in upper case, since only word is folded; bytes outside a to
// z are compared as they are.
bool SameWord(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

bool IsAreaKeyword(std::string_view word) {
    return SameWord(word, "ECHOAREA") || SameWord(word, "NETAREA") || SameWord(word, "BADAREA") ||
           SameWord(word, "DUPEAREA");
}

struct Scanner {
    const std::string& directory;
    const IncludeReader& read;
    SquishKnowledge& into;

    void Include(std::string_view name, int depth) {
        std::string path(name);
        // Line passes no empty name, which front() relies on. A relative name is joined to the
        // same directory at each level, not to that of the including file.
        if (path.front() != '/') path.insert(0, directory);
        const std::string shown = Shown(path);
        // The outermost text has depth 0, so depths 1 to 8 are read and 9 is refused with a
        // problem line.
        if (depth > MaxIncludeDepth) {
            into.Problems.push_back(" Include file `" + shown + "' is nested more than " +
                                    std::to_string(MaxIncludeDepth) + " deep; it is not read.");
            return;
        }
        std::string text, reason;
        if (!read(path, text, reason)) {
            into.Problems.push_back(" Unable to read include file `" + shown + "': " + reason +
                                    "; the areas it defines are not known.");
            return;
        }
        Scan(text, depth);
    }

    void Line(std::string_view line, int depth) {
        line = line.substr(0, line.find(';'));
        std::string_view keyword = runtime::TakeWord(line);
        if (keyword.empty()) return;
        if (IsAreaKeyword(keyword)) {
            std::string_view tag = runtime::TakeWord(line);
            if (!tag.empty()) into.Tags.Insert(tag.substr(0, runtime::MaxTextLength));
        } else if (!into.HasAddress && SameWord(keyword, "ADDRESS")) {
            // HasAddress is set only when the address parses, so a malformed Address line leaves
            // the place to a later one.
            runtime::NodeAddress a;
            if (runtime::ParseAddress(runtime::TakeWord(line), a)) {
                into.HasAddress = true;
                into.Start = {a.Zone, a.Net};
            }
        } else if (SameWord(keyword, "INCLUDE")) {
            std::string_view name = runtime::TakeWord(line);
            if (!name.empty()) Include(name, depth + 1);
        }
    }

    void Scan(std::string_view text, int depth) {
        text = text.substr(0, TextEnd(text));
        while (!text.empty()) {
            std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            Line(line, depth);
        }
    }
};

}  // namespace

std::size_t TextEnd(std::string_view text) {
    constexpr std::size_t CtrlZBlock = 128;
    const std::size_t block = std::min(text.size(), CtrlZBlock);
    // In a text of 1000 bytes the search starts at 872; in one of 128 or fewer it starts at 0.
    const std::size_t z = text.find(CtrlZ, text.size() - block);
    return z == std::string_view::npos ? text.size() : z;
}

bool ReadIncludeFile(const std::string& path, std::string& text, std::string& reason) {
    // Regular files only: a FIFO or a device under the name must not hold the run.
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        reason = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    if (!runtime::ReadToEnd(fd.Value, text)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void ScanSquishConfig(std::string_view text, const std::string& directory, const IncludeReader& read,
                      SquishKnowledge& into) {
    Scanner{directory, read, into}.Scan(text, 0);
}

}  // namespace ruvo::bbslift
