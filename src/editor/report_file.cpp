#include "editor/report_file.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/page.h"
#include "runtime/codepage.h"
#include "runtime/file_io.h"
#include "runtime/locale.h"
#include "runtime/safe_file.h"
#include "runtime/trust.h"
#include "runtime/strings.h"
#include "store/config_file.h"
#include "tui/screen.h"

namespace ruvo::editor {

ReportEncoding LocaleReportEncoding() {
    return runtime::LocaleIsUtf8() ? ReportEncoding::Utf8 : ReportEncoding::Dos;
}

void ReportText::Line(std::string_view text) {
    if (Encoding == ReportEncoding::Utf8) {
        Bytes.append(runtime::Cp437ToUtf8(text));
        Bytes.push_back('\n');
    } else {
        // A control byte of a value as the screen shows it outside UTF-8: raw, a CR LF of a text
        // would end the line, and an ESC would be a command to the terminal the report is typed on.
        for (const char c : text) {
            const auto b = static_cast<std::uint8_t>(c);
            Bytes.push_back(b < 0x20 || b == 0x7F ? runtime::Cp437ToAscii(b) : c);
        }
        Bytes.append("\r\n");
    }
}

std::string TitleLine(std::string_view title) {
    std::string line(title);
    line.push_back(' ');
    if (line.size() < 79) line.append(79 - line.size(), '-');
    return line;
}

namespace {

// Where a bare name in the current directory is, as the sysop would look for it.
std::string InCurrentDirectory(const std::string& name) {
    if (name.starts_with('/')) return name;
    std::error_code error;
    std::string dir = std::filesystem::current_path(error).string();
    if (error) return name;
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir + name;
}

}  // namespace

void WriteReport(tui::Console& con, std::string_view fileName, const std::string& content, std::optional<int> records) {
    const std::string name(fileName);
    // Under its own name in the current directory: a link planted there is replaced, never
    // followed, and a write that fails leaves the old report whole.
    store::SafeWrite how;
    how.ReplaceLink = true;
    // Held under its lock while it exists, so that what a killed run left of a report here can be
    // told from the temporary file of a report that another ruvocfg is writing right now.
    how.LockTemporary = true;
    // The current directory is the runner's: a report there is made with the runner's rights,
    // whoever owns the configuration.
    const runtime::RunnerRights runner;
    runtime::RemoveUnlockedTemporaryFiles(name);
    std::string_view pieces[] = {content};
    tui::PushScreen(con);
    tui::MessageBox(con, "Exporting to " + name + " ...");
    const bool written = store::WriteFileAtomic(name, pieces, how);
    const int error = errno;
    tui::PopScreen(con);
    if (!written) {
        // The line of old, then where and why ("/home/fido/RUVOCFG.TXT is a directory, not a file").
        tui::ErrorBox(con, (how.Made ? "Unable to write `" : "Unable to create `") + name + "';" +
                               ErrorDetail(runtime::WhereAndWhy(InCurrentDirectory(name), error)));
        return;
    }
    con.HelpNote = WroteNote(InCurrentDirectory(name), records);
}

std::string WroteNote(const std::string& path, std::optional<int> records) {
    constexpr std::string_view Said = "Wrote ", Cut = "Wrote ...";
    std::string what = path;
    if (records) what += ", " + std::to_string(*records) + (*records == 1 ? " record" : " records");
    constexpr std::size_t Columns = platform::PageColumns;
    if (Said.size() + what.size() <= Columns) return std::string(Said) + what;
    return std::string(Cut) + what.substr(what.size() - (Columns - Cut.size()));
}


std::string ErrorDetail(const std::string& where) {
    constexpr std::size_t Room = 70;  // a box of it and its frame and shadow fits the screen
    if (where.size() <= Room) return where;
    return "..." + where.substr(where.size() - (Room - 3));
}

}  // namespace ruvo::editor
