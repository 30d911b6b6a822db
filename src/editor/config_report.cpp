#include "editor/config_report.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "runtime/strings.h"
#include "store/global_config.h"

namespace ruvo::editor {

namespace {

// The value of a row as the report writes it: a password as eight asterisks when it is set, a
// flag word by the names of its set bits, a row that opens lines or a menu as "n/a".
std::string ReportValue(const tui::Binding& value) {
    if (const auto* action = std::get_if<tui::Action>(&value)) return action->Summary ? action->Summary() : "n/a";
    if (const auto* text = std::get_if<tui::TextField>(&value)) {
        if (!text->Text) return {};
        if (text->Password) return text->Text.Length() ? "********" : "";
        return text->Text.Get();
    }
    if (const auto* flag = std::get_if<tui::YesNoField>(&value)) {
        if (!flag->Flag) return {};
        return flag->Flag.Get() ? "Yes" : "No";
    }
    if (const auto* number = std::get_if<tui::NumberField>(&value)) {
        if (!number->Word) return {};
        return tui::NumberText(*number);  // as its field reads it: Pointnet 40000, not -25536
    }
    return {};
}

// A row of lead (the blank, caption, dots and blank) and value, in lines of at most ReportColumns:
// a value too long for one goes on at its ", " after a comma, each further line under the first.
// A single item longer than the room is never cut.
void RowLines(ReportText& report, const std::string& lead, const std::string& value) {
    constexpr std::size_t ReportColumns = 79;
    constexpr std::string_view Between = ", ";
    std::string line = lead;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(value.find(Between, at), value.size());
        const std::string_view item = std::string_view(value).substr(at, end - at);
        const bool last = end == value.size();
        const std::size_t wanted = item.size() + (last ? 0 : 1);  // its comma
        if (line.size() > lead.size() && line.size() + 1 + wanted > ReportColumns) {
            report.Line(line);
            line.assign(lead.size(), ' ');
        } else if (line.size() > lead.size()) {
            line.push_back(' ');
        }
        line.append(item);
        if (last) break;
        line.push_back(',');
        at = end + Between.size();
    }
    report.Line(line);
}

}  // namespace

void WriteMenuSection(ReportText& report, const tui::Rows& rows, std::string_view title) {
    report.Line(TitleLine(title));
    report.Line();
    for (const tui::Row& row : rows) {
        if (std::holds_alternative<tui::Heading>(row.Value)) {
            report.Line(" " + row.Caption);
            continue;
        }
        RowLines(report, " " + runtime::DotLeader(row.Caption, 30) + " ", ReportValue(row.Value));
    }
    report.Line();
}

std::string ConfigReport(store::GlobalConfig& c, ReportEncoding encoding) {
    tui::Console con;  // the tables want one for their actions, which the report never runs
    ReportText report(encoding);
    WriteMenuSection(report, GeneralRows(con, c), "GENERAL");
    WriteMenuSection(report, FilenamesRows(c), "FILENAMES");
    WriteMenuSection(report, LogRows(c), "LOG");
    WriteMenuSection(report, EchomailRows(c), "ECHO AREAS");
    WriteMenuSection(report, FileAreaRows(c), "FILE AREAS");
    WriteMenuSection(report, MessageRows(c), "MESSAGE");
    WriteMenuSection(report, FilesRows(c), "FILES");
    WriteMenuSection(report, AnnounceRows(c), "ANNOUNCE");
    WriteMenuSection(report, GenerateRows(con, c), "GENERATE");
    WriteMenuSection(report, ExtraLineRows(c.MsgAreaCtlExtra), "MSGAREA.CTL/EXTRA");
    WriteMenuSection(report, ExtraLineRows(c.FileAreaCtlExtra), "FILEAREA.CTL/EXTRA");
    WriteMenuSection(report, SecurityRows(con, c, std::string()), "SECURITY");  // no list file is opened
    WriteMenuSection(report, ExtraLineRows(c.IgnoreFromList), "IGNORE FROM");
    return std::move(report.Bytes);
}

void WriteConfigReport(tui::Console& con, store::GlobalConfig& c) { WriteReport(con, ConfigReportName, ConfigReport(c, LocaleReportEncoding())); }

}  // namespace ruvo::editor
