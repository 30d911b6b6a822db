/*
 * Turns 16-bit flag words into fixed-width letter strings, reads import characters back into
 * words, and splits words into the byte switches that dialogs edit. Showing and importing use
 * separate constant tables, because their characters differ: bit 0x0001 of a management word shows
 * as M but is read from %. Nothing here keeps state between calls; a dialog pairs LoadSwitches
 * with StoreSwitches over one list of bits, in the same order.
 */
#include "store/flags.h"

#include <cstdio>

#include "runtime/strings.h"

namespace ruvo::store {

namespace {

// A bit, the letter that shows it, and its position (from 1) in the letter string.
struct Letter {
    std::uint16_t Bit;
    char Shown;
    int Position;
};

constexpr Letter AttributeSet[] = {{0x0100, 'L', 1}, {0x0080, 'K', 2}, {0x0200, 'H', 3}, {0x0002, 'C', 4}};
// Column order is not bit order: X (0x0008) stands fifth, after R (0x0010).
constexpr Letter ManagementSet[] = {
    {0x0001, 'M', 1}, {0x0002, 'S', 2}, {0x0004, 'F', 3}, {0x0010, 'R', 4}, {0x0008, 'X', 5}};
// 0x0020 has no letter here, so a word that holds it looks the same as one that does not.
constexpr Letter NodeTicSet[] = {{0x0001, 'T', 1}, {0x0002, 'F', 2}, {0x0080, 'H', 3}, {0x0040, 'C', 4},
                                 {0x0010, 'P', 5}, {0x0004, '*', 6}, {0x0008, '&', 7}};
// Here 0x0004 is the bit without a letter, which moves & to column 6, the place of * in the
// nodelink set.
constexpr Letter FeedTicSet[] = {{0x0001, 'T', 1}, {0x0002, 'F', 2}, {0x0080, 'H', 3}, {0x0040, 'C', 4},
                                 {0x0010, 'P', 5}, {0x0008, '&', 6}, {0x0020, '0', 7}};

// Import characters: what the keyword lines write for each bit.
struct ImportChar {
    char Char;
    std::uint16_t Bit;
};

constexpr ImportChar AttributeChars[] = {{'C', 0x0002}, {'K', 0x0080}, {'L', 0x0100}, {'H', 0x0200}};
// 0x0010 has no import character, so ReadManagementLetters cannot return it.
constexpr ImportChar ManagementChars[] = {{'%', 0x0001}, {'@', 0x0002}, {'!', 0x0004}, {'-', 0x0008}};
constexpr ImportChar TicChars[] = {{'T', 0x0001}, {'F', 0x0002}, {'*', 0x0004}, {'&', 0x0008},
                                   {'P', 0x0010}, {'C', 0x0040}, {'H', 0x0080}};

// Overwrites placeholders in place, so a letter keeps its column whatever else is set: attribute
// word 0x0180 gives L, K and two placeholders. Positions must lie in 1..width; nothing checks
// them.
template <std::size_t N>
std::string Letters(std::uint16_t word, const Letter (&set)[N], std::size_t width) {
    std::string s(width, LetterPlaceholder);
    for (const Letter& l : set)
        if (word & l.Bit) s[static_cast<std::size_t>(l.Position - 1)] = l.Shown;
    return s;
}

template <std::size_t N>
std::uint16_t ReadLetters(std::string_view text, const ImportChar (&chars)[N]) {
    std::uint16_t word = 0;
    for (char c : runtime::UpperCase(text))
        for (const ImportChar& ic : chars)
            if (c == ic.Char) word = static_cast<std::uint16_t>(word | ic.Bit);
    return word;
}

}  // namespace

std::string AttributeLetters(std::uint16_t word) { return Letters(word, AttributeSet, 4); }
std::string ManagementLetters(std::uint16_t word) { return Letters(word, ManagementSet, 5); }
std::string NodeTicLetters(std::uint16_t word) { return Letters(word, NodeTicSet, 7); }
std::string FeedTicLetters(std::uint16_t word) { return Letters(word, FeedTicSet, 7); }

std::uint16_t ReadAttributeLetters(std::string_view text) { return ReadLetters(text, AttributeChars); }
std::uint16_t ReadManagementLetters(std::string_view text) { return ReadLetters(text, ManagementChars); }
std::uint16_t ReadTicLetters(std::string_view text) { return ReadLetters(text, TicChars); }

std::uint16_t ReadFeedTicLetters(std::string_view text) {
    std::uint16_t word = ReadTicLetters(text);
    if (runtime::Cut(text).find('0') != std::string::npos) word = static_cast<std::uint16_t>(word | 0x0020);
    return word;
}

void LoadSwitches(std::uint16_t word, std::span<const std::uint16_t> bits, std::uint8_t* switches) {
    for (std::size_t i = 0; i < bits.size(); ++i) switches[i] = (word & bits[i]) ? 1 : 0;
}

// With AttributeBits and switches 1, 0, 0, 1 the result is 0x0100 | 0x0002 = 0x0102.
std::uint16_t StoreSwitches(std::span<const std::uint16_t> bits, const std::uint8_t* switches) {
    std::uint16_t word = 0;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (switches[i]) word = static_cast<std::uint16_t>(word | bits[i]);
    return word;
}

int StoredIndex(const FlagDialogKind& kind, std::uint16_t bit) {
    for (std::size_t i = 0; i < kind.Stored.size(); ++i)
        if (kind.Stored[i] == bit) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> FlagNames(std::uint16_t word, std::span<const FlagSwitch> switches) {
    std::vector<std::string> names;
    std::uint16_t named = 0;
    for (const FlagSwitch& s : switches) {
        named |= s.Bit;
        if (word & s.Bit) names.emplace_back(s.Caption);
    }
    // The counter is wider than the word on purpose: 0x8000 shifted becomes 0x10000 and ends the
    // loop, where a 16-bit counter would wrap to 0 and run on.
    for (unsigned bit = 1; bit <= 0x8000; bit <<= 1) {
        if (!(word & bit) || (named & bit)) continue;
        // Six characters and the closing zero need 7 bytes.
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", bit);
        names.emplace_back(hex);
    }
    return names;
}

}  // namespace ruvo::store
