/*
 * Turns a field description into what a form row needs: refusal tests for typed values, a help
 * line and a summary of a flag word. The callbacks keep the description by reference and the unit
 * as a bare pointer, so both must outlive the rows. The stored bytes are read again at each call,
 * so help and summary follow an edit while the form is open.
 */
#include "editor/menu_rows.h"

namespace ruvo::editor {

// An empty function means the field has no text rule; a rule that returns an empty string accepts
// the text.
std::function<std::string(const std::string&)> TextRule(const store::FieldSpec& spec) {
    if (!store::HoldsAddresses(spec.Role)) return {};
    return [&spec](const std::string& typed) -> std::string {
        if (store::RefusedText(spec, typed).empty()) return {};
        return "Please enter a network address such as 2:5020/1234.5";
    };
}

std::function<bool(long)> NumberRule(const store::FieldSpec& spec) {
    return [&spec](long value) { return store::RefusedNumber(spec, value).empty(); };
}

std::string NumberRefused(const store::FieldSpec& spec) {
    if (spec.Numbers == store::NumberRule::Dimensions) return "Please enter 0, 2, 3 or 4";
    return "Please enter a number from " + store::NumberRange(spec);
}

std::string StoredNote(const store::FieldSpec& spec, const std::uint8_t* unit, std::string_view help) {
    // Quoted as the page shows the bytes, not as UTF-8.
    const std::vector<std::string> refused = store::RefusedStored(unit, spec, store::AsCodePage437);
    if (refused.empty()) return std::string(help);
    // "Name: why": the row says whose value it is.
    const std::string& line = refused.front();
    // Drops the name up to the first ": ", so "Level: out of range" would leave "out of range".
    return "Not valid, kept until changed: " + line.substr(line.find(": ") + 2);
}

const store::FieldSpec& SpecOf(const store::FieldSpec* spec) {
    // Static, because rows keep a reference to it in their callbacks after this call returns.
    static const store::FieldSpec Undescribed{"(undescribed)", store::FieldKind::Text, store::FieldRole::Plain, 0, 0, 1, {},
                                              store::NumberRule::Signed, "(undescribed)", "(undescribed)"};
    return spec ? *spec : Undescribed;
}

tui::Row FieldRow(const store::FieldSpec& spec, tui::Binding value, const std::uint8_t* unit) {
    tui::Row row{std::string(spec.Caption), std::move(value), std::string(spec.Help)};
    row.LiveHelp = [&spec, unit] { return StoredNote(spec, unit, spec.Help); };
    return row;
}

std::function<std::string()> FlagSummary(const store::FieldSpec& spec, const std::uint8_t* unit) {
    if (spec.Kind != store::FieldKind::Flags) return {};
    return [&spec, unit] {
        std::string words;
        for (const std::string& name : store::FlagNames(store::WordOf(unit, spec), spec.Switches))
            words += (words.empty() ? "" : ", ") + name;
        return words.empty() ? std::string("none") : words;
    };
}

}  // namespace ruvo::editor
