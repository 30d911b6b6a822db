#include "runtime/nodelist.h"

#include <algorithm>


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

// Writes a field as an unsigned 16-bit number at p; returns the end. Two digits at a time, as
// node lists are the bulk of what bbslift writes.
char* PutUnsigned(char* p, std::int16_t field) {
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    unsigned v = static_cast<std::uint16_t>(field);
    const int n = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5;
    char* q = p + n;
    while (v >= 100) {
        const unsigned r = v % 100;
        v /= 100;
        *--q = Pairs[2 * r + 1];
        *--q = Pairs[2 * r];
    }
    if (v >= 10) {
        *--q = Pairs[2 * v + 1];
        *--q = Pairs[2 * v];
    } else {
        *--q = static_cast<char>('0' + v);
    }
    return p + n;
}

// Writes one address and its trailing blank at p, with zone and net written as the dimensions
// and the address before ask; returns the end. At most 4 * 6 + 1 characters.
char* PutAddress(char* p, const NodeAddress& a, std::uint8_t d, std::int16_t& lastZone, std::int16_t& lastNet) {
    if (d >= 3 || a.Zone != lastZone) {
        p = PutUnsigned(p, a.Zone);
        *p++ = ':';
        lastZone = a.Zone;
    }
    if (d >= 2 || a.Net != lastNet) {
        p = PutUnsigned(p, a.Net);
        *p++ = '/';
        lastNet = a.Net;
    }
    p = PutUnsigned(p, a.Node);
    if (d >= 4 || a.Point != 0) {
        *p++ = '.';
        p = PutUnsigned(p, a.Point);
    }
    *p++ = ' ';
    return p;
}
constexpr std::size_t MaxAddressText = 4 * 6 + 1;

void AppendAddress(std::string& out, const NodeAddress& a, std::uint8_t d, std::int16_t& lastZone,
                   std::int16_t& lastNet) {
    char text[MaxAddressText];
    out.append(text, static_cast<std::size_t>(PutAddress(text, a, d, lastZone, lastNet) - text));
}

// Decimal digits at p, taken; the value keeps its low 16 bits (the sum may wrap past 32 bits,
// which leaves the low 16 as they are). False when p holds no digit.
inline bool TakeNumber(const char*& p, const char* end, std::int16_t& value) {
    const char* const start = p;
    unsigned v = 0;
    while (p != end && static_cast<unsigned>(*p - '0') < 10) v = v * 10 + static_cast<unsigned>(*p++ - '0');
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return p != start;
}

inline bool TakeChar(const char*& p, const char* end, char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
}

}  // namespace

bool AddressReader::TakeAddress(std::string_view& s, NodeAddress& out) const {
    const char* p = s.data();
    const char* const end = p + s.size();
    std::int16_t zone = zone_, net = net_, node = lastNode_, point = 0;
    std::int16_t n = 0;
    if (TakeNumber(p, end, n)) {
        if (TakeChar(p, end, ':')) {
            zone = n;
            if (!TakeNumber(p, end, n)) return false;
        }
        if (TakeChar(p, end, '/')) {
            net = n;
            if (!TakeNumber(p, end, n)) return false;
        }
        node = n;
        if (TakeChar(p, end, '.') && !TakeNumber(p, end, point)) return false;
    } else if (!TakeChar(p, end, '.') || !TakeNumber(p, end, point)) {
        return false;  // neither a node nor ".point"
    }
    out = {zone, net, node, point};
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    return true;
}

void AddressReader::Carry(const NodeAddress& a) {
    zone_ = a.Zone;
    net_ = a.Net;
    lastNode_ = a.Node;
}

bool AddressReader::Read(std::string_view word, NodeAddress& out) {
    NodeAddress a;
    // What follows must be nothing or a 5D address's "@domain", which is dropped.
    if (!TakeAddress(word, a) || (!word.empty() && word.front() != '@')) return false;
    Carry(a);
    out = a;
    return true;
}

bool AddressReader::ReadFront(std::string_view& text, NodeAddress& out) {
    std::string_view s = text;
    NodeAddress a;
    if (!TakeAddress(s, a) || (!s.empty() && !IsBlank(s.front()) && s.front() != '@')) return false;
    while (!s.empty() && !IsBlank(s.front())) s.remove_prefix(1);  // the domain
    Carry(a);
    out = a;
    text = s;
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
    // The addresses are written in place, into room for all that can fit plus the one that does
    // not: node lists are the bulk of what bbslift writes.
    const std::size_t base = out.size();
    const std::size_t room = std::min(limit, list.size() * MaxAddressText) + 1 + MaxAddressText;
    out.resize(base + room);
    char* const start = out.data() + base;
    char* p = start;
    std::int16_t lastZone = 0, lastNet = 0;
    std::size_t written = 0;
    for (const NodeAddress& a : list) {
        char* const before = p;
        p = PutAddress(p, a, dimensions, lastZone, lastNet);
        // Each address brings its trailing blank; the last one's is dropped below.
        if (static_cast<std::size_t>(p - 1 - start) > limit) {
            p = before;
            break;
        }
        ++written;
    }
    if (p > start) --p;
    out.resize(base + static_cast<std::size_t>(p - start));
    return list.size() - written;
}

}  // namespace ruvo::runtime
