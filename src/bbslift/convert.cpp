#include "bbslift/convert.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

using runtime::MaxTextLength;

bool Holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Squish's area switches, by the letter after the "-" or "/".
bool IsSwitch(std::string_view word) {
    if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) return false;
    char c = word[1];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return Holds("0$fhstp+uix", c);
}

bool IsSwitchLetter(std::string_view word, char letter) {
    return IsSwitch(word) && (word[1] == letter || word[1] == letter - 'a' + 'A');
}

// The writers of an output line: each puts its text at p and returns the end.
char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* PutTag(char* p, std::string_view tag, std::size_t padding) {
    p = Put(p, tag);
    std::memset(p, ' ', padding);
    return p + padding;
}

}  // namespace

AreaConverter::AreaConverter(const LineFormat& format) : format_(format) {
    char digits[4];
    specTail_.assign(digits, std::to_chars(digits, digits + sizeof digits, format_.Level).ptr);
    specTail_.append(" ").append(format_.Locks.substr(0, MaxTextLength)).append(format_.LineEnd);
}

AreaWords SplitAreaLine(std::string_view line) {
    line = line.substr(0, line.find(';'));
    AreaWords w;
    w.Path = runtime::TakeWord(line);
    w.Tag = runtime::TakeWord(line);
    w.Rest = line;
    return w;
}

bool IsOriginLine(const AreaWords& words) {
    const std::string_view p = words.Path;
    const bool pathLike = Holds(p, '\\') || Holds(p, '/') || Holds(p, ':');
    return !pathLike || Holds(p, '!') || Holds(words.Tag, '!') || Holds(words.Rest, '!');
}

void AreaConverter::ReadRest(std::string_view rest, bool pathGivesPassthru, bool pathGivesDollar,
                             AreaNotes& notes) {
    nodes_.Clear();
    switches_.clear();
    runtime::AddressReader reader(format_.Start);
    bool quoted = false;  // inside a quoted description: "IEEE 802.3 and 1076/87" holds no links
    while (true) {
        while (!rest.empty() && runtime::IsBlank(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) break;
        if (!quoted) {  // most words are addresses
            reader.ReadFrontInto(rest, nodes_);
            if (rest.empty()) break;
        }
        runtime::NodeAddress a;
        const std::string_view word = runtime::TakeWord(rest);
        if (quoted || word.front() == '"') {
            notes.LeftOut.push_back(word);
            const std::string_view inner = quoted ? word : word.substr(1);
            quoted = inner.empty() || inner.back() != '"';
        } else if (IsSwitch(word)) {
            if ((word == "-0" && pathGivesPassthru) || (word == "-$" && pathGivesDollar)) continue;
            switches_.push_back(word);
            // The area's own address: the addresses after it start from its zone and net.
            if (IsSwitchLetter(word, 'p') && runtime::ParseAddress(word.substr(2), a, format_.Start))
                reader.StartFrom({a.Zone, a.Net});
        } else {
            notes.LeftOut.push_back(word);
        }
    }
}

void AreaConverter::Convert(const AreaWords& words, std::string_view tag, std::string& out, AreaNotes& notes) {
    notes.LostNodes = notes.LongPath = 0;
    notes.LeftOut.clear();  // keeps its room for the next line
    // Both signs are looked for in the word as read, before anything is written.
    const std::string_view head = words.Path.substr(0, 2);
    const bool passthru = Holds(head, '#'), dollar = Holds(head, '$');
    std::string_view path = words.Path;
    path.remove_prefix(std::min(path.find_first_not_of("#$"), path.size()));
    ReadRest(words.Rest, passthru, dollar, notes);

    tag = tag.substr(0, MaxTextLength - 1);
    const std::size_t padding = tag.size() + 1 < TagWidth ? TagWidth - tag.size() : 1;
    // The path, its blank and the signs' switches together keep within 255 characters.
    path = path.substr(0, MaxTextLength - 1);
    if (path.size() >= SquishWordBuffer) notes.LongPath = path.size();
    std::size_t signs = path.size() + 1;
    const std::string_view passthruSwitch = passthru && signs + 3 <= MaxTextLength ? "-0 " : "";
    signs += passthruSwitch.size();
    const std::string_view dollarSwitch = dollar && signs + 3 <= MaxTextLength ? "-$ " : "";
    std::size_t switchesSize = 0;
    for (std::string_view sw : switches_) switchesSize += sw.size() + 1;
    const std::string_view nodes = nodes_.Text();
    notes.LostNodes = nodes_.Lost();

    // Both lines are written through one pointer into room made for exactly them: this is the
    // bulk of a run's output, and a dozen appends per line cost more than the conversion.
    const std::string_view echoArea = "EchoArea  ", echoSpec = ";EchoSpec ";
    const std::string_view lineEnd = format_.LineEnd;
    const std::size_t lineSize = echoArea.size() + tag.size() + padding + path.size() + 1 + passthruSwitch.size() +
                                 dollarSwitch.size() + switchesSize + nodes.size() + lineEnd.size() + echoSpec.size() +
                                 tag.size() + padding + specTail_.size();
    const std::size_t start = out.size();
    out.resize(start + lineSize);
    char* p = out.data() + start;
    p = Put(p, echoArea);
    p = PutTag(p, tag, padding);
    p = Holds(path, '/') ? Put(p, path) : runtime::PutUpperCase(p, path);
    *p++ = ' ';
    p = Put(p, passthruSwitch);
    p = Put(p, dollarSwitch);
    for (std::string_view sw : switches_) {
        p = Put(p, sw);
        *p++ = ' ';
    }
    p = Put(p, nodes);
    p = Put(p, lineEnd);
    p = Put(p, echoSpec);
    p = PutTag(p, tag, padding);
    Put(p, specTail_);
}

}  // namespace ruvo::bbslift
