/*
 * Cuts, pads, trims, searches and parses texts under the 255-character limit. Two small gates
 * carry that limit: Limit narrows a view for helpers that only read, and Cut makes the owned copy
 * that the others then change. Helpers that can lengthen a text bring it back under the limit
 * before they return it. The word helpers rest on TakeWord, which moves a view forward past the
 * word it gives. No state is kept between calls.
 */
#include "runtime/strings.h"

#include <algorithm>
#include <cstring>

namespace ruvo::runtime {

namespace {

// Copies nothing: the result points into the caller's text and must not outlive it.
std::string_view Limit(std::string_view s) { return s.substr(0, std::min(s.size(), MaxTextLength)); }


int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Cut(std::string_view s) { return std::string(Limit(s)); }

std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return a >= b ? a : b; }

std::string RepeatChar(char c, int n) {
    if (n <= 0) return {};
    return std::string(static_cast<std::size_t>(std::min(n, static_cast<int>(MaxTextLength))), c);
}

void ReplaceAll(std::string_view find, std::string_view repl, std::string& s) {
    s = Cut(s);
    if (find.empty()) return;
    // One pass turns "axb" into "ayyxb" and then "ayyb" when "x" is replaced by "yy".
    for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find)) {
        // Insert first and cut at 255, then search again from the start and delete, as the
        // original does: with a long text the cut can move what the second search finds.
        s.insert(at, repl);
        if (s.size() > MaxTextLength) s.resize(MaxTextLength);
        std::size_t again = s.find(find);
        // In a text of 255 characters that ends in find, the insertion pushes find past the limit;
        // nothing is left to delete, and repl stays.
        if (again == std::string::npos) break;
        s.erase(again, find.size());
    }
}

// On failure out keeps its old value, which is why TextToLong can tell the two cases apart by the
// result alone.
bool ReadLong(std::string_view s, std::int32_t& out) {
    s = Limit(s);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size()) return false;
    if (s[i] == '$') {
        ++i;
        if (i >= s.size()) return false;
        // Leading zeros need no bits: only a value past 32 bits fails.
        std::uint32_t value = 0;
        for (; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            // Tested before the multiplication, while there is still room for one more digit:
            // $FFFFFFFF passes and becomes -1, $100000000 fails at its ninth digit.
            if (d < 0 || value > 0x0FFFFFFFu) return false;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        // Unsigned arithmetic wraps, so "-$1" gives 0xFFFFFFFF, which is -1.
        if (negative) value = 0u - value;
        out = static_cast<std::int32_t>(value);
        return true;
    }
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
        // One more than the largest positive value is let through here, because "-2147483648"
        // needs it; the range test after the sign refuses it without a minus. Stopping this early
        // also keeps 255 digits from overflowing the 64 bits.
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < -2147483648LL) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t TextToLong(std::string_view s) {
    std::int32_t value = 0;
    return ReadLong(s, value) ? value : 0;
}

std::string PadRight(std::string_view s, int width) {
    std::string t = Cut(s);
    if (static_cast<int>(t.size()) < width) t.append(RepeatChar(' ', width - static_cast<int>(t.size())));
    return Cut(t);
}

std::string PadLeft(std::string_view s, int width) {
    std::string t = Cut(s);
    if (static_cast<int>(t.size()) < width) t.insert(0, RepeatChar(' ', width - static_cast<int>(t.size())));
    return Cut(t);
}

std::string UpperCase(std::string_view s) {
    std::string t = Cut(s);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

std::string LongToText(std::int32_t v) { return std::to_string(v); }

std::string TrimLeft(std::string_view s) {
    s = Limit(s);
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    s = Limit(s);
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string FirstWord(std::string_view s) {
    std::string_view rest = Limit(s);
    return std::string(TakeWord(rest));
}

void DropFirstWord(std::string& s) {
    std::string_view rest = Limit(s);
    TakeWord(rest);
    // rest points into s, so TrimLeft must build its own string before s is assigned.
    s = TrimLeft(rest);
}

std::string AddBackslash(std::string_view s) {
    std::string t = Cut(s);
    if (t.empty() || t.back() == '\\' || t.back() == '/') return t;
    bool hostPath = t.find('/') != std::string::npos && t.find('\\') == std::string::npos;
    t.push_back(hostPath ? '/' : '\\');
    // A text that already has 255 characters loses the separator again here.
    return Cut(t);
}

std::string UpperCaseUnlessHostPath(std::string_view word) {
    return word.find('/') == std::string_view::npos ? UpperCase(word) : Cut(word);
}

std::string DotLeader(std::string_view s, int width) {
    std::string t = PadRight(s, width);
    std::size_t textLength = Limit(s).size();
    // Even columns make the dots of lines below each other line up: "AB" at width 8 gives "AB . .
    // .", "ABC" gives "ABC  . .". Blanks inside s stay, as k starts to count only past the text
    // and one blank.
    for (std::size_t k = 2; k <= t.size(); k += 2)  // k counts from 1
        if (k > textLength + 1 && t[k - 1] == ' ') t[k - 1] = '.';
    return t;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Compared at full length, without the cut to 255.
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool Contains(std::string_view find, std::string_view s) {
    if (find.empty()) return false;
    // Only s is cut, so a find longer than 255 characters gives false.
    return Limit(s).find(find) != std::string_view::npos;
}

}  // namespace ruvo::runtime
