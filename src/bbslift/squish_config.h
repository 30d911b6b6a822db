// What bbslift needs to know of the Squish configuration it appends to, read the way Squish reads
// its configuration: the system's address and the areas already defined.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbslift/tag_set.h"
#include "runtime/nodelist.h"

namespace ruvo::bbslift {

// Where the text of a Squish configuration file ends: at a Ctrl-Z within its last 128 bytes
// (an editor of old put one there), else at its end. A Ctrl-Z before that is a byte of a line.
std::size_t TextEnd(std::string_view text);

// Include lines nest at most this deep.
inline constexpr int MaxIncludeDepth = 8;

// A file by its device and inode: a file read once is not read again, under any name.
struct FileId {
    std::uint64_t Device = 0, Inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

struct SquishKnowledge {
    bool HasAddress = false;
    runtime::AddressStart Start;  // zone and net of the first Address line; 1:1 without one
    TagSet Tags;                  // tags of EchoArea, NetArea, BadArea and DupeArea lines
    std::vector<std::string> Problems;  // include lines not read, one line each: "file:12: ..."
};

// Tells which file an included path names and, unless it is one of read, reads its bytes into
// text (a Ctrl-Z ends it); false with a reason when it cannot. A parameter so that tests and
// fuzzing need no files.
using IncludeReader = std::function<bool(const std::string& path, const std::vector<FileId>& read, std::string& text,
                                         std::string& reason, FileId& id)>;

// The include reader of a real run: regular files only, never waiting on a FIFO or device.
bool ReadIncludeFile(const std::string& path, const std::vector<FileId>& read, std::string& text,
                     std::string& reason, FileId& id);

// Learns from the text of a Squish file (up to its TextEnd): each line is cut at its first ";"
// (the rest is a comment to Squish), keywords are compared without regard to letter case, and
// an "Include" line reads the file it names in its place, a relative name taken from directory
// (which ends in "/" or is empty). Each file is read once (self is the Squish file's own), so
// the cost is that of its bytes however the files include each other. name is the Squish
// file's, for the problems.
void ScanSquishConfig(std::string_view text, const std::string& name, const std::string& directory,
                      const IncludeReader& read, SquishKnowledge& into, FileId self = {});

}  // namespace ruvo::bbslift
