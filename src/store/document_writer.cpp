// The configuration as a document: our own writer, for the exact key order and comment.
#include <cstdio>

#include "runtime/codepage.h"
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

// A caption or a step of a menu's path as the comments name it: without the tree branch that ties
// a row to the one above and without the "..." of a row that opens a dialog.
std::string_view Step(std::string_view caption) {
    if (caption.size() >= 2 && (caption[0] == '\xC3' || caption[0] == '\xC0') && caption[1] == ' ') caption.remove_prefix(2);
    if (caption.ends_with("...")) caption.remove_suffix(3);
    return caption;
}

void AppendPlace(std::string& out, const MenuPlace& menu) {
    std::string_view path = menu.Path;
    for (;;) {
        const std::size_t at = path.find(" > ");
        out += runtime::Cp437ToUtf8(Step(path.substr(0, at)));
        if (at == std::string_view::npos) return;
        out += " > ";
        path.remove_prefix(at + 3);
    }
}

// "# Global > General > Sysop: Your name": where the editor shows the field, and its help line.
void AppendFieldComment(std::string& out, const FieldSpec& field, const MenuPlace* menu) {
    out += "# ";
    if (menu) {
        AppendPlace(out, *menu);
        out += " > ";
    }
    out += runtime::Cp437ToUtf8(Step(field.Caption));
    if (!field.Help.empty()) {
        out += ": ";
        out += runtime::Cp437ToUtf8(field.Help);
    }
    out.push_back('\n');
}

// Over the first table of a list (or its "name = []"): where the editor opens it, and what each
// table is.
void AppendListComment(std::string& out, const RecordLayout& layout, bool empty) {
    out += "# ";
    if (layout.Menu) {
        AppendPlace(out, *layout.Menu);
        if (!layout.Menu->Help.empty()) {
            out += ": ";
            out += runtime::Cp437ToUtf8(layout.Menu->Help);
        }
        out += "; ";
    }
    if (empty) {
        out += "no " + std::string(layout.Record) + " in " + std::string(layout.FileName) + "\n";
        return;
    }
    out += "each [[" + std::string(layout.TableName) + "]] table is one " + std::string(layout.Record) + " of " +
           std::string(layout.FileName) + "\n";
}

// commented: each key under a comment that names its field (the menu of a field of RUVO.DAT, the
// list's own for a record's).
void AppendRecord(std::string& out, const std::uint8_t* unit, const RecordLayout& layout, bool commented) {
    for (const FieldSpec& field : layout.Fields) {
        if (commented) AppendFieldComment(out, field, field.Menu ? field.Menu : layout.Menu);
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
        if (files.Lists[i].empty()) {
            AppendListComment(out, *ListLayouts[i], true);
            out += std::string(ListLayouts[i]->TableName) + " = []\n";
        }
    if (files.Settings) {
        out += "\n[settings]\n";
        AppendRecord(out, Bytes(*files.Settings), SettingsLayout, true);
    }
    for (std::size_t i = 0; i < ListCount; ++i) {
        const RecordLayout& layout = *ListLayouts[i];
        const std::string& list = files.Lists[i];
        for (std::size_t at = 0; at + layout.UnitSize <= list.size(); at += layout.UnitSize) {
            out.push_back('\n');
            if (at == 0) AppendListComment(out, layout, false);
            out += "[[";
            out += layout.TableName;
            out += "]]\n";
            AppendRecord(out, Bytes(list) + at, layout, at == 0);
        }
    }
    return out;
}

}  // namespace ruvo::store
