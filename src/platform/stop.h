// Run-time stops: hand the terminal back, write one line on standard error, end with the code.
#pragma once

#include <string_view>

namespace ruvo::platform {

namespace exitcode {
constexpr int ReadError = 100, WriteError = 101, NotOpen = 103, HeapExhausted = 203, CtrlBreak = 255;
}  // namespace exitcode

// Restores the current terminal (if any), writes line and a line end to standard error unless
// line is empty, and exits with code. Writes nothing to any file.
[[noreturn]] void Stop(int code, std::string_view line);

}  // namespace ruvo::platform
