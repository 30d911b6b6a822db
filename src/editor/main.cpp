// ruvocfg: "/C file" runs the keyword import, --export, --apply and --check the configuration as
// text; otherwise the settings editor on the terminal.
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "editor/config_text.h"
#include "editor/startup.h"
#include "import/import.h"
#include "platform/curses_terminal.h"
#include "platform/stop.h"
#include "store/config_file.h"
#include "store/config_lock.h"

int main(int argc, char** argv) {
    using namespace ruvo;
    // A file-size limit or a closed pipe must fail the write that meets it, not kill the program
    // mid-screen or mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const editor::CommandLine commandLine = editor::ParseCommandLine(argc, argv);
        switch (commandLine.Mode) {
        case editor::RunMode::Import: return import::RunImport(commandLine.ImportFile);
        case editor::RunMode::Export: return editor::RunTextMode(editor::TextMode::Export, commandLine.DocumentFile);
        case editor::RunMode::Apply: return editor::RunTextMode(editor::TextMode::Apply, commandLine.DocumentFile);
        case editor::RunMode::Check: return editor::RunTextMode(editor::TextMode::Check, commandLine.DocumentFile);
        case editor::RunMode::Help: std::fputs(editor::UsageText().c_str(), stdout); return 0;
        case editor::RunMode::Version: std::fputs(editor::VersionText().c_str(), stdout); return 0;
        case editor::RunMode::Usage: std::fputs(editor::UsageText().c_str(), stderr); return 2;
        case editor::RunMode::Editor: break;
        }
        // Before the terminal is taken: a second editor on one configuration says so in one line
        // and ends, touching nothing.
        if (!store::BeginConfigRun(store::ConfigDirFromEnvironment(), stderr, false)) return 1;
        std::string error;
        std::unique_ptr<platform::Terminal> terminal = platform::OpenTerminal(error);
        if (!terminal) {
            std::fprintf(stderr, "ruvocfg: %s\n", error.c_str());
            return 1;
        }
        int code = editor::RunEditor(*terminal, commandLine);
        terminal->Restore();
        platform::SetCurrentTerminal(nullptr);
        return code;
    } catch (const std::bad_alloc&) {
        platform::Stop(platform::exitcode::HeapExhausted, "ruvocfg: out of memory");
    }
}
