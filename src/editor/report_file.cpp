#include "editor/report_file.h"

#include <string>

#include "runtime/strings.h"
#include "store/config_file.h"
#include "tui/screen.h"

namespace ruvo::editor {

void ReportText::Line(std::string_view text) {
    Bytes.append(text);
    Bytes.append("\r\n");
}

std::string TitleLine(std::string_view title) {
    std::string line(title);
    line.push_back(' ');
    if (line.size() < 79) line.append(79 - line.size(), '-');
    return line;
}

void WriteReport(tui::Console& con, std::string_view fileName, const std::string& content) {
    const std::string name(fileName);
    // Under its own name in the current directory: a link planted there is replaced, never
    // followed, and a write that fails leaves the old report whole.
    store::SafeWrite how;
    how.ReplaceLink = true;
    std::string_view pieces[] = {content};
    tui::PushScreen(con);
    tui::MessageBox(con, "Exporting to " + name + " ...");
    const bool written = store::WriteFileAtomic(name, pieces, how);
    tui::PopScreen(con);
    // A report that cannot be made under its name at all is skipped.
    if (!written && how.Made) tui::ErrorBox(con, "Unable to write `" + name + "';");
}

}  // namespace ruvo::editor
