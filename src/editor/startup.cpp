#include "editor/startup.h"


#include <cstring>

#include <cstdio>
#include <cstdlib>

#include "editor/main_menu.h"
#include "runtime/file_io.h"
#include "editor/report_file.h"
#include "platform/stop.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/config_lock.h"
#include "store/global_config.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    if (argc < 2) return result;
    const std::string first = argv[1];
    const auto refuse = [&result](std::string line) {
        result.Mode = RunMode::Usage;
        if (result.Refused.empty()) result.Refused = "ruvocfg: " + std::move(line);
        return result;
    };
    // The words a mode takes, and the first one past them.
    const auto beyond = [&](int words) { return "unexpected `" + std::string(argv[words + 1]) + "' after " + first; };
    if (runtime::UpperCase(first) == "/C") {
        if (argc < 3) return refuse(first + " needs the file to import");
        if (argc > 3) return refuse(beyond(2));
        result.Mode = RunMode::Import;
        result.ImportFile = argv[2];
        return result;
    }
    if (first == "--export" || first == "--check" || first == "--apply") {
        if (argc < 3 && first == "--apply") return refuse("--apply needs a document (a file, or - for standard input)");
        if (argc > 3) return refuse(beyond(2));
        result.Mode = first == "--export" ? RunMode::Export : first == "--check" ? RunMode::Check : RunMode::Apply;
        if (argc == 3) result.DocumentFile = argv[2];
        return result;
    }
    if (first == "--help" || first == "-h" || first == "--version") {
        if (argc > 2) return refuse(beyond(1));
        result.Mode = first == "--version" ? RunMode::Version : RunMode::Help;
        return result;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (runtime::UpperCase(word) == "/NODV") {
            result.LookForMultitasker = false;
        } else if (word == "--no-mouse") {
            result.Mouse = false;
        } else {
            const bool option = !word.empty() && (word[0] == '-' || word[0] == '/');
            refuse((option ? "unknown option `" : "unexpected `") + word + "'");
        }
    }
    return result;
}

std::string UsageText() {
    return "Usage: ruvocfg [/NODV] [--no-mouse]   edit the settings and lists of Ruvo\n"
           "       ruvocfg /C file                import the Ruvo keyword lines of a Squish configuration file\n"
           "       ruvocfg --export [FILE]        write the whole configuration as a TOML document to FILE\n"
           "                                      (standard output without FILE or with -)\n"
           "       ruvocfg --apply FILE           apply such a document (- for standard input): the fields\n"
           "                                      and lists it gives replace those of the files\n"
           "       ruvocfg --check [FILE]         say what is wrong with the configuration (with FILE, with\n"
           "                                      the configuration as that document would leave it)\n"
           "       ruvocfg --help | -h            show this text\n"
           "       ruvocfg --version              show the version\n"
           "/NODV is taken for the command lines of old: it kept the program from asking for the\n"
           "DESQview multitasker, which this system does not have. --no-mouse (or a non-empty\n"
           "NO_MOUSE) leaves the mouse to the terminal. The files live in the directory named by\n"
           "the environment variable RUVO (default: the current directory); reports are written to\n"
           "the current directory.\n";
}

std::string VersionText() { return "ruvocfg " + std::string(Version) + "\n"; }

namespace {

const std::string Title = " Ruvo Configuration Utility, Version " + std::string(Version) + " ";
constexpr std::string_view Notice = "Enter chooses, Esc goes back, F10 in the main menu writes RUVOCFG.TXT";

constexpr std::string_view ChangedMark = "Changed";

[[noreturn]] void StopShort() {
    platform::Stop(platform::exitcode::ReadError, "RUVO.DAT is shorter than 6428 bytes");
}

// One run of the editor: the configuration directory, the settings it edits and the RUVO.DAT they
// were read from.
struct Session {
    std::string ConfigDir;  // from RUVO, ending in "/"
    store::GlobalConfig Config{};
    store::FileIdentity Read;  // a save checks that no other program changed the file since
    store::GlobalConfig AsRead{};  // the bytes read: the settings are changed while they differ

