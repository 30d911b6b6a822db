// Address lists: the list parsed from any text, and a list of any field values, come back whole
// from their text form, read by the parser and word by word by the strict reader; the
// 255-character cut and the whole-address cut keep to their limits; and on a text of nothing but
// plain addresses the parser and the strict reader agree; reading a line in one pass gives what
// reading it word by word gives.
//
// The input is the text to parse; the same bytes, eight to an address, also give a list of raw
// field values (zone, net, node, point as little-endian 16-bit numbers).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "check.h"
#include "runtime/nodelist.h"

using ruvo::runtime::AddressReader;
using ruvo::runtime::AppendWholeNodes;
using ruvo::runtime::FormatNodeList;
using ruvo::runtime::NodeAddress;
using ruvo::runtime::NodeList;
using ruvo::runtime::ParseNodeList;
using ruvo::runtime::WholeNodesWriter;

namespace {

constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

// Whether the text form in d dimensions reads back as the list itself. Zone and net carry over
// from one address to the next in both directions, so everything hangs on the start: the parser
// begins in zone 1, net 1, and the formatter leaves out the first address's zone (and, below 2
// dimensions, its net) when it is 0. From 3 dimensions on every address is written in full.
bool ReadsBack(const NodeList& list, unsigned d) {
    if (d >= 3 || list.empty()) return true;
    return list[0].Zone != 0 && (d >= 2 || list[0].Net != 0);
}

NodeList Parse(std::string_view text) {
    NodeList list;
    ParseNodeList(text, list);
    return list;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a text.
template <class Each>
void ForEachWord(std::string_view text, Each each) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) each(text.substr(start, i - start));
    }
}

// Every word through one strict reader; false as soon as a word is not an address. A word that
// is not one must leave the address it was given alone.
bool ReadStrictly(std::string_view text, NodeList& list) {
    AddressReader reader;
    bool all = true;
    ForEachWord(text, [&](std::string_view word) {
        NodeAddress a{-7, -7, -7, -7};
        if (reader.Read(word, a)) {
            list.push_back(a);
        } else {
            FUZZ_CHECK((a == NodeAddress{-7, -7, -7, -7}));
            all = false;
        }
    });
    return all;
}

// The parser takes any word and the strict reader only plain ones ("[zone:][net/]node[.point]"
// or ".point" in decimal); where both read the same text they must agree. The parser gives 0 for
// a number past 31 bits and knows nothing of "@domain", so texts with those are left out.
void CheckAgreement(std::string_view text) {
    if (text.find('@') != std::string_view::npos) return;
    std::size_t digits = 0;
    for (char c : text) {
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > 9) return;
    }
    NodeList strict;
    if (ReadStrictly(text, strict)) FUZZ_CHECK(Parse(text) == strict);
}

void CheckList(const NodeList& list, std::uint8_t d, std::size_t limit) {
    // The whole text, nothing left out.
    std::string whole;
    FUZZ_CHECK(AppendWholeNodes(whole, list, d, NoLimit) == 0);
    FUZZ_CHECK(list.empty() == whole.empty());
    if (!whole.empty()) FUZZ_CHECK(!IsBlank(whole.front()) && !IsBlank(whole.back()));
    NodeList strict;
    FUZZ_CHECK(ReadStrictly(whole, strict));  // every word written is a plain address
    FUZZ_CHECK(strict.size() == list.size());
    if (ReadsBack(list, d)) {
        FUZZ_CHECK(Parse(whole) == list);
        FUZZ_CHECK(strict == list);
    }

    // FormatNodeList is the whole text cut at 255, less the blanks the cut leaves at its end.
    std::string cut = FormatNodeList(list, d);
    FUZZ_CHECK(cut.size() <= 255);
    FUZZ_CHECK(whole.compare(0, cut.size(), cut) == 0);
    if (whole.size() <= 255) FUZZ_CHECK(cut == whole);
    else FUZZ_CHECK(!cut.empty() && !IsBlank(cut.back()));

    // AppendWholeNodes keeps what the string held and adds as many whole addresses as fit.
    const std::string before = "EchoArea  TAG  PATH ";
    std::string out = before;
    const std::size_t left = AppendWholeNodes(out, list, d, limit);
    FUZZ_CHECK(left <= list.size());
    FUZZ_CHECK(out.compare(0, before.size(), before) == 0);
    const std::string added = out.substr(before.size());
    FUZZ_CHECK(added.size() <= limit);
    const NodeList kept(list.begin(), list.end() - static_cast<std::ptrdiff_t>(left));
    std::string keptText;
    AppendWholeNodes(keptText, kept, d, NoLimit);
    FUZZ_CHECK(added == keptText);
    if (left > 0) {  // and one more would not have fit
        const NodeList more(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept.size() + 1));
        std::string moreText;
        AppendWholeNodes(moreText, more, d, NoLimit);
        FUZZ_CHECK(moreText.size() > limit);
    }
}

// Reading a line in one pass (ReadFrontInto into a WholeNodesWriter) gives what reading it word
// by word with ReadFront gives, and the writer writes what AppendWholeNodes writes of those
// addresses within 255 characters; the words that are not addresses are left at the same places.
void CheckOnePass(std::string_view text, std::uint8_t d) {
    AddressReader byWord({2, 5020}), onePass({2, 5020});
    WholeNodesWriter writer(d);
    NodeList list;
    std::string_view a = text, b = text;
    const auto skipBlanks = [](std::string_view& s) {
        while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    };
    while (true) {
        skipBlanks(b);
        onePass.ReadFrontInto(b, writer);
        // Word by word up to where the one pass stopped: every word on the way is an address.
        for (skipBlanks(a); a.data() != b.data(); skipBlanks(a)) {
            FUZZ_CHECK(a.data() < b.data());
            NodeAddress address;
            FUZZ_CHECK(byWord.ReadFront(a, address));
            list.push_back(address);
        }
        if (b.empty()) break;
        NodeAddress none;
        FUZZ_CHECK(!byWord.ReadFront(a, none));  // nor is the word it stopped at one to ReadFront
        std::size_t i = 0;
        while (i < a.size() && !IsBlank(a[i])) ++i;
        a.remove_prefix(i);
        b.remove_prefix(i);
    }
    std::string whole;
    const std::size_t lost = AppendWholeNodes(whole, list, d);
    FUZZ_CHECK(writer.Text() == whole);
    FUZZ_CHECK(writer.Lost() == lost);
}

std::int16_t Field(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NodeList parsed = Parse(text);
    CheckAgreement(text);

    NodeList raw;
    for (std::size_t at = 0; at + 8 <= size; at += 8)
        raw.push_back({Field(data + at), Field(data + at + 2), Field(data + at + 4), Field(data + at + 6)});

    // Every dimension the configuration can hold acts as one of 0 to 4; a first byte above 4
    // adds one such value.
    const std::size_t limit = size > 1 ? data[1] + (size > 2 ? data[2] % 4 : 0) * 256 : 255;
    for (unsigned d = 0; d <= 5; ++d) {
        if (d == 5 && (size == 0 || data[0] < 5)) break;
        const auto dimensions = static_cast<std::uint8_t>(d == 5 ? data[0] : d);
        CheckList(parsed, dimensions, limit);
        CheckOnePass(text, dimensions);
        CheckList(raw, dimensions, limit);
    }
    return 0;
}
