#include "bbslift/convert.h"

#include <algorithm>
#include <charconv>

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

// Appends a word upper-cased, or as it stands when it is a path of this host; at most limit
// characters.
void AppendPathCase(std::string& out, std::string_view word, std::size_t limit) {
    word = word.substr(0, limit);
    if (Holds(word, '/')) {
        out.append(word);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        out[start + i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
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
    nodes_.clear();
    switches_.clear();
    runtime::AddressReader reader(format_.Start);
    bool quoted = false;  // inside a quoted description: "IEEE 802.3 and 1076/87" holds no links
    while (true) {
        while (!rest.empty() && runtime::IsBlank(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) break;
        runtime::NodeAddress a;
        if (!quoted && reader.ReadFront(rest, a)) {  // most words are addresses
            nodes_.push_back(a);
            continue;
        }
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
    out.append("EchoArea  ").append(tag).append(padding, ' ');

    // The path, its blank and the signs' switches together keep within 255 characters.
    const std::size_t pathStart = out.size();
    AppendPathCase(out, path, MaxTextLength - 1);
    if (out.size() - pathStart >= SquishWordBuffer) notes.LongPath = out.size() - pathStart;
    out.push_back(' ');
    for (std::string_view sw : {passthru ? "-0 " : "", dollar ? "-$ " : ""})
        if (out.size() - pathStart + sw.size() <= MaxTextLength) out.append(sw);
    for (std::string_view sw : switches_) out.append(sw).push_back(' ');
    notes.LostNodes = runtime::AppendWholeNodes(out, nodes_, NodeDimensions, MaxTextLength);
    out.append(format_.LineEnd);

    out.append(";EchoSpec ").append(tag).append(padding, ' ').append(specTail_);
}

}  // namespace ruvo::bbslift
