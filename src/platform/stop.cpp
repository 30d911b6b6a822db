#include "platform/stop.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal.h"

namespace ruvo::platform {

void Stop(int code, std::string_view line) {
    if (Terminal* terminal = CurrentTerminal()) terminal->Restore();
    // Console lines already written (the import's, into a pipe or a file) still go out.
    std::fflush(stdout);
    if (!line.empty()) {
        std::string text(line);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    std::_Exit(code);
}

}  // namespace ruvo::platform
