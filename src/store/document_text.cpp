// A text of code page 437 in the document and back: each byte as the screen shows it.
#include <array>
#include <unordered_map>

#include "runtime/codepage.h"
#include "store/config_document.h"
#include "store/document_parts.h"

namespace ruvo::store {

namespace {


// Each byte of code page 437 as UTF-8, as the screen shows it; byte 0 (a blank on the screen) is
// U+0000, so that no two bytes give the same text.
struct Utf8Table {
    std::array<std::string, 256> Of;
    std::unordered_map<char32_t, std::uint8_t> Back;

    Utf8Table() {
        Of[0].push_back('\0');
        Back[0] = 0;
        // The control characters stand for their own bytes too: a tab typed in a document is
        // byte 9, whose glyph the screen shows.
        for (char32_t c = 1; c < 0x20; ++c) Back[c] = static_cast<std::uint8_t>(c);
        Back[0x7F] = 0x7F;
        for (int b = 1; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            Of[static_cast<std::size_t>(b)] = runtime::Cp437ToUtf8(std::string_view(&byte, 1));
            Back[runtime::Cp437ToUnicode(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
        }
    }
};

const Utf8Table& Table() {
    static const Utf8Table table;
    return table;
}


}  // namespace

namespace document {

void AppendQuoted(std::string& out, std::string_view bytes) {
    const Utf8Table& table = Table();
    out.push_back('"');
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b >= 0x20 && b < 0x7F) {
            if (ch == '"' || ch == '\\') out.push_back('\\');
            out.push_back(ch);
        } else if (b == 0) {
            out += "\\u0000";
        } else {
            out += table.Of[b];
        }
    }
    out.push_back('"');
}

}  // namespace document

std::string Cp437ToDocument(std::string_view bytes) {
    std::string out;
    document::AppendQuoted(out, bytes);
    return out.substr(1, out.size() - 2);
}

bool DocumentToCp437(std::string_view utf8, std::string& bytes, char32_t& missing, std::string_view* missingText) {
    const Utf8Table& table = Table();
    bytes.clear();
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        if (b >= 0x20 && b < 0x7F) {  // the common case: ASCII stands for itself
            bytes.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xF0) c = b & 0x07, n = 4;
        else if (b >= 0xE0) c = b & 0x0F, n = 3;
        else if (b >= 0xC0) c = b & 0x1F, n = 2;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        const auto found = table.Back.find(c);
        if (found == table.Back.end()) {
            missing = c;
            if (missingText) *missingText = utf8.substr(i, n);
            return false;
        }
        i += n;
        bytes.push_back(static_cast<char>(found->second));
    }
    return true;
}


}  // namespace ruvo::store
