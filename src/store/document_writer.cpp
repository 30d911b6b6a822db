// The configuration as a document: our own writer, for the exact key order and comment.
#include <cstdio>

#include "runtime/version.h"
#include "store/config_document.h"
#include "store/document_parts.h"
#include "store/field_check.h"
#include "store/flags.h"

namespace ruvo::store {

namespace {

using document::AppendQuoted;
using document::Bytes;

void AppendFlags(std::string& out, std::uint16_t word, const FieldSpec& field) {
    out.push_back('[');
    bool first = true;
    for (const std::string& name : FlagNames(word, field.Switches)) {
        if (!first) out += ", ";
        first = false;
        out.push_back('"');
        out += name;
        out.push_back('"');
    }
    out.push_back(']');
}

void AppendValue(std::string& out, const std::uint8_t* unit, const FieldSpec& field) {
    switch (field.Kind) {
    case FieldKind::Text: AppendQuoted(out, TextOf(unit, field)); break;
    case FieldKind::Number: out += std::to_string(NumberOf(unit, field)); break;
    case FieldKind::YesNo: out += WordOf(unit, field) ? "true" : "false"; break;
    case FieldKind::Flags: AppendFlags(out, WordOf(unit, field), field); break;
    case FieldKind::Lines:
        out.push_back('[');
        for (std::size_t line = 0; line < field.Count; ++line) {
            if (line) out += ", ";
            AppendQuoted(out, TextOf(unit, field, line));
        }
        out.push_back(']');
        break;
    }
}

void AppendRecord(std::string& out, const std::uint8_t* unit, const RecordLayout& layout) {
    for (const FieldSpec& field : layout.Fields) {
        out += field.Name;
        out += " = ";
        AppendValue(out, unit, field);
        out.push_back('\n');
    }
}


}  // namespace

std::string DocumentHeading() {
    return "# ruvocfg " + std::string(runtime::Version) + ": the configuration of Ruvo; ruvocfg --apply reads it back\n";
}

std::string WriteConfigDocument(const ConfigBytes& files) {
    std::string out = DocumentHeading();
    std::size_t size = 8192;
    for (const std::string& list : files.Lists) size += list.size() / 8;
    out.reserve(size);
    // An empty list can only be said before the first table.
    for (std::size_t i = 0; i < ListCount; ++i)
        if (files.Lists[i].empty()) out += std::string(ListLayouts[i]->TableName) + " = []\n";
    if (files.Settings) {
        out += "\n[settings]\n";
        AppendRecord(out, Bytes(*files.Settings), SettingsLayout);
    }
    for (std::size_t i = 0; i < ListCount; ++i) {
        const RecordLayout& layout = *ListLayouts[i];
        const std::string& list = files.Lists[i];
        for (std::size_t at = 0; at + layout.UnitSize <= list.size(); at += layout.UnitSize) {
            out += "\n[[";
            out += layout.TableName;
            out += "]]\n";
            AppendRecord(out, Bytes(list) + at, layout);
        }
    }
    return out;
}

}  // namespace ruvo::store
