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
    specTail_.append(" ").append(format_.Locks).append(format_.LineEnd);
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

namespace {

// Another tool's option, "-z" or "/a": a "-" or "/" and one letter that is not Squish's. Squish's
// own switches carry their value inside the word; these take the next word as theirs.
bool IsOtherOption(std::string_view word) {
    if (word.size() != 2 || (word[0] != '-' && word[0] != '/')) return false;
    const char c = word[1];
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !IsSwitch(word);
}

// Where the last word of text that ends in a double quote ends, or 0 when none does.
std::size_t LastQuoteEnd(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i)
        if (text[i - 1] == '"' && (i == text.size() || runtime::IsBlank(text[i]))) return i;
    return 0;
}

// The text from the first character of first to the end of last, both views into one line.
std::string_view Span(std::string_view first, std::string_view last) {
    return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && runtime::IsBlank(text.front())) text.remove_prefix(1);
}

}  // namespace

namespace {

// Where a quoted text of a line can end: a quote opens one only when a later word closes it. The
// last closing word is looked for once, when a line first holds a quote, so that no line is read
// more than twice.
class Quotes {
public:
    explicit Quotes(std::string_view line) : line_(line) {}

    // The quoted text that begins with word (rest is what follows it, and is left after the text),
    // or word alone when nothing closes its quote.
    std::string_view Take(std::string_view word, std::string_view& rest) {
        if (word.size() >= 2 && word.back() == '"') return word;  // it closes itself
        if (end_ == std::string_view::npos) end_ = LastQuoteEnd(line_);
        if (end_ <= static_cast<std::size_t>(word.data() + word.size() - line_.data())) return word;
        std::string_view last;
        do {
            SkipBlanks(rest);
            last = runtime::TakeWord(rest);
        } while (!last.empty() && last.back() != '"');
        return last.empty() ? word : Span(word, last);
    }

private:
    std::string_view line_;
    std::size_t end_ = std::string_view::npos;
};

// Another tool's option and its value (see IsOtherOption), rest left after them: the next word
// unless that is one of Squish's switches; a value that opens a quote runs to the word that closes
// it ("-d "Net 2:5020/10 news"").
std::string_view TakeOption(std::string_view option, std::string_view& rest, Quotes& quotes) {
    std::string_view value = rest;
    SkipBlanks(value);
    const std::string_view next = runtime::TakeWord(value);
    if (next.empty() || IsSwitch(next)) return option;
    const std::string_view last = next.front() == '"' ? quotes.Take(next, value) : next;
    rest = value;
    return Span(option, last);
}

}  // namespace

void AreaConverter::ReadRest(std::string_view rest, bool pathGivesPassthru, bool pathGivesDollar,
                             AreaNotes& notes, runtime::NodeList* all) {
    switches_.clear();
    runtime::AddressReader reader(format_.Start);
    Quotes quotes(rest);
    while (true) {
        SkipBlanks(rest);
        if (rest.empty()) break;
        // Most words are addresses.
        if (all) {
            for (runtime::NodeAddress a; reader.ReadFront(rest, a); SkipBlanks(rest)) all->push_back(a);
        } else {
            reader.ReadFrontInto(rest, nodes_);
        }
        if (rest.empty()) break;
        const std::string_view word = runtime::TakeWord(rest);
        if (word.front() == '"') {
            // "IEEE 802.3 and 1076/87" is a description and holds no links, however its words read.
            notes.LeftOut.push_back(quotes.Take(word, rest));
        } else if (IsSwitch(word)) {
            if ((word == "-0" && pathGivesPassthru) || (word == "-$" && pathGivesDollar)) continue;
            switches_.push_back(word);
            // The area's own address: the addresses after it start from it, its node included.
            runtime::NodeAddress a;
            if (!IsSwitchLetter(word, 'p')) continue;
            if (runtime::ParseAddress(word.substr(2), a, format_.Start))
                reader.StartFrom({a.Zone, a.Net, a.Node});
            else
                notes.NoStart.push_back(word);
        } else if (IsOtherOption(word)) {
            notes.LeftOut.push_back(TakeOption(word, rest, quotes));
        } else {
            notes.LeftOut.push_back(word);
        }
    }
}

