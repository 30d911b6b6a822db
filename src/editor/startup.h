// ruvocfg from its arguments to its exit code: the one-shot import, the host's --help and
// --version, or the settings editor on a terminal.
#pragma once

#include "runtime/version.h"
#include <string>

#include "platform/terminal.h"

namespace ruvo::editor {

constexpr std::string_view Version = runtime::Version;

enum class RunMode { Editor, Import, Export, Apply, Check, Help, Version, Usage };

struct CommandLine {
    RunMode Mode = RunMode::Editor;
    std::string ImportFile;      // RunMode::Import: the file as typed
    std::string DocumentFile;    // Export, Apply, Check: the document as typed (empty: none given)
    bool LookForMultitasker = true;  // false with /NODV (any case); no host has one to find
    bool Mouse = true;           // false with --no-mouse: the mouse is left to the terminal
    // RunMode::Usage: the line said before the usage, naming what was not understood
    // ("ruvocfg: unknown option `--bogus'").
    std::string Refused;
};

// The accepted forms: none or any of /NODV (any case) and --no-mouse, in any order, for the
// editor; exactly "/C" (any case) and a file for the import; --export or --check, each with at
// most one file, and --apply with exactly one; --help or -h alone; --version alone.
// Anything else is RunMode::Usage: the line of Refused and the usage on standard error, exit code
// 2, so that a typo never opens the editor.
CommandLine ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();
std::string VersionText();

// The settings editor on terminal, which it installs as the current one: the title screen,
// RUVO.DAT loaded (or created from the defaults when the user agrees), the main menu, and
// "Save changes?" when something was edited. Returns the exit code: 0, or 1 when RUVO.DAT can be
// neither read nor created. A RUVO.DAT shorter than its record is a run-time stop (exit code 100).
// The caller hands the terminal back afterwards. lockNote: what the main menu's top line says of
// a configuration lock that could not be taken (store::ConfigRun).
int RunEditor(platform::Terminal& terminal, const CommandLine& commandLine, const std::string& lockNote = {});

}  // namespace ruvo::editor
