// Whether a report written in a UTF-8 locale is the DOS one character for character: each line
// end LF in place of CR LF, every other byte the character the screen shows for it (byte 0 as a
// blank; a control byte, which DOS text holds as its ASCII stand-in, as its glyph), the UTF-8 well
// formed and holding no control character but LF.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/codepage.h"

namespace ruvo::fuzz {

inline bool SameReportInUtf8(std::string_view dos, std::string_view utf8) {
    static const std::map<char32_t, char> Byte = [] {
        std::map<char32_t, char> byte;
        for (int b = 255; b >= 1; --b) byte[runtime::Cp437ToUnicode(static_cast<std::uint8_t>(b))] = static_cast<char>(b);
        return byte;
    }();
    std::string back;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || i + length > utf8.size()) return false;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        if ((length == 2 && c < 0x80) || (length == 3 && c < 0x800)) return false;  // not the shortest form
        i += length;
        if (c == U'\n') {
            back += "\r\n";
            continue;
        }
        const auto found = Byte.find(c);
        if (c < 0x20 || found == Byte.end()) return false;
        const auto b = static_cast<std::uint8_t>(found->second);
        back.push_back(b < 0x20 || b == 0x7F ? runtime::Cp437ToAscii(b) : found->second);
    }
    return back == dos;
}

}  // namespace ruvo::fuzz
