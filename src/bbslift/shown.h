// Text from the files as the console shows it.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::bbslift {

// AREAS.BBS and the Squish file often come from elsewhere: their control characters must not
// reach the terminal as commands, so each is shown as "?". The files keep the bytes as they are.
inline std::string Shown(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return s;
}

}  // namespace ruvo::bbslift
