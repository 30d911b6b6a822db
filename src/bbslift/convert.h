// One AREAS.BBS area line to its "EchoArea" and ";EchoSpec" lines of the Squish configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/nodelist.h"

namespace ruvo::bbslift {

// The dimensions the node lists are written in: zones and nets only where they change.
inline constexpr std::uint8_t NodeDimensions = 0;
// Tag and its blank are padded to this width; a longer tag keeps one blank.
inline constexpr int TagWidth = 15;

struct AreaResult {
    bool IsArea = false;       // false: empty, comment or tagless line, nothing appended
    std::string Tag;           // the tag, upper-cased, for the console and the messages
    std::size_t LostNodes = 0; // addresses left out because the node list passed 255 characters
};

// Appends the two lines of one area to out, each ended by lineEnd:
//   EchoArea  TAG<pad to 15>PATH [-0 ][-$ ]nodes
//   ;EchoSpec TAG<pad to 15>level locks
// The path and tag are upper-cased. A path whose first two characters hold "#" gets "-0 ", one
// holding "$" gets "-$ ", and the signs in front of the path are removed. A line that carries no
// area (no words, a first word beginning with ";", no tag) appends nothing. nodes is scratch
// space, kept by the caller so that a long run allocates it once.
AreaResult ConvertAreaLine(std::string_view line, std::uint8_t level, std::string_view locks,
                           std::string_view lineEnd, std::string& out, runtime::NodeList& nodes);

}  // namespace ruvo::bbslift
