// FidoNet-style network addresses (zone:net/node.point) and the blank-separated lists of them
// that AREAS.BBS and Squish configuration lines carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/strings.h"

namespace ruvo::runtime {

struct NodeAddress {
    std::int16_t Zone = 0;
    std::int16_t Net = 0;
    std::int16_t Node = 0;
    std::int16_t Point = 0;

    friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

// Addresses in the order they were added; the list owns them.
using NodeList = std::vector<NodeAddress>;

// Every parse starts from these; an address that leaves out its zone or net takes them.
inline constexpr std::int16_t DefaultZone = 1;
inline constexpr std::int16_t DefaultNet = 1;

// Adds a copy of the address at the end of the list.
void AppendNode(const NodeAddress& address, NodeList& list);

// Appends every address of the text, in order. Zone and net carry over from word to word, the
// node only into a word that gives nothing but a point, the point never. Each number keeps the
// low 16 bits of its conversion; a part that is not a number gives 0. The text is read whole,
// also past 255 characters, so a long line gives all of its addresses.
void ParseNodeList(std::string_view text, NodeList& list);

// Where an address that leaves out its zone or net starts from, and the node that a word giving
// nothing but a point (".1") belongs to.
struct AddressStart {
    std::int16_t Zone = DefaultZone;
    std::int16_t Net = DefaultNet;
    std::int16_t Node = 0;
};

class WholeNodesWriter;

// Where the fields of an address (zone, net, node, point) were read from, for the fields whose
// digits are just the text the field is written as; Length 0 for the others. A writer copies
// those digits eight bytes at a time rather than converting the values back, so eight bytes must
// be readable at each Text given.
struct FieldDigits {
    const char* Text[4] = {};
    std::uint8_t Length[4] = {};

    void MoveField(int from, int to) {
        Text[to] = Text[from];
        Length[to] = Length[from];
        Length[from] = 0;
    }
};

// The one reader of addresses, for every program and every check: only "[zone:][net/]node[.point]"
// and ".point" in decimal, each number from 0 to 65535, are addresses ("1:2" is zone 1, node 2),
// and a 5D address's "@domain" is dropped first. A number past 65535 ("2:5020/70000") makes the
// word no address: it never stands for another node by its low 16 bits. Zone and net carry over
// from address to address, the node only into a word that gives nothing but a point, as
// ParseNodeList does. A word that is not an address changes nothing. Nothing is allocated.
class AddressReader {
public:
    explicit AddressReader(AddressStart start = {}) : zone_(start.Zone), net_(start.Net), lastNode_(start.Node) {}

    // True with the address in out when word is one; false (out untouched) otherwise.
    bool Read(std::string_view word, NodeAddress& out);
    // The same for the word at the front of text (which starts with no blank): when it is an
    // address, text is left after it; otherwise nothing changes. Reading a long line word by
    // word this way looks at each character once.
    bool ReadFront(std::string_view& text, NodeAddress& out);
    // Reads the address words at the front of text (which starts with no blank) into writer, as
    // ReadFront and WholeNodesWriter::Add would one after the other, with the blanks between
    // them: text is left at the first word that is not an address, or empty.
    void ReadFrontInto(std::string_view& text, WholeNodesWriter& writer);
    // The addresses after this start from start: its zone and net, and its node for a word that
    // gives nothing but a point.
    void StartFrom(AddressStart start) {
        zone_ = start.Zone;
        net_ = start.Net;
        lastNode_ = start.Node;
    }

private:
    bool TakeAddress(std::string_view& s, NodeAddress& out) const;
    // Inlined into the readers: it runs once per word of every node list.
    [[gnu::always_inline]] inline bool TakeAddress(const char*& p, const char* end, NodeAddress& out,
                                                   FieldDigits* digits) const;
    void Carry(const NodeAddress& a);

    std::int16_t zone_, net_, lastNode_;
};

// The address of a word read on its own from start (the system's "Address 2:5020/1@fidonet"),
// or false when the word is not an address.
bool ParseAddress(std::string_view word, NodeAddress& out, AddressStart start = {});

// The text form in the given number of dimensions: 0 (and 1) writes a zone or net only where it
// differs from the one of the address before, 2 always writes net/node, 3 always zone:net/node,
// 4 always zone:net/node.point. Fields are written as unsigned 16-bit numbers. The result is cut
// at 255 characters, which may cut an address in half, and never ends in a blank.
std::string FormatNodeList(const NodeList& list, std::uint8_t dimensions);

// Like FormatNodeList, but appends to out only the whole addresses whose text fits in limit
// characters, never part of one; the addresses past those are left out. Returns how many were
// left out (0 when the whole list fits).
std::size_t AppendWholeNodes(std::string& out, const NodeList& list, std::uint8_t dimensions,
                             std::size_t limit = 255);

// The text AppendWholeNodes writes within 255 characters, built one address at a time as the
// addresses are read, so that a reader of a long line need not keep them in a list first.
class WholeNodesWriter {
public:
    explicit WholeNodesWriter(std::uint8_t dimensions) : dimensions_(dimensions) {}

    // Starts a new list.
    void Clear() {
        length_ = 0;
        lost_ = 0;
        lastZone_ = lastNet_ = 0;
    }
    // Writes the address after the ones before when its text still fits, else leaves it out, and
    // every address after it, as AppendWholeNodes does.
    void Add(const NodeAddress& a) { Add(a, FieldDigits{}); }
    // The same for an address whose fields were read from digits that are still there.
    void Add(const NodeAddress& a, const FieldDigits& digits);

    std::string_view Text() const { return {text_, length_ == 0 ? 0 : length_ - 1}; }  // no last blank
    std::size_t Lost() const { return lost_; }

    // The most one address writes: four 5-digit fields, their three signs and a blank.
    static constexpr std::size_t MaxAddressText = 4 * 6;

private:
    std::uint8_t dimensions_;
    std::int16_t lastZone_ = 0, lastNet_ = 0;
    std::size_t length_ = 0;  // each address written with its blank
    std::size_t lost_ = 0;
    char text_[MaxTextLength + 1 + MaxAddressText + 7];  // an address may overwrite 7 bytes more
};

}  // namespace ruvo::runtime
