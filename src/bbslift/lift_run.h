// The areas of one AREAS.BBS made into Squish lines: read once to learn every tag and which areas
// a line gives twice, then converted part by part on several threads, the parts handed on in
// their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bbslift/areas_file.h"
#include "bbslift/convert.h"
#include "bbslift/in_order.h"
#include "bbslift/tag_set.h"

namespace ruvo::bbslift {

// Input bytes of one part: big enough that a part costs little to hand on, small enough that
// the notes of a part come soon after the lines before them are written.
inline constexpr std::size_t ChunkBytes = 1 << 16;

struct LiftCounts {
    std::size_t Appended = 0;  // areas written
    std::size_t Defined = 0;   // areas the Squish file has already
    std::size_t Named = 0;     // lines said of the lines of AREAS.BBS

    void Add(const LiftCounts& other) {
        Appended += other.Appended;
        Defined += other.Defined;
        Named += other.Named;
    }
};

// One part converted: its new lines, and what is said of its lines (each note ended by "\n").
struct LiftPart {
    std::string Lines;
    std::string Notes;
    std::string LastTag;  // of the last area written, for the console
    LiftCounts Counts;
};

class AreasLift {
public:
    // text is the whole AREAS.BBS (up to its Ctrl-Z) and outlives this, as do workers; known
    // holds the tags of the Squish file; name is AREAS.BBS as the notes name it.
    AreasLift(std::string_view text, const FirstLine& first, const LineFormat& format, const TagSet& known,
              std::string name, Workers& workers);

    // Reads every line once: which areas are new, which the Squish file has, which come again
    // (and whether their lines can be joined). Runs on threads.
    void Plan();
    // Whether the run has anything to append, once planned.
    bool Appends() const { return appends_; }

    // Converts the parts on threads and hands each to take in order, on the calling thread;
    // take returning false ends the run (and this returns false).
    bool Convert(const std::function<bool(LiftPart&)>& take);

private:
    enum class Status : std::uint8_t { Append, Defined, JoinedFirst, Later };
    struct Area {
        std::size_t Line;          // where its line starts in the text
        std::uint32_t Tag;         // its upper-cased tag in the part's tags
        std::uint8_t TagLength;
        Status State;
        std::uint64_t Hash;
    };
    struct Part {
        std::size_t Begin, End;    // its bytes
        std::size_t FirstNumber = 0, Lines = 0;
        std::uint32_t FirstArea = 0;
        std::string Tags;
        std::vector<Area> Areas;
        std::vector<std::vector<std::uint32_t>> Shares;  // its areas by the share of their hash
        std::string_view TagOf(const Area& a) const { return {Tags.data() + a.Tag, a.TagLength}; }
    };
    // What the join of a tag given twice left for the lines involved.
    struct Joined {
        std::string Lines;  // the first line's: the joined area
        std::string Note;   // without the name and number in front
    };

    void Learn(Part& part) const;
    // Finds the tags of one share of the hashes that came before, in the order of the file.
    void Sort(unsigned share, TagSet& seen, std::vector<std::pair<std::uint32_t, std::uint32_t>>& again);
    // Room for the lines of a part, and the room given back once they are written: a run of
    // hundreds of parts then asks the system for new memory only for its first few.
    std::string Room();
    void GiveBack(std::string&& room);
    void Join(std::uint32_t first, const std::vector<std::uint32_t>& later);
    void ConvertPart(const Part& part, LiftPart& out);
    Area& AreaOf(std::uint32_t id, const Part** part = nullptr);
    std::string LineOf(std::size_t number) const;

    std::string_view text_;
    FirstLine first_;
    LineFormat format_;
    const TagSet& known_;
    std::string name_;
    std::vector<Part> parts_;
    std::unordered_map<std::uint32_t, Joined> joined_;
    unsigned shares_ = 1;
    Workers& workers_;
    std::mutex roomLock_;
    std::vector<std::string> room_;
    bool appends_ = false;
};

// The one line said of an area: "Area `TAG': " and what it lost or warns of, lead first.
std::string NotesLine(std::string_view tag, const AreaNotes& notes, std::string_view lead = {});

}  // namespace ruvo::bbslift
