#include "bbslift/convert.h"

#include <algorithm>
#include <charconv>

#include "runtime/strings.h"

namespace ruvo::bbslift {

namespace {

using runtime::MaxTextLength;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the next blank-separated word off the front of s.
std::string_view TakeWord(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    std::string_view word = s.substr(start, i - start);
    s.remove_prefix(i);
    return word;
}

// A word upper-cased with its blank, kept within 255 characters like every text.
std::string WordText(std::string_view word) {
    std::string t = runtime::UpperCase(word);
    if (t.size() < MaxTextLength) t.push_back(' ');
    return t;
}

void AppendCut(std::string& text, std::string_view more) {
    text.append(more.substr(0, MaxTextLength - std::min(text.size(), MaxTextLength)));
}

}  // namespace

AreaResult ConvertAreaLine(std::string_view line, std::uint8_t level, std::string_view locks,
                           std::string_view lineEnd, std::string& out, runtime::NodeList& nodes) {
    AreaResult result;
    std::string_view rest = line;
    std::string_view pathWord = TakeWord(rest);
    if (pathWord.empty() || pathWord.front() == ';') return result;
    std::string_view tagWord = TakeWord(rest);
    if (tagWord.empty()) return result;
    result.IsArea = true;

    std::string path = WordText(pathWord);
    std::string tag = WordText(tagWord);
    std::string_view head = std::string_view(path).substr(0, 2);
    if (head.find('#') != std::string_view::npos) AppendCut(path, "-0 ");
    if (head.find('$') != std::string_view::npos) AppendCut(path, "-$ ");
    path.erase(0, std::min(path.find_first_not_of("#$"), path.size()));

    nodes.clear();
    runtime::ParseNodeList(rest, nodes);

    std::string paddedTag = tag;
    if (paddedTag.size() < static_cast<std::size_t>(TagWidth)) paddedTag.resize(TagWidth, ' ');

    out.append("EchoArea  ");
    out.append(paddedTag);
    out.append(path);
    result.LostNodes = runtime::AppendWholeNodes(out, nodes, NodeDimensions, MaxTextLength);
    out.append(lineEnd);

    out.append(";EchoSpec ");
    out.append(paddedTag);
    char digits[4];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, level).ptr);
    out.push_back(' ');
    out.append(locks.substr(0, MaxTextLength));
    out.append(lineEnd);

    if (tag.back() == ' ') tag.pop_back();
    result.Tag = std::move(tag);
    return result;
}

}  // namespace ruvo::bbslift
