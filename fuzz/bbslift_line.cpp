// One AREAS.BBS line of any bytes, converted as bbslift converts it: it gives exactly an
// EchoArea line and an ;EchoSpec line with the tag padded alike; a path whose first two
// characters hold "#" gets "-0 " and one holding "$" gets "-$ ", at every length, the path
// written whole; and the node list is at most 255 characters of nothing but addresses, which read
// back as addresses.
//
// The first byte of the input picks the zone and net the addresses start from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbslift/convert.h"
#include "check.h"
#include "runtime/strings.h"

using namespace ruvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (line.find_first_of("\r\n") != std::string_view::npos) return 0;  // one line only
    const runtime::AddressStart start{static_cast<std::int16_t>(data[0] & 7), static_cast<std::int16_t>(data[0] >> 3)};
    bbslift::AreaConverter converter(bbslift::LineFormat{7, "AB", "\n", start});
    const bbslift::AreaWords words = bbslift::SplitAreaLine(line);
    if (words.Path.empty() || words.Tag.empty()) return 0;
    std::string tag = runtime::UpperCase(words.Tag.substr(0, runtime::MaxTextLength - 1));  // as a run cuts it

    std::string out;
    bbslift::AreaNotes notes;
    converter.Convert(words, tag, out, notes);

    const std::size_t end = out.find('\n');
    FUZZ_CHECK(end != std::string::npos && out.back() == '\n' && out.find('\n', end + 1) == out.size() - 1);
    const std::string_view area(out.data(), end);
    const std::string_view spec = std::string_view(out).substr(end + 1, out.size() - end - 2);
    FUZZ_CHECK(area.substr(0, 10) == "EchoArea  " && spec.substr(0, 10) == ";EchoSpec ");
    const std::string padded = tag.size() < 14 ? tag + std::string(15 - tag.size(), ' ') : tag + " ";
    FUZZ_CHECK(area.substr(10, padded.size()) == padded && spec.substr(10, padded.size()) == padded);
    FUZZ_CHECK(spec.substr(10 + padded.size()) == "7 AB");

    // After the tag: the path without its signs, in its letter case, a blank, the signs' switches.
    const std::string_view head = words.Path.substr(0, 2);
    const bool passthru = head.find('#') != std::string_view::npos, dollar = head.find('$') != std::string_view::npos;
    std::string_view bare = words.Path;
    bare.remove_prefix(std::min(bare.find_first_not_of("#$"), bare.size()));
    std::string expected(bare);
    if (bare.find('/') == std::string_view::npos)
        for (char& c : expected) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    expected += ' ';
    if (passthru) expected += "-0 ";
    if (dollar) expected += "-$ ";
    const std::string_view text = area.substr(10 + padded.size());
    FUZZ_CHECK(text.substr(0, expected.size()) == expected);

    // Switches come next, then the node list: addresses only, at most 255 characters.
    std::string_view nodes = text.substr(expected.size());
    for (std::string_view t = nodes, w = runtime::TakeWord(t); !w.empty(); w = runtime::TakeWord(t))
        if (w[0] == '-' || w[0] == '/') nodes = t;
    while (!nodes.empty() && nodes.front() == ' ') nodes.remove_prefix(1);
    FUZZ_CHECK(nodes.size() <= runtime::MaxTextLength);
    runtime::AddressReader reader;
    runtime::NodeAddress a;
    for (std::string_view t = nodes, w = runtime::TakeWord(t); !w.empty(); w = runtime::TakeWord(t))
        FUZZ_CHECK(reader.Read(w, a));
    return 0;
}
