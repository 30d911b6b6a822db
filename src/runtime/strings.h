// Text helpers on length-limited strings.
//
// Every text of the system is at most 255 single-byte characters (code page 437 on screen). The
// helpers take and return std::string and keep that limit: an argument longer than 255 characters
// is read as its first 255, and a result never grows past 255. Comparisons are byte for byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvo::runtime {

constexpr std::size_t MaxTextLength = 255;

// The text cut to 255 characters.
std::string Cut(std::string_view s);

std::int32_t MaxLong(std::int32_t a, std::int32_t b);
// n copies of c; a count of zero or less gives the empty text, one above 255 stops at 255.
std::string RepeatChar(char c, int n);
// Replaces every occurrence of find by repl, scanning from the start after each replacement.
// repl must not contain find; an empty find leaves s unchanged.
void ReplaceAll(std::string_view find, std::string_view repl, std::string& s);
// Decimal or $hexadecimal with an optional sign after leading spaces; 0 for anything else.
std::int32_t TextToLong(std::string_view s);
// What TextToLong reads, telling a number from a text that is none (where TextToLong gives 0):
// true with the value when s (cut at 255) is leading spaces, an optional sign, and decimal digits
// or "$" and hexadecimal ones that fit 32 bits, with nothing after them.
bool ReadLong(std::string_view s, std::int32_t& value);
std::string PadRight(std::string_view s, int width);
std::string PadLeft(std::string_view s, int width);
// a-z to A-Z; every other byte, accented letters included, unchanged.
std::string UpperCase(std::string_view s);
// Writes s at out with a to z upper-cased, as UpperCase does but without its cut; returns the
// end. Eight bytes at a time, for the tags and paths of a big AREAS.BBS.
inline char* PutUpperCase(char* out, std::string_view s) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const auto upper = [&s, out](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + at, 8);
        // Per byte below 0x80: the high bit of low + (0x80 - 'a') is set from 'a' on, the one of
        // low + (0x80 - 'z' - 1) from past 'z' on; no byte carries into the next.
        const std::uint64_t low = w & ~highs;
        const std::uint64_t fromA = low + ones * (0x80 - 'a'), pastZ = low + ones * (0x80 - 'z' - 1);
        const std::uint64_t lower = fromA & ~pastZ & ~w & highs;
        w ^= lower >> 2;  // 0x80 >> 2 is the 0x20 between the cases
        std::memcpy(out + at, &w, 8);
    };
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) upper(i);
    if (i < s.size() && s.size() >= 8) {
        upper(s.size() - 8);  // the last eight again: upper-cased from s, they come out the same
    } else {
        for (; i < s.size(); ++i) out[i] = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
    }
    return out + s.size();
}
std::string LongToText(std::int32_t v);
// Blanks are space and tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The length of a text as the screen's int coordinates count it.
inline int Length(std::string_view s) { return static_cast<int>(s.size()); }
// Takes the next blank-separated word off the front of s (the empty view when none is left); s
// keeps what follows the word.
// The first blank of s at or after i, or s.size(). Eight bytes at a time where eight are left:
// a big AREAS.BBS holds millions of words.
inline std::size_t FindBlank(std::string_view s, std::size_t i) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // A byte of w ^ c is zero where w holds c; the lowest such byte is marked exactly.
    const auto blanks = [&s](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + at, 8);
        const std::uint64_t spaces = w ^ (ones * ' '), tabs = w ^ (ones * '\t');
        return ((spaces - ones) & ~spaces & highs) | ((tabs - ones) & ~tabs & highs);
    };
    for (; i + 8 <= s.size(); i += 8)
        if (const std::uint64_t marks = blanks(i)) return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    if (i == s.size()) return i;
    if (s.size() >= 8) {  // the last bytes in the eight that end s, the ones before i masked off
        const std::size_t at = s.size() - 8;
        const std::uint64_t marks = blanks(at) & (~std::uint64_t{0} << (8 * (i - at)));
        return marks ? at + static_cast<std::size_t>(std::countr_zero(marks)) / 8 : s.size();
    }
    while (i < s.size() && !IsBlank(s[i])) ++i;
    return i;
}
inline std::string_view TakeWord(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    i = FindBlank(s, i);
    std::string_view word = s.substr(start, i - start);
    s.remove_prefix(i);
    return word;
}
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string FirstWord(std::string_view s);
void DropFirstWord(std::string& s);
// Appends the path separator unless s is empty or already ends in "/" or a backslash: "/" to a
// host path (one that holds a "/" and no backslash), a backslash to any other.
std::string AddBackslash(std::string_view s);
// A word as it is stored for the area manager or written into a Squish line: upper-cased, as a
// DOS disk holds names, unless it holds a "/" and so is a path of this host, whose letter case
// matters.
std::string UpperCaseUnlessHostPath(std::string_view word);
// s padded to width with every blank at an even position past length(s) + 1 turned into a dot.
std::string DotLeader(std::string_view s, int width);
// True when a and b differ at most in the letter case of A-Z (file names on a disk shared with DOS).
bool SameIgnoringCase(std::string_view a, std::string_view b);
// True when find occurs in s; an empty find gives false.
bool Contains(std::string_view find, std::string_view s);

}  // namespace ruvo::runtime
