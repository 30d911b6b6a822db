// The one place that writes a text report (RUVOCFG.TXT and the four list reports). A report is
// built in memory, line by line, in the encoding of the locale: DOS text (code page 437 bytes as
// they are but for the control bytes, lines ended by CR LF), or in a UTF-8 locale UTF-8 text with LF line ends. It is then
// written to its bare name in the current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include "tui/console.h"

namespace ruvo::editor {

enum class ReportEncoding {
    Dos,   // code page 437 bytes, a control byte as the screen's ASCII stand-in, CR LF
    Utf8,  // each byte as the Unicode character the screen shows for it, LF
};

// Utf8 in a UTF-8 locale, else Dos (runtime::LocaleIsUtf8, the terminal's own test).
ReportEncoding LocaleReportEncoding();

// A report being built.
struct ReportText {
    explicit ReportText(ReportEncoding encoding) : Encoding(encoding) {}
    ReportEncoding Encoding;
    std::string Bytes;
    // Appends text (code page 437) and the line end, both in Encoding. The control bytes of a text
    // become what the screen shows for them (in UTF-8 their glyphs, in DOS text their ASCII
    // stand-ins), so a line of the report stays one line and sends the terminal no command.
    void Line(std::string_view text = {});
};

// The 79-character title line: the title, a blank, and hyphens up to column 79.
std::string TitleLine(std::string_view title);

// Writes content to fileName (upper case, e.g. "RUVOCFG.TXT") in the current directory, replacing
// a file of that name, with "Exporting to NAME ..." showing meanwhile (the screen is saved and
// restored), through the safe writer: a symbolic link under the name is replaced by the report,
// never followed. A file that cannot be made under the name (no temporary file can be made, or a
// directory or other non-file has the name) shows "Unable to create `NAME';"; one that cannot be
// written whole (disk full, a file-size limit) leaves the old report as it was and shows "Unable
// to write `NAME';"; the editor goes on either way. A report written says where on the help line
// until the next key ("Wrote /home/fido/ECHOFEED.TXT, 12 records" when records is given; a path too
// long for the line gives way at its start: "Wrote ...fido/ECHOFEED.TXT, 12 records").
void WriteReport(tui::Console& con, std::string_view fileName, const std::string& content,
                 std::optional<int> records = std::nullopt);

// "Wrote PATH" (and ", N records" when records is given) in one line of the screen: a path too
// long for it gives way at its start.
std::string WroteNote(const std::string& path, std::optional<int> records = std::nullopt);

// A line for the second row of an error box, under the Part's own first line: where and why
// (runtime::WhereAndWhy), its start giving way when it is too long for the box.
std::string ErrorDetail(const std::string& where);

}  // namespace ruvo::editor