void AreaConverter::Convert(const AreaWords& words, std::string_view tag, std::string& out, AreaNotes& notes) {
    notes.Clear();
    // Both signs are looked for in the word as read, before anything is written.
    const std::string_view head = words.Path.substr(0, 2);
    const bool passthru = Holds(head, '#'), dollar = Holds(head, '$');
    std::string_view path = words.Path;
    path.remove_prefix(std::min(path.find_first_not_of("#$"), path.size()));
    nodes_.Clear();
    ReadRest(words.Rest, passthru, dollar, notes, nullptr);
    WriteLines(path, passthru, dollar, tag, out, notes);
}

void AreaConverter::Read(const AreaWords& words, AreaParts& parts, AreaNotes& notes) {
    notes.Clear();
    const std::string_view head = words.Path.substr(0, 2);
    parts.Passthru = Holds(head, '#');
    parts.Dollar = Holds(head, '$');
    parts.Path = words.Path;
    parts.Path.remove_prefix(std::min(parts.Path.find_first_not_of("#$"), parts.Path.size()));
    parts.Nodes.clear();
    ReadRest(words.Rest, parts.Passthru, parts.Dollar, notes, &parts.Nodes);
    parts.Switches = switches_;
}

void AreaConverter::Write(const AreaParts& parts, std::string_view tag, std::string& out, AreaNotes& notes) {
    nodes_.Clear();
    for (const runtime::NodeAddress& a : parts.Nodes) nodes_.Add(a);
    switches_ = parts.Switches;
    WriteLines(parts.Path, parts.Passthru, parts.Dollar, tag, out, notes);
}

bool AreaParts::SamePath(const AreaParts& other) const {
    if (Holds(Path, '/') || Holds(other.Path, '/')) return Path == other.Path;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::equal(Path.begin(), Path.end(), other.Path.begin(), other.Path.end(),
                      [&upper](char a, char b) { return upper(a) == upper(b); });
}

bool AreaParts::SameSwitches(const AreaParts& other) const {
    // As they are written: the signs' switches first, then those of the line (a "-0" that the
    // path's sign gives already is not among them).
    const auto written = [](const AreaParts& p) {
        std::vector<std::string_view> all;
        if (p.Passthru) all.push_back("-0");
        if (p.Dollar) all.push_back("-$");
        all.insert(all.end(), p.Switches.begin(), p.Switches.end());
        return all;
    };
    return written(*this) == written(other);
}

std::size_t AreaParts::Join(const AreaParts& other) {
    const auto key = [](const runtime::NodeAddress& a) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(a.Zone)) << 48 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(a.Net)) << 32 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(a.Node)) << 16 |
               static_cast<std::uint16_t>(a.Point);
    };
    // The addresses there are looked up in a set, so that a tag given on many lines joins them
    // in the time their addresses take.
    if (present_.empty())
        for (const runtime::NodeAddress& a : Nodes) present_.insert(key(a));
    const std::size_t before = Nodes.size();
    for (const runtime::NodeAddress& a : other.Nodes)
        if (present_.insert(key(a)).second) Nodes.push_back(a);
    return Nodes.size() - before;
}

void AreaConverter::WriteLines(std::string_view path, bool passthru, bool dollar, std::string_view tag,
                               std::string& out, AreaNotes& notes) {
    tag = tag.substr(0, MaxTextLength - 1);
    const std::size_t padding = tag.size() + 1 < TagWidth ? TagWidth - tag.size() : 1;
    if (path.size() >= SquishWordBuffer) notes.LongPath = path.size();
    const std::string_view passthruSwitch = passthru ? "-0 " : "";
    const std::string_view dollarSwitch = dollar ? "-$ " : "";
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
