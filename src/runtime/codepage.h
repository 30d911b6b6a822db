// Code page 437: the one table that maps its bytes to Unicode and back, and to ASCII stand-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::runtime {

// The Unicode character that byte b of code page 437 shows.
char32_t Cp437ToUnicode(std::uint8_t b);
// The code page 437 byte for a Unicode character, if the code page holds it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);
// A plain ASCII stand-in for byte b, for terminals outside a UTF-8 locale.
char Cp437ToAscii(std::uint8_t b);
// True for the block characters, whose ASCII stand-in (a blank) is drawn in reverse video.
bool Cp437AsciiReversed(std::uint8_t b);
// A whole text of code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace ruvo::runtime
