// One AREAS.BBS area line to its "EchoArea" and ";EchoSpec" lines of the Squish configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "runtime/nodelist.h"

namespace ruvo::bbslift {

// The dimensions the node lists are written in: zones and nets only where they change.
inline constexpr std::uint8_t NodeDimensions = 0;
// Tag and its blank are padded to this width; a longer tag keeps one blank.
inline constexpr std::size_t TagWidth = 15;
// Squish reads each word of a configuration line into a buffer of this many bytes, its end
// included: a longer path is written but cannot be read back.
inline constexpr std::size_t SquishWordBuffer = 64;

// A line of AREAS.BBS with its comment (from the first ";" on) cut off, split into its words.
struct AreaWords {
    std::string_view Path;  // empty: the line holds nothing but blanks and a comment
    std::string_view Tag;   // empty: no tag, so no area
    std::string_view Rest;  // the node list and the switches
};
AreaWords SplitAreaLine(std::string_view line);

// The first line of AREAS.BBS that holds any word names the system rather than an area ("Sample
// BBS * Anytown! Joe SysOp"): it does when it holds a "!" or when its first word holds none of
// the path characters "\", "/" and ":".
bool IsOriginLine(const AreaWords& words);

// What every area of a run shares.
struct LineFormat {
    std::uint8_t Level = 0;
    std::string_view Locks;          // as typed: one word of at most 255 characters
    std::string_view LineEnd = "\r\n";
    runtime::AddressStart Start;     // where addresses without zone or net start (node 0)
};

// What the conversion of one area left out or warns of, for the console.
struct AreaNotes {
    std::size_t LostNodes = 0;               // addresses past the 255 characters of a node list
    std::vector<std::string_view> LeftOut;   // words that are neither addresses nor switches;
                                             // a quoted text, or an option and its value, as one
    std::vector<std::string_view> NoStart;   // "-p" switches whose address is none
    std::size_t LongPath = 0;                // the path's length when Squish cannot read it, else 0

    bool Any() const { return LostNodes > 0 || !LeftOut.empty() || !NoStart.empty() || LongPath > 0; }
    void Clear() {
        LostNodes = LongPath = 0;
        LeftOut.clear();  // each keeps its room for the next line
        NoStart.clear();
    }
};

// An area line read into what its EchoArea line is made of, for an area given twice whose
// lines are joined. The views point into the line.
struct AreaParts {
    std::string_view Path;                  // without the signs in front of it
    bool Passthru = false, Dollar = false;  // its "#" and "$" signs
    std::vector<std::string_view> Switches; // of the line, as typed
    runtime::NodeList Nodes;                // every address, however long the list

    // Whether two lines name one area: the same path (a host path with "/" exactly, a DOS path
    // without regard to letter case) and the same switches.
    bool SamePath(const AreaParts& other) const;
    bool SameSwitches(const AreaParts& other) const;
    // Adds the addresses of other that this one does not have yet, in their order; returns how
    // many it added.
    std::size_t Join(const AreaParts& other);

private:
    std::unordered_set<std::uint64_t> present_;  // the addresses of Nodes, once a line is joined
};

// Writes areas, keeping its scratch space from one line to the next so that a long run
// allocates nothing per line, word or address.
class AreaConverter {
public:
    explicit AreaConverter(const LineFormat& format);

    // Appends the two lines of one area to out, each ended by the format's line end:
    //   EchoArea  TAG<pad to 15>PATH [-0 ][-$ ][switches ]nodes
    //   ;EchoSpec TAG<pad to 15>level locks
    // tag is the area's tag as it is written (upper-cased). The path keeps its letter case when
    // it holds a "/" (a path of this host) and is upper-cased otherwise; a path whose first two
    // characters hold "#" gets "-0 ", one holding "$" gets "-$ ", and the signs in front of it
    // are removed. Of the other words, switches ("-" or "/" and one of Squish's area switch
    // letters) are written as typed after the path's own, and addresses become the node list;
    // the rest is left out and noted. Only the addresses are held to 255 characters: the path
    // and the switches are always written whole. notes are cleared first and point into words.
    void Convert(const AreaWords& words, std::string_view tag, std::string& out, AreaNotes& notes);

    // The same in two steps, for lines that are joined: Read takes a line apart (notes as
    // Convert gives them, but for the node list's length), Write writes what parts hold and
    // sets notes.LostNodes.
    void Read(const AreaWords& words, AreaParts& parts, AreaNotes& notes);
    void Write(const AreaParts& parts, std::string_view tag, std::string& out, AreaNotes& notes);

private:
    // Sorts the words of the rest into switches and addresses: the addresses go to all when it
    // is given, else to the node list's writer.
    void ReadRest(std::string_view rest, bool pathGivesPassthru, bool pathGivesDollar, AreaNotes& notes,
                  runtime::NodeList* all);
    void WriteLines(std::string_view path, bool passthru, bool dollar, std::string_view tag, std::string& out,
                    AreaNotes& notes);

    LineFormat format_;
    std::string specTail_;  // what every ";EchoSpec" line ends with: level, locks, line end
    runtime::WholeNodesWriter nodes_{NodeDimensions};  // written as they are read
    std::vector<std::string_view> switches_;
};

}  // namespace ruvo::bbslift
