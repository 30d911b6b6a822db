#include "store/document_guard.h"

#include <string_view>

namespace ruvo::store {

// toml++ 3.3 asks of some characters whether they are blanks from a table that has no answer
// for them (U+00A1 to U+0499 among them: most accented letters), and what it then does is not
// defined. It asks only outside quotes, where no such character may stand anyway, and in a
// multi-line "..." string right after a backslash. Such a character there is said as a fault
// here, and the document is not given to toml++ at all.
// U+0085, U+2028 and U+2029 it takes for line ends in some places and then fails one of its own
// assertions (in an optimised build: undefined behaviour), after "[" or "," among them.
bool ParserHasNoAnswer(char32_t c) {
    if (c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    if (c < 0xA1 || c > 0xFEFE || c == 0x3000) return false;
    const std::size_t part = (c - 0xA0) / 0x3FA;
    return part == 0 || part == 11 || part == 63;
}

// The first such character, with its line; false when there is none.
namespace {

// The scan of FindUnparsable between two characters: where in the document it stands, and, in a
// multi-line "..." string, whether right after a backslash or among the blanks of an escaped
// line end after it (the next character is asked about).
struct TomlScan {
    enum class In { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Normal;
    bool afterBackslash = false, skipping = false;

    // A character below 0x80 at i (not a line end); i is left on the last one it takes.
    void Ascii(std::string_view text, std::size_t& i) {
        const char c = text[i];
        switch (in) {
        case In::Normal:
            if (c == '#') in = In::Comment;
            else if (c == '"') in = text.substr(i, 3) == "\"\"\"" ? (i += 2, In::MultiBasic) : In::Basic;
            else if (c == '\'') in = text.substr(i, 3) == "\'\'\'" ? (i += 2, In::MultiLiteral) : In::Literal;
            break;
        case In::Comment: break;
        case In::Basic:
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
            else if (c == '"') in = In::Normal;
            break;
        case In::Literal:
            if (c == '\'') in = In::Normal;
            break;
        case In::MultiBasic:
            if (afterBackslash) {
                if (c == ' ' || c == '\t' || c == '\r') {
                    skipping = true;
                    break;
                }
                afterBackslash = false;
                if (!skipping) break;  // the escaped character itself
                skipping = false;      // the first after an escaped line end: as any other
            }
            if (c == '\\') {
                afterBackslash = true;
                break;
            }
            [[fallthrough]];
        case In::MultiLiteral: MultiQuote(text, i, in == In::MultiBasic ? '"' : '\''); break;
        }
    }

private:
    // A quote in a multi-line string: three or more end it (up to two may stand before the
    // closing three).
    void MultiQuote(std::string_view text, std::size_t& i, char quote) {
        if (text[i] != quote) return;
        std::size_t run = 0;
        while (i + run < text.size() && text[i + run] == quote) ++run;
        if (run >= 3) in = In::Normal;
        i += run - 1;
    }
};

// The character of the UTF-8 sequence at i, and how many bytes it takes.
char32_t Utf8At(std::string_view text, std::size_t i, std::size_t& n) {
    const auto byte = static_cast<unsigned char>(text[i]);
    n = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t code = byte & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return code;
}

}  // namespace

bool FindUnparsable(std::string_view text, std::size_t& line, char32_t& found, std::string_view& shown, bool& quoted) {
    using In = TomlScan::In;
    TomlScan scan;
    line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            if (scan.in == In::Comment || scan.in == In::Basic || scan.in == In::Literal) scan.in = In::Normal;
            scan.skipping = scan.skipping || scan.afterBackslash;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            scan.Ascii(text, i);
            continue;
        }
        const bool asked = scan.in == In::Normal || (scan.in == In::MultiBasic && scan.afterBackslash);
        scan.afterBackslash = scan.skipping = false;
        std::size_t n = 0;
        const char32_t code = Utf8At(text, i, n);
        if (asked && ParserHasNoAnswer(code)) {
            quoted = scan.in != In::Normal;
            found = code;
            shown = text.substr(i, n);
            return true;
        }
        i += n - 1;
    }
    return false;
}


}  // namespace ruvo::store
