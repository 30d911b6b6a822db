#include "runtime/codepage.h"

#include <array>

namespace ruvo::runtime {

namespace {

// Bytes 0-31 show the glyphs of the PC character set (0 as a blank), 127 the house.
constexpr std::array<char32_t, 32> Low = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> High = {
    // 80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // A0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // B0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // C0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // D0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // F0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t b) {
    if (b < 0x20) return Low[b];
    if (b == 0x7F) return U'\u2302';
    if (b < 0x80) return b;
    return High[b - 0x80];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
    for (int b = 0x80; b <= 0xFF; ++b)
        if (High[static_cast<std::size_t>(b - 0x80)] == c) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

char Cp437ToAscii(std::uint8_t b) {
    // Bytes 0-31: arrows and triangles as their ASCII look-alikes, the rest as o and *.
    static constexpr char LowAscii[] = " oo****oooooo***><|!PS-|^v><L-^v";
    // Bytes 128-255: accented letters as their base letter, lines as - = | +, shades as #, the
    // blocks as blanks (drawn in reverse video, Cp437AsciiReversed), Greek letters and symbols
    // as the nearest letter or sign; 249 and 250 (the dots) as '.', 254 (the square) as '#'.
    static constexpr char HighAscii[] =
        "CueaaaaceeeiiiAA"  // 80
        "EaAooouuyOUcLYPf"  // 90
        "aiounNao?--24!<>"  // A0
        "###|++++++|+++++"  // B0
        "++++-++++++++=++"  // C0
        "+++++++++++     "  // D0
        "aBGpSsutFOOd8fen"  // E0
        "=+><()/~o..vn2# ";  // F0
    if (b < 0x20) return LowAscii[b];
    if (b == 0x7F) return '^';
    if (b < 0x80) return static_cast<char>(b);
    return HighAscii[b - 0x80];
}

bool Cp437AsciiReversed(std::uint8_t b) { return b >= 0xDB && b <= 0xDF; }

std::string Cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace ruvo::runtime
