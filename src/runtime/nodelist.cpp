#include "runtime/nodelist.h"

#include <charconv>

#include "runtime/strings.h"

namespace ruvo::runtime {

namespace {

// The low 16 bits of a conversion, as the address fields keep them.
std::int16_t Low16(std::string_view s) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(TextToLong(s)));
}

// The first c in s; a plain loop, since address words are a few characters long.
std::size_t Find(std::string_view s, char c) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == c) return i;
    return std::string_view::npos;
}

void AppendUnsigned(std::string& out, std::int16_t field) {
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint16_t>(field)).ptr;
    out.append(digits, end);
}

// Appends one address and its trailing blank, with zone and net written as the dimensions and
// the address before ask.
void AppendAddress(std::string& out, const NodeAddress& a, std::uint8_t d, std::int16_t& lastZone,
                   std::int16_t& lastNet) {
    if (d >= 3 || a.Zone != lastZone) {
        AppendUnsigned(out, a.Zone);
        out.push_back(':');
        lastZone = a.Zone;
    }
    if (d >= 2 || a.Net != lastNet) {
        AppendUnsigned(out, a.Net);
        out.push_back('/');
        lastNet = a.Net;
    }
    AppendUnsigned(out, a.Node);
    if (d >= 4 || a.Point != 0) {
        out.push_back('.');
        AppendUnsigned(out, a.Point);
    }
    out.push_back(' ');
}

// The decimal digits at the front of s, taken off it; the value keeps its low 16 bits. False when
// s does not start with a digit.
bool TakeNumber(std::string_view& s, std::int16_t& value) {
    std::size_t i = 0;
    std::uint16_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = static_cast<std::uint16_t>(v * 10 + (s[i++] - '0'));
    if (i == 0) return false;
    value = static_cast<std::int16_t>(v);
    s.remove_prefix(i);
    return true;
}

bool TakeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

bool AddressReader::Read(std::string_view word, NodeAddress& out) {
    word = word.substr(0, Find(word, '@'));  // npos keeps it whole
    std::int16_t zone = zone_, net = net_, node = lastNode_, point = 0;
    std::int16_t n = 0;
    if (TakeNumber(word, n)) {
        if (TakeChar(word, ':')) {
            zone = n;
            if (!TakeNumber(word, n)) return false;
        }
        if (TakeChar(word, '/')) {
            net = n;
            if (!TakeNumber(word, n)) return false;
        }
        node = n;
        if (TakeChar(word, '.') && !TakeNumber(word, point)) return false;
    } else if (!TakeChar(word, '.') || !TakeNumber(word, point)) {
        return false;  // neither a node nor ".point"
    }
    if (!word.empty()) return false;
    zone_ = zone;
    net_ = net;
    lastNode_ = node;
    out = {zone, net, node, point};
    return true;
}

bool ParseAddress(std::string_view word, NodeAddress& out, AddressStart start) {
    AddressReader reader(start);
    return reader.Read(word, out);
}

void AppendNode(const NodeAddress& address, NodeList& list) { list.push_back(address); }

void ParseNodeList(std::string_view text, NodeList& list) {
    std::int16_t zone = DefaultZone, net = DefaultNet, lastNode = 0;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        std::string_view token = text.substr(start, i - start);

        if (auto colon = Find(token, ':'); colon != std::string_view::npos) {
            zone = Low16(token.substr(0, colon));
            token.remove_prefix(colon + 1);
        }
        if (auto slash = Find(token, '/'); slash != std::string_view::npos) {
            net = Low16(token.substr(0, slash));
            token.remove_prefix(slash + 1);
        }
        std::int16_t point = 0;
        if (auto dot = Find(token, '.'); dot != std::string_view::npos) {
            point = Low16(token.substr(dot + 1));
            token = token.substr(0, dot);
        }
        if (!token.empty()) lastNode = Low16(token);
        AppendNode({zone, net, lastNode, point}, list);
    }
}

std::string FormatNodeList(const NodeList& list, std::uint8_t dimensions) {
    std::string out;
    std::int16_t lastZone = 0, lastNet = 0;
    for (const NodeAddress& a : list) {
        AppendAddress(out, a, dimensions, lastZone, lastNet);
        if (out.size() > MaxTextLength) break;  // the rest is cut anyway
    }
    // The text is cut at 255 first and then loses its trailing blanks, so a cut that ends on the
    // blank between two addresses leaves no blank at the end.
    return TrimRight(Cut(out));
}

std::size_t AppendWholeNodes(std::string& out, const NodeList& list, std::uint8_t dimensions,
                             std::size_t limit) {
    const std::size_t base = out.size();
    std::int16_t lastZone = 0, lastNet = 0;
    std::size_t written = 0;
    for (const NodeAddress& a : list) {
        const std::size_t before = out.size();
        AppendAddress(out, a, dimensions, lastZone, lastNet);
        // Each address brings its trailing blank; the last one's is dropped below.
        if (out.size() - 1 - base > limit) {
            out.resize(before);
            break;
        }
        ++written;
    }
    if (out.size() > base) out.pop_back();
    return list.size() - written;
}

}  // namespace ruvo::runtime
