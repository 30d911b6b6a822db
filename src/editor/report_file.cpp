#include "editor/report_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "runtime/file_io.h"
#include "runtime/strings.h"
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

void WriteReport(std::string_view fileName, const std::string& content) {
    const std::string name(fileName);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;  // a report that cannot be created is skipped

    tui::PushScreen();
    tui::MessageBox("Exporting to " + name + " ...");
    bool whole = runtime::WriteAll(fd, content);
    if (::close(fd) != 0) whole = false;
    tui::PopScreen();

    if (!whole) {
        // Half a report is worse than none: take it away and say so.
        ::unlink(name.c_str());
        tui::ErrorBox("Unable to write `" + name + "';");
    }
}

}  // namespace ruvo::editor
