// ruvocfg: "/C file" runs the keyword import, --export, --apply and --check the configuration as
// text; otherwise the settings editor on the terminal.
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "textmode/config_text.h"
#include "editor/startup.h"
#include "import/import.h"
#include "platform/curses_terminal.h"
#include "platform/stop.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "runtime/locale.h"
#include "runtime/trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {

using namespace ruvo;

// Before anything in the configuration directory is opened: a directory that every user may
// write is refused by a run that would write (a run that only reads says so and goes on), root
// in a directory of another user takes that user's rights for all it does there, and a link
// another user planted in place of a configuration file, or a file the owner may not read, is
// named. 0 to go on, else the exit code. RUVO_TRUST_DIRECTORY=1 keeps the runner's rights and
// takes the directory as it is.
int EnterConfigDirectory(bool writes) {
    const std::string configDir = store::ConfigDirFromEnvironment();
    const runtime::DirectoryCheck check = runtime::CheckDirectory(configDir);
    if (!check.Exists) return 0;
    const std::string shown = store::ShownConfigDir(configDir);
    if (check.OthersMayWrite && !check.Trusted) {
        std::fprintf(stderr, "%s\n", runtime::OthersMayWriteLine("ruvocfg", shown).c_str());
        if (writes) return 1;
    }
    const bool switched = !check.Trusted && ::geteuid() == 0 && check.Stat.st_uid != 0;
    if (switched && !runtime::ActAsOwnerOf(check.Stat)) {
        std::fprintf(stderr, "ruvocfg: cannot take the rights of %s, the owner of %s: %s\n",
                     runtime::UserName(check.Stat.st_uid).c_str(), shown.c_str(), std::strerror(errno));
        return 1;
    }
    for (std::string_view name : store::ConfigFileNames) {
        const std::string path = store::ConfigPath(configDir, name);
        if (const std::string line = runtime::RefusedLinkLine(path); !line.empty()) {
            std::fprintf(stderr, "ruvocfg: %s\n", line.c_str());
            return 1;
        }
        struct stat st;
        if (!switched || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0 || errno != EACCES) continue;
        const std::string owner = runtime::UserName(check.Stat.st_uid), base = runtime::BaseNameOf(path);
        std::fprintf(stderr,
                     "ruvocfg: %s%s belongs to %s, and %s, who owns the directory, may not read it: "
                     "chown %s: %s, or set RUVO_TRUST_DIRECTORY=1\n",
                     shown.c_str(), base.c_str(), runtime::UserName(st.st_uid).c_str(), owner.c_str(), owner.c_str(),
                     base.c_str());
        return 1;
    }
    return 0;
}

bool Writes(editor::RunMode mode) {
    return mode == editor::RunMode::Editor || mode == editor::RunMode::Import || mode == editor::RunMode::Apply;
}
bool Reads(editor::RunMode mode) {
    return Writes(mode) || mode == editor::RunMode::Export || mode == editor::RunMode::Check;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit or a closed pipe must fail the write that meets it, not kill the program
    // mid-screen or mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    runtime::UseEnvironmentLocale();
    try {
        const editor::CommandLine commandLine = editor::ParseCommandLine(argc, argv);
        if (Reads(commandLine.Mode))
            if (const int code = EnterConfigDirectory(Writes(commandLine.Mode))) return code;
        switch (commandLine.Mode) {
        case editor::RunMode::Import: return import::RunImport(commandLine.ImportFile);
        case editor::RunMode::Export: return textmode::RunTextMode(textmode::TextMode::Export, commandLine.DocumentFile);
        case editor::RunMode::Apply: return textmode::RunTextMode(textmode::TextMode::Apply, commandLine.DocumentFile);
        case editor::RunMode::Check: return textmode::RunTextMode(textmode::TextMode::Check, commandLine.DocumentFile);
        case editor::RunMode::Help: std::fputs(editor::UsageText().c_str(), stdout); return 0;
        case editor::RunMode::Version: std::fputs(editor::VersionText().c_str(), stdout); return 0;
        case editor::RunMode::Usage:
            std::fprintf(stderr, "%s\n%s", commandLine.Refused.c_str(), editor::UsageText().c_str());
            return 2;
        case editor::RunMode::Editor: break;
        }
        // Before the terminal is taken: a second editor on one configuration says so in one line
        // and ends, touching nothing.
        const store::ConfigRun run = store::BeginConfigRun(store::ConfigDirFromEnvironment(), stderr, false);
        if (!run.Proceed) return 1;
        std::string error;
        std::unique_ptr<platform::Terminal> terminal = platform::OpenTerminal(error);
        if (!terminal) {
            std::fprintf(stderr, "ruvocfg: %s\n", error.c_str());
            return 1;
        }
        int code = editor::RunEditor(*terminal, commandLine, run.LockNote);
        terminal->Restore();
        platform::SetCurrentTerminal(nullptr);
        return code;
    } catch (const std::bad_alloc&) {
        platform::Stop(platform::exitcode::HeapExhausted, "ruvocfg: out of memory");
    }
}
