// What bbslift needs to know of the Squish configuration it appends to, read the way Squish reads
// its configuration: the system's address and the areas already defined.
#pragma once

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

// Include lines nest at most this deep, so a file that includes itself ends.
inline constexpr int MaxIncludeDepth = 8;

struct SquishKnowledge {
    bool HasAddress = false;
    runtime::AddressStart Start;  // zone and net of the first Address line; 1:1 without one
    TagSet Tags;                  // tags of EchoArea, NetArea, BadArea and DupeArea lines
    std::vector<std::string> Problems;  // include files that could not be read, one line each
};

// Reads the bytes of an included file into text (a Ctrl-Z ends it); false with a reason when
// it cannot. A parameter so that tests and fuzzing need no files.
using IncludeReader = std::function<bool(const std::string& path, std::string& text, std::string& reason)>;

// The include reader of a real run: regular files only, never waiting on a FIFO or device.
bool ReadIncludeFile(const std::string& path, std::string& text, std::string& reason);

// Learns from the text of a Squish file (up to its TextEnd): each line is cut at its first ";"
// (the rest is a comment to Squish), keywords are compared without regard to letter case, and
// an "Include" line reads the file it names in its place, a relative name taken from directory
// (which ends in "/" or is empty).
void ScanSquishConfig(std::string_view text, const std::string& directory, const IncludeReader& read,
                      SquishKnowledge& into);

}  // namespace ruvo::bbslift
