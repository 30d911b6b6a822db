#include "runtime/locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstring>

#include "runtime/codepage.h"

namespace ruvo::runtime {

namespace {

constexpr char Unshown = '?';

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }
// Bytes 0x80 to 0x9F: the C1 controls in the ISO 8859 sets, letters in some other sets.
bool IsC1Byte(std::uint8_t b) { return b >= 0x80 && b <= 0x9F; }

// The length of the UTF-8 sequence at the start of text, or 0 when none starts there: no
// overlong form, no surrogate, nothing above U+10FFFF.
std::size_t SequenceAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

void UseEnvironmentLocale() { std::setlocale(LC_CTYPE, ""); }

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

std::string Shown(std::string_view text, bool utf8) {
    std::string shown;
    shown.reserve(text.size());
    if (!utf8) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto b = static_cast<std::uint8_t>(text[at]);
            const auto next = at + 1 < text.size() ? static_cast<std::uint8_t>(text[at + 1]) : 0;
            if (b == 0xC2 && IsC1Byte(next) && !std::isprint(next)) {
                shown.push_back(Unshown);  // a C1 control as UTF-8, with its lead byte
                ++at;
            } else if (IsControl(b) || (IsC1Byte(b) && std::iscntrl(b))) {
                shown.push_back(Unshown);
            } else {
                shown.push_back(text[at]);
            }
        }
        return shown;
    }
    if (IsUtf8(text)) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = SequenceAt(text.substr(at));
            const std::uint8_t lead = static_cast<std::uint8_t>(text[at]);
            // U+0080 to U+009F are the C1 controls, which a terminal may take as commands too.
            const bool c1 = lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0;
            if ((length == 1 && IsControl(lead)) || c1) {
                shown.push_back(Unshown);
            } else {
                shown.append(text.substr(at, length));
            }
            at += length;
        }
        return shown;
    }
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (IsControl(b)) {
            shown.push_back(Unshown);
        } else {
            shown += Cp437ToUtf8(std::string_view(&c, 1));
        }
    }
    return shown;
}

}  // namespace ruvo::runtime
