// The terminal backend on ncursesw: shows the page on a real terminal (only the cells that
// changed), decodes its keys into events (keys.h), and hands the terminal back on every way out.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal.h"

namespace ruvo::platform {

struct TerminalOptions {
    int InputFd = 0;
    int OutputFd = 1;
    std::string Type;  // the terminfo name; empty: $TERM
};

// Opens the terminal on standard input and output with $TERM, in the locale of the environment
// (UTF-8 shows code page 437 as Unicode, any other locale as ASCII stand-ins). Returns null, with
// a one-line reason in error, when they are not a terminal or terminfo does not know TERM.
std::unique_ptr<Terminal> OpenTerminal(std::string& error);

// The same on any descriptors (tests, benchmarks); uses the locale as it stands and does not
// check that the descriptors are terminals.
std::unique_ptr<Terminal> OpenTerminalOn(const TerminalOptions& options, std::string& error);

}  // namespace ruvo::platform
