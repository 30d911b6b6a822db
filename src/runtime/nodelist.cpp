#include "runtime/nodelist.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Writes a field at p from the digits it was read from when they are its text (eight bytes are
// copied, as many as the writer's room and the reader's text always hold), else from its value.
inline char* PutField(char* p, std::int16_t field, const FieldDigits& digits, int i) {
    if (digits.Length[i] == 0) return PutUnsigned(p, field);
    std::memcpy(p, digits.Text[i], 8);
    return p + digits.Length[i];
}

// Writes one address and its trailing blank at p, with zone and net written as the dimensions
// and the address before ask; returns the end. At most 4 * 6 + 1 characters, but up to 7 bytes
// past those may be overwritten.
inline char* PutAddress(char* p, const NodeAddress& a, std::uint8_t d, std::int16_t& lastZone,
                        std::int16_t& lastNet, const FieldDigits& digits = {}) {
    if (d >= 3 || a.Zone != lastZone) {
        p = PutField(p, a.Zone, digits, 0);
        *p++ = ':';
        lastZone = a.Zone;
    }
    if (d >= 2 || a.Net != lastNet) {
        p = PutField(p, a.Net, digits, 1);
        *p++ = '/';
        lastNet = a.Net;
    }
    p = PutField(p, a.Node, digits, 2);
    if (d >= 4 || a.Point != 0) {
        *p++ = '.';
        p = PutField(p, a.Point, digits, 3);
    }
    *p++ = ' ';
    return p;
}
constexpr std::size_t MaxAddressText = 4 * 6 + 1;

void AppendAddress(std::string& out, const NodeAddress& a, std::uint8_t d, std::int16_t& lastZone,
                   std::int16_t& lastNet) {
    char text[MaxAddressText + 7];
    out.append(text, static_cast<std::size_t>(PutAddress(text, a, d, lastZone, lastNet) - text));
}

// Decimal digits at p, taken. Returns how many digits were taken; 0 when p holds none, and 0 as
// well when their value does not fit 16 bits (65535 is the most a field holds, whatever leading
// zeros stand before it): such a word is no address. When digits is given and the digits are the
// value's own text (five at most, no leading zero) and eight bytes can be read there, they are
// noted in it as field i. Where eight bytes are left they are looked at together: node lists are
// most of an AREAS.BBS, and a loop that stops after a varying number of digits costs more than
// the arithmetic.
inline unsigned TakeNumber(const char*& p, const char* end, std::int16_t& value, FieldDigits* digits = nullptr,
                           int i = 0) {
    const char* const start = p;
    unsigned v = 0;
    if (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // Less '0', a digit's byte is below 10: its high bit is clear, and adding 0x76 keeps it
        // so. A borrow or a carry out of a byte only reaches the bytes after the first one that
        // is not a digit.
        const std::uint64_t less = w - 0x3030303030303030ull;
        const std::uint64_t bad = ((less + 0x7676767676767676ull) | less) & 0x8080808080808080ull;
        const unsigned n = bad == 0 ? 8 : static_cast<unsigned>(std::countr_zero(bad)) / 8;
        if (n == 0) return 0;
        // The digits, first one highest, moved to the top bytes and summed in pairs, fours, eights.
        std::uint64_t d = less << (64 - 8 * n);
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
        d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
        v = static_cast<unsigned>(d);
        if (v > 0xFFFF) return 0;  // more digits only make it bigger; p stays where it was
        p += n;
        if (n < 8) {
            value = static_cast<std::int16_t>(v);
            if (digits && (n == 1 || *start != '0') && n <= 5) {
                digits->Text[i] = start;
                digits->Length[i] = static_cast<std::uint8_t>(n);
            }
            return n;
        }
    }
    while (p != end && static_cast<unsigned>(*p - '0') < 10) {
        v = v * 10 + static_cast<unsigned>(*p++ - '0');
        if (v > 0xFFFF) {
            p = start;
            return 0;
        }
    }
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<unsigned>(p - start);
}

inline bool TakeChar(const char*& p, const char* end, char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
}

}  // namespace