    bool Changed() const { return std::memcmp(&Config, &AsRead, sizeof Config) != 0; }
};

// Loads RUVO.DAT into the session, creating it from the defaults when there is none and the user
// agrees. Returns -1 when the settings are loaded, else the exit code.
// An error box of RUVO.DAT: the Part's line, then where and why.
void RuvoDatError(tui::Console& con, std::string_view verb, const Session& session, int error) {
    const std::string path = store::ConfigPath(session.ConfigDir, store::ConfigFileName);
    tui::ErrorBox(con, "Unable to " + std::string(verb) + " `RUVO.DAT';" + ErrorDetail(runtime::WhereAndWhy(path, error)));
}

int LoadOrCreate(tui::Console& con, Session& session) {
    switch (store::LoadConfig(session.ConfigDir, session.Config, &session.Read)) {
    case store::LoadResult::Ok: return -1;
    case store::LoadResult::Short: StopShort();
    case store::LoadResult::Unreadable:
        // It is there but cannot be read: never replace it.
        RuvoDatError(con, "read", session, errno);
        return 1;
    case store::LoadResult::Missing: break;
    }
    const std::string where = store::ShownConfigDir(session.ConfigDir);
    if (!tui::AskYesNo(con, "`RUVO.DAT' not found, create?",
                       {.Help = ErrorDetail("RUVO.DAT with the default settings, in " + where)}))
        return 0;
    store::ApplyDefaults(session.Config, session.ConfigDir);
    if (!store::SaveConfig(session.ConfigDir, session.Config)) {
        RuvoDatError(con, "create", session, errno);
        return 1;
    }
    // The defaults reach the menus only by way of the file.
    switch (store::LoadConfig(session.ConfigDir, session.Config, &session.Read)) {
    case store::LoadResult::Ok: return -1;
    case store::LoadResult::Short: StopShort();
    default:
        RuvoDatError(con, "read", session, errno);
        return 1;
    }
}

// What came of leaving the main menu: the changes saved or dropped (Done), with what the save
// could not keep of the old file's owner and group (said once the terminal is handed back); or
// Escape at "Save changes?", which goes back to the menu with the changes kept.
struct SaveOutcome {
    bool Done = true;
    bool Wrote = false;  // RUVO.DAT was written
    std::string Note;
};

// Asks until the changes are written, the user drops them with No, or goes back with Escape. A
// RUVO.DAT that is no longer the one read (another program wrote it) is only overwritten when
// the user says so; No (the bar starts there) is then as a failed save.
SaveOutcome OfferSave(tui::Console& con, bool changed, const Session& session) {
    while (changed) {
        const tui::Answer save = tui::Ask(con, "Save changes?", {.EscapeGoesBack = true});
        if (save == tui::Answer::Back) return {.Done = false, .Wrote = false, .Note = {}};
        if (save == tui::Answer::No) break;
        const std::string path = store::ConfigPath(session.ConfigDir, store::ConfigFileName);
        const std::string name = runtime::BaseNameOf(path);
        if (store::ChangedSince(path, session.Read) &&
            !tui::AskYesNo(con, "`" + name + "' was changed by another program. Overwrite?", {.StartOnNo = true}))
            continue;
        store::SafeWrite how;
        if (store::SaveConfig(session.ConfigDir, session.Config, how))
            return {.Done = true, .Wrote = true, .Note = store::NotKeptNote(name, how)};
        RuvoDatError(con, "write", session, errno);
    }
    return {};
}

}  // namespace

int RunEditor(platform::Terminal& terminal, const CommandLine& commandLine, const std::string& lockNote) {
    platform::SetCurrentTerminal(&terminal);  // the one a run-time stop hands back
    tui::Console con;
    con.Terminal = &terminal;
    tui::ReadCursorShape(con);
    Session session;
    session.ConfigDir = store::ConfigDirFromEnvironment();
    // With --no-mouse, or NO_MOUSE set to anything, the mouse stays the terminal's (its own
    // selection and paste on a plain click).
    const char* noMouse = std::getenv("NO_MOUSE");
    terminal.ReportMouse(commandLine.Mouse && !(noMouse && *noMouse));
    tui::SetPalette(con);
    tui::OpenScreen(con);
    tui::DrawDesktop(con, Title, Notice);

    if (int code = LoadOrCreate(con, session); code >= 0) {
        tui::CloseScreen(con);
        return code;
    }
    session.AsRead = session.Config;
    // While the settings differ from the bytes read, the top line says so.
    con.TopMark = [&session] { return session.Changed() ? std::string(ChangedMark) : std::string(); };

    tui::Delay(con, 2000);
    // "Save changes?" only while the settings differ from the bytes read: a value typed back as
    // it was is no change.
    SaveOutcome saved;
    do {
        (void)MainMenu(con, session.Config, session.ConfigDir, lockNote);
        saved = OfferSave(con, session.Changed(), session);
    } while (!saved.Done);
    tui::CloseScreen(con);
    if (saved.Wrote || !saved.Note.empty()) terminal.Restore();
    if (saved.Wrote) {
        const std::string path = store::ConfigPath(session.ConfigDir, store::ConfigFileName);
        std::printf("Wrote %s%s\n", store::ShownConfigDir(session.ConfigDir).c_str(), runtime::BaseNameOf(path).c_str());
        std::fflush(stdout);
    }
    if (!saved.Note.empty()) std::fprintf(stderr, "ruvocfg: %s\n", saved.Note.c_str());
    return 0;
}

}  // namespace ruvo::editor
