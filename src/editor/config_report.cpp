#include "editor/config_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "runtime/strings.h"
#include "store/global_config.h"

namespace ruvo::editor {

namespace {

// The value of a row as the report writes it, by the first letter of its TypeSpec.
std::string ReportValue(const tui::MenuItem& item, std::string_view spec) {
    const auto* bytes = static_cast<const std::uint8_t*>(item.Value);
    const char kind = spec.empty() ? '\0' : spec[0];
    if (kind == 'X') return "n/a";
    if (!bytes) return {};
    const std::size_t capacity = static_cast<std::size_t>(std::max<std::int32_t>(0, runtime::TextToLong(spec.substr(1))));
    const std::size_t length = std::min<std::size_t>(bytes[0], capacity);
    switch (kind) {
    case 'S': return std::string(reinterpret_cast<const char*>(bytes + 1), length);
    case 'P': return length ? "********" : "";
    case 'B': return bytes[0] ? "Yes" : "No";
    case 'N': return runtime::LongToText(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)));
    default: return {};
    }
}

// Copies a ten-line block into the extra-lines scratch and prints it; nothing is copied back.
void WriteLinesSection(ReportText& report, const store::Lines<24, 10>& block, std::string_view title) {
    std::memcpy(&ExtraLineScratch, &block, sizeof(ExtraLineScratch));
    WriteMenuSection(report, ExtraLineItems, title);
}

}  // namespace

void WriteMenuSection(ReportText& report, const tui::ItemList& items, std::string_view title) {
    report.Line(TitleLine(title));
    report.Line();
    for (const tui::MenuItem* item = items.First; item; item = item->Next) {
        std::string_view caption = runtime::HeapText(item->Caption);
        std::string_view spec = runtime::HeapText(item->TypeSpec);
        std::string line = " ";
        if (spec.empty()) {
            line.append(caption);  // a heading
        } else {
            line += runtime::DotLeader(caption, 30);
            line += ' ';
            line += ReportValue(*item, spec);
        }
        report.Line(line);
    }
    report.Line();
}

std::string ConfigReport() {
    const store::GlobalConfig& c = store::Config;
    ReportText report;
    WriteMenuSection(report, GeneralItems, "GENERAL");
    WriteMenuSection(report, FilenamesItems, "FILENAMES");
    WriteMenuSection(report, LogItems, "LOG");
    WriteMenuSection(report, EchomailItems, "ECHO AREAS");
    WriteMenuSection(report, FileAreaItems, "FILE AREAS");
    WriteMenuSection(report, MessageItems, "MESSAGE");
    WriteMenuSection(report, FilesItems, "FILES");
    WriteMenuSection(report, AnnounceItems, "ANNOUNCE");
    WriteMenuSection(report, GenerateItems, "GENERATE");
    WriteLinesSection(report, c.MsgAreaCtlExtra, "MSGAREA.CTL/EXTRA");
    WriteLinesSection(report, c.FileAreaCtlExtra, "FILEAREA.CTL/EXTRA");
    WriteMenuSection(report, SecurityItems, "SECURITY");
    WriteLinesSection(report, c.IgnoreFromList, "IGNORE FROM");
    return std::move(report.Bytes);
}

void WriteConfigReport() { WriteReport(ConfigReportName, ConfigReport()); }

}  // namespace ruvo::editor