inline bool AddressReader::TakeAddress(const char*& at, const char* end, NodeAddress& out, FieldDigits* digits) const {
    const char* p = at;
    std::int16_t zone = zone_, net = net_, node = lastNode_, point = 0;
    std::int16_t n = 0;
    if (TakeNumber(p, end, n, digits, 2)) {
        if (TakeChar(p, end, ':')) {
            zone = n;
            if (digits) digits->MoveField(2, 0);
            if (!TakeNumber(p, end, n, digits, 2)) return false;
        }
        if (TakeChar(p, end, '/')) {
            net = n;
            if (digits) digits->MoveField(2, 1);
            if (!TakeNumber(p, end, n, digits, 2)) return false;
        }
        node = n;
        if (TakeChar(p, end, '.') && !TakeNumber(p, end, point, digits, 3)) return false;
    } else if (!TakeChar(p, end, '.') || !TakeNumber(p, end, point, digits, 3)) {
        return false;  // neither a node nor ".point"
    }
    out = {zone, net, node, point};
    at = p;
    return true;
}

bool AddressReader::TakeAddress(std::string_view& s, NodeAddress& out) const {
    const char* p = s.data();
    if (!TakeAddress(p, s.data() + s.size(), out, nullptr)) return false;
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    return true;
}

void AddressReader::Carry(const NodeAddress& a) {
    zone_ = a.Zone;
    net_ = a.Net;
    lastNode_ = a.Node;
}

namespace {

// Whether p to end (up to a blank) is a 5D address's "@domain": "@" and a name without another
// "@"; q is left at its end.
bool TakeDomain(const char*& q, const char* end) {
    if (q == end || *q != '@') return false;
    const char* const start = ++q;
    while (q != end && !IsBlank(*q)) {
        if (*q == '@') return false;
        ++q;
    }
    return q != start;
}

}  // namespace

bool AddressReader::Read(std::string_view word, NodeAddress& out) {
    NodeAddress a;
    // What follows must be nothing or a 5D address's "@domain", which is dropped.
    if (!TakeAddress(word, a)) return false;
    const char* q = word.data();
    if (!word.empty() && (!TakeDomain(q, word.data() + word.size()) || q != word.data() + word.size())) return false;
    Carry(a);
    out = a;
    return true;
}

bool AddressReader::ReadFront(std::string_view& text, NodeAddress& out) {
    std::string_view s = text;
    NodeAddress a;
    if (!TakeAddress(s, a)) return false;
    if (!s.empty() && !IsBlank(s.front())) {
        const char* q = s.data();
        if (!TakeDomain(q, s.data() + s.size())) return false;
        s.remove_prefix(static_cast<std::size_t>(q - s.data()));  // the domain
    }
    Carry(a);
    out = a;
    text = s;
    return true;
}

void AddressReader::ReadFrontInto(std::string_view& text, WholeNodesWriter& writer) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* q = p;
        NodeAddress a;
        FieldDigits digits;
        if (!TakeAddress(q, end, a, &digits)) break;
        if (q != end && !IsBlank(*q) && !TakeDomain(q, end)) break;  // past a domain, or no address
        Carry(a);
        writer.Add(a, digits);
        p = q;
        while (p != end && IsBlank(*p)) ++p;
    }
    text.remove_prefix(static_cast<std::size_t>(p - text.data()));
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

void WholeNodesWriter::Add(const NodeAddress& a, const FieldDigits& digits) {
    if (lost_ > 0) {
        ++lost_;
        return;
    }
    // The text room holds 255 characters, the blank after them and one more address, so the
    // address is written first and taken back when it went past the limit.
    const std::int16_t zone = lastZone_, net = lastNet_;
    char* const end = PutAddress(text_ + length_, a, dimensions_, lastZone_, lastNet_, digits);
    const std::size_t length = static_cast<std::size_t>(end - text_);
    if (length - 1 > MaxTextLength) {
        lastZone_ = zone;
        lastNet_ = net;
        lost_ = 1;
        return;
    }
    length_ = length;
}

std::size_t AppendWholeNodes(std::string& out, const NodeList& list, std::uint8_t dimensions,
                             std::size_t limit) {
    // The addresses are written in place, into room for all that can fit plus the one that does
    // not: node lists are the bulk of what bbslift writes.
    const std::size_t base = out.size();
    const std::size_t room = std::min(limit, list.size() * MaxAddressText) + 1 + MaxAddressText + 7;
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
