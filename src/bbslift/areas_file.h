// AREAS.BBS as bbslift reads it: its bytes held whole, its lines, and what each line is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bbslift/convert.h"
#include "bbslift/in_order.h"

namespace ruvo::bbslift {

// The bytes of AREAS.BBS, read whole into memory of their own, up to a Ctrl-Z.
class AreasText {
public:
    AreasText() = default;
    ~AreasText();
    AreasText(const AreasText&) = delete;
    AreasText& operator=(const AreasText&) = delete;

    // Reads fd to its end or its first Ctrl-Z, which ends the text, whatever size the file claims
    // (a pipe, a file that grows or shrinks). A big
    // regular file is read in blocks by the workers at once: the copy from the system's cache,
    // and the faults of new memory, are most of what reading costs. False with errno set on a
    // read error; std::bad_alloc when there is no memory for it.
    bool Read(int fd, Workers& workers);
    std::string_view Text() const { return {data_, size_}; }

private:
    void Reserve(std::size_t capacity, bool populate);
    // A regular file of size bytes read in blocks by the workers; whole tells that all of it was
    // there (so that what it grew by is read after it).
    bool ReadInBlocks(int fd, std::size_t size, Workers& workers, bool& whole);

    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// The next line of text from at on: ended by LF, CR LF or CR alone (an old Macintosh editor's
// file); a last line without a line end counts. False at the end of text.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line);

// Where text may be cut into parts of about size bytes for the workers: offsets at which lines
// start, the first 0, each part at least one line.
std::vector<std::size_t> LineChunks(std::string_view text, std::size_t size);

// What a line of AREAS.BBS is to the run.
enum class LineKind : unsigned char {
    Nothing,       // empty, blanks, a comment, or a path without a tag
    Origin,        // the first line with words, naming the system
    ControlInTag,  // a tag that holds a control character or byte 0 is no tag: left out, named
    ControlInPath, // so is a path: Squish would read its line only up to the byte
    Area,
};

// The first line of the text that holds a word (after the comment rule), the one that may name
// the system rather than an area.
struct FirstLine {
    std::size_t At = std::string_view::npos;  // its offset; npos when no line holds a word
    std::size_t Number = 0;                  // its line number
    bool Origin = false;                     // it names the system (IsOriginLine)
    bool SquishLike = false;                 // it begins like a Squish configuration file
    std::string_view Keyword;                // the keyword it begins with then
};
FirstLine FindFirstLine(std::string_view text);

// The kind of the line at offset at of the text whose first line is first.
LineKind KindOf(const AreaWords& words, std::size_t at, const FirstLine& first);

}  // namespace ruvo::bbslift
