/*
 * Fixes the bit values of the flag words by following them three ways: from a word to its letters,
 * from typed characters back to a word, and through the switches of a dialog. A dialog kind has a
 * Shown table for what the user sees and a Stored table for the bits that survive, and the last
 * test ties the two together.
 */
#include <gtest/gtest.h>
#include <vector>

#include "store/flags.h"

namespace ruvo::store {
namespace {

std::string Dots(const std::string& pattern) {  // '.' stands for the placeholder byte 250
    std::string s = pattern;
    for (char& c : s)
        if (c == '.') c = LetterPlaceholder;
    return s;
}

// A letter keeps its place, and a bit that is off leaves the placeholder there. The places follow
// the dialog's order and not the value of the bits: for management flags X, 0x0008, comes after R,
// 0x0010.
TEST(Flags, LetterStrings) {
    EXPECT_EQ(AttributeLetters(0), Dots("...."));
    EXPECT_EQ(ManagementLetters(0), Dots("....."));
    EXPECT_EQ(NodeTicLetters(0), Dots("......."));
    EXPECT_EQ(FeedTicLetters(0), Dots("......."));
    EXPECT_EQ(AttributeLetters(0x0101), Dots("L..."));  // the Private bit has no letter
    EXPECT_EQ(AttributeLetters(0xFFFF), "LKHC");
    EXPECT_EQ(ManagementLetters(0xFFFF), "MSFRX");
    EXPECT_EQ(ManagementLetters(0x0008), Dots("....X"));
    EXPECT_EQ(NodeTicLetters(0x00FF), "TFHCP*&");
    EXPECT_EQ(FeedTicLetters(0x00FF), "TFHCP&0");
    EXPECT_EQ(NodeTicLetters(0x0024), Dots(".....*."));  // no passthru letter for nodelinks
    EXPECT_EQ(FeedTicLetters(0x0024), Dots("......0"));  // no accept-files letter for feeds
}

// Case does not matter, unknown characters are skipped and repeats count once: khx is 0x0080 +
// 0x0200 with x ignored. Management flags are read from signs, so their own letters MSF give 0.
TEST(Flags, ReadingImportCharacters) {
    EXPECT_EQ(ReadAttributeLetters("khx"), 0x0280);
    EXPECT_EQ(ReadAttributeLetters("LLCC"), 0x0102);
    EXPECT_EQ(ReadManagementLetters("MSF"), 0);
    EXPECT_EQ(ReadManagementLetters("%!-"), 0x000D);
    EXPECT_EQ(ReadManagementLetters("@"), 0x0002);
    EXPECT_EQ(ReadTicLetters("0"), 0);
    EXPECT_EQ(ReadTicLetters("tf*&pch"), 0x00DF);
    EXPECT_EQ(ReadFeedTicLetters("0"), 0x0020);
    EXPECT_EQ(ReadFeedTicLetters("T0&"), 0x0029);
}

// Passes a word through one switch for each entry of Stored. Bits without an entry are lost:
// 0x0321 comes back from the nodelink dialog as 0x0021.
std::uint16_t OpenAndClose(const FlagDialogKind& kind, std::uint16_t word) {
    std::vector<std::uint8_t> switches(kind.Stored.size());
    LoadSwitches(word, kind.Stored, switches.data());
    return StoreSwitches(kind.Stored, switches.data());
}

TEST(Flags, DialogsRebuildTheWordFromTheirSwitches) {
    EXPECT_EQ(OpenAndClose(AttributeDialog, 0x0101), 0x0100);  // Private is cleared, as intended
    EXPECT_EQ(OpenAndClose(AttributeDialog, 0xFFFF), 0x0382);
    EXPECT_EQ(OpenAndClose(ManagementDialog, 0xFFFF), 0x001F);
    EXPECT_EQ(OpenAndClose(NodelinkTicDialog, 0x0020), 0x0020);  // the hidden bit keeps its value
    EXPECT_EQ(OpenAndClose(NodelinkTicDialog, 0x0321), 0x0021);
    EXPECT_EQ(OpenAndClose(FeedTicDialog, 0x0004), 0x0004);
}

TEST(Flags, DialogTables) {
    auto bits = [](const FlagDialogKind& k) {
        std::vector<std::uint16_t> v;
        for (const FlagSwitch& s : k.Shown) v.push_back(s.Bit);
        return v;
    };
    using V = std::vector<std::uint16_t>;
    EXPECT_EQ(bits(AttributeDialog), (V{0x0100, 0x0080, 0x0200, 0x0002}));
    EXPECT_EQ(bits(ManagementDialog), (V{0x0001, 0x0002, 0x0004, 0x0010, 0x0008}));
    EXPECT_EQ(bits(NodelinkTicDialog), (V{0x0001, 0x0002, 0x0080, 0x0040, 0x0010, 0x0004, 0x0008}));
    EXPECT_EQ(bits(FeedTicDialog), (V{0x0001, 0x0002, 0x0080, 0x0040, 0x0010, 0x0008, 0x0020}));
    EXPECT_EQ(FeedTicDialog.Shown[6].Caption, "Create `passthru' areas");
    for (const FlagDialogKind* k : {&AttributeDialog, &ManagementDialog, &NodelinkTicDialog, &FeedTicDialog})
        for (const FlagSwitch& s : k->Shown) EXPECT_GE(StoredIndex(*k, s.Bit), 0);
    EXPECT_EQ(StoredIndex(AttributeDialog, 0x0001), -1);
}

}  // namespace
}  // namespace ruvo::store
