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

// The value of a row as the report writes it: a password as eight asterisks when it is set.
std::string ReportValue(const tui::Binding& value) {
    if (std::holds_alternative<tui::Action>(value)) return "n/a";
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

}  // namespace

void WriteMenuSection(ReportText& report, const tui::Rows& rows, std::string_view title) {
    report.Line(TitleLine(title));
    report.Line();
    for (const tui::Row& row : rows) {
        std::string line = " ";
        if (std::holds_alternative<tui::Heading>(row.Value)) {
            line.append(row.Caption);
        } else {
            line += runtime::DotLeader(row.Caption, 30);
            line += ' ';
            line += ReportValue(row.Value);
        }
        report.Line(line);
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
