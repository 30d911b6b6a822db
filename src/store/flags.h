// The three kinds of flag word: message attributes, a nodelink's management word and the TIC
// words, with their fixed-width letter strings, the import characters, and the switches by which
// the dialogs edit them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::store {

// Stands in the letter strings for a bit that is not set (a middle dot in code page 437).
constexpr char LetterPlaceholder = static_cast<char>(250);

// Letter strings of fixed width: 4, 5, 7 and 7 characters; positions never move.
std::string AttributeLetters(std::uint16_t word);
std::string ManagementLetters(std::uint16_t word);
std::string NodeTicLetters(std::uint16_t word);  // the nodelink set
std::string FeedTicLetters(std::uint16_t word);  // the file-feed set

// Import characters, upper-cased first; order and repetition do not matter, other characters
// are ignored. ReadFeedTicLetters adds 0x0020 for a digit 0 anywhere in the text.
std::uint16_t ReadAttributeLetters(std::string_view text);
std::uint16_t ReadManagementLetters(std::string_view text);
std::uint16_t ReadTicLetters(std::string_view text);
std::uint16_t ReadFeedTicLetters(std::string_view text);

// One switch of a flag dialog: the bit it stands for, its caption and its help line.
struct FlagSwitch {
    std::uint16_t Bit;
    std::string_view Caption;
    std::string_view Help;
};

// A flag dialog as data. Shown: the switches in the order the dialog lists them. Stored: the
// bits loaded into switches on opening and the only bits of the word rebuilt on closing (every
// other bit is cleared). The TIC dialogs store all eight TIC bits, so the one bit a variant does
// not show keeps its value.
struct FlagDialogKind {
    std::string_view Title;
    std::span<const FlagSwitch> Shown;
    std::span<const std::uint16_t> Stored;
};

inline constexpr FlagSwitch AttributeSwitches[] = {
    {0x0100, "Local", "Mark the messages as written on this system (L in the browse list)"},
    {0x0080, "Kill/Sent", "Delete each message once it has been sent (K in the browse list)"},
    {0x0200, "Hold", "Keep the messages until the other system calls for them (H in the browse list)"},
    {0x0002, "Crash", "Send the messages at once and directly, not routed (C in the browse list)"},
};
// The attribute dialog rebuilds the word from its four switches alone: the Private bit 0x0001
// and every bit outside the four are cleared on closing.
inline constexpr std::uint16_t AttributeBits[] = {0x0100, 0x0080, 0x0200, 0x0002};

inline constexpr FlagSwitch ManagementSwitches[] = {
    {0x0001, "Allow to manage your areas", "The link may connect and disconnect areas by request (M; % on an imported line)"},
    {0x0002, "Treat as an auto system", "Handle the link as an automatic system, not a person (S; @ on an imported line)"},
    {0x0004, "Don't allow a free ride", "Refuse the link a free ride (F in the browse list; ! on an imported line)"},
    {0x0010, "Allow forward requests", "Requests for areas not carried here go on to the feeds (R in the browse list)"},
    {0x0008, "Exclude from notify runs", "Notify runs send the link nothing (X in the browse list; - on an imported line)"},
};
inline constexpr std::uint16_t ManagementBits[] = {0x0001, 0x0002, 0x0004, 0x0010, 0x0008};

// The eight TIC bits, loaded and stored by both TIC dialog variants.
inline constexpr std::uint16_t TicBits[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080};

inline constexpr FlagSwitch NodelinkTicSwitches[] = {  // 0x0020 (passthru) not shown
    {0x0001, "No TIC/FLE file", "Send the files alone, with neither a TIC nor an FLE file (T)"},
    {0x0002, "FLE file", "Send an FLE file with each file in place of a TIC file (F)"},
    {0x0080, "Hold", "Keep the files until the other system calls for them (H)"},
    {0x0040, "Crash", "Send the files at once and directly (C)"},
    {0x0010, "Pre-release", "Send this link the files marked for pre-release too (P)"},
    {0x0004, "Accept files", "Take the files this link sends (*)"},
    {0x0008, "Ignore when sending", "Pass this link over when files are sent out (&)"},
};
inline constexpr FlagSwitch FeedTicSwitches[] = {  // 0x0004 (accept files) not shown
    {0x0001, "No TIC/FLE file", "Send the files alone, with neither a TIC nor an FLE file (T)"},
    {0x0002, "FLE file", "Send an FLE file with each file in place of a TIC file (F)"},
    {0x0080, "Hold", "Keep the files until the other system calls for them (H)"},
    {0x0040, "Crash", "Send the files at once and directly (C)"},
    {0x0010, "Pre-release", "Send this link the files marked for pre-release too (P)"},
    {0x0008, "Ignore when sending", "Pass this link over when files are sent out (&)"},
    {0x0020, "Create `passthru' areas", "Areas this feed creates pass files on and keep none here (0)"},
};

inline constexpr FlagDialogKind AttributeDialog{"Attributes", AttributeSwitches, AttributeBits};
inline constexpr FlagDialogKind ManagementDialog{"Management", ManagementSwitches, ManagementBits};
inline constexpr FlagDialogKind NodelinkTicDialog{"Flags", NodelinkTicSwitches, TicBits};
inline constexpr FlagDialogKind FeedTicDialog{"Flags", FeedTicSwitches, TicBits};

// switches[i] (0 No, 1 Yes) := whether bits[i] is set in word. switches holds bits.size() bytes.
void LoadSwitches(std::uint16_t word, std::span<const std::uint16_t> bits, std::uint8_t* switches);
// The OR of bits[i] for every non-zero switches[i]; nothing else.
std::uint16_t StoreSwitches(std::span<const std::uint16_t> bits, const std::uint8_t* switches);

// The names of the bits set in word, as the document says them: the caption of each bit that
// switches names, in their order, then every other bit as 0xHHHH from the lowest up.
std::vector<std::string> FlagNames(std::uint16_t word, std::span<const FlagSwitch> switches);

// Index into Stored of the bit a shown switch edits (for binding a dialog row to its byte);
// -1 when the kind does not store that bit.
int StoredIndex(const FlagDialogKind& kind, std::uint16_t bit);

}  // namespace ruvo::store
