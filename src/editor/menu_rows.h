// Rows as data: one call per row, reading like the menu it shows (caption, the field, the help
// line). A text row's capacity comes from its field's type, so a row can never be wider than the
// field it writes. And the three ways a menu opens what lies behind an action row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "store/fields.h"
#include "store/field_check.h"
#include "store/record_fields.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor {

template <std::size_t N>
tui::Row Text(std::string_view caption, store::ShortString<N>& field, std::string_view help = {}) {
    return {std::string(caption), tui::TextField{field.Bytes()}, std::string(help)};
}
template <std::size_t N>
tui::Row Password(std::string_view caption, store::ShortString<N>& field, std::string_view help = {}) {
    return {std::string(caption), tui::TextField{field.Bytes(), true}, std::string(help)};
}
// width: how many characters the number is edited with.
inline tui::Row Number(std::string_view caption, store::Int16LE& field, int width, std::string_view help = {}) {
    return {std::string(caption), tui::NumberField{field.Word(), width}, std::string(help)};
}

// The rules of a field from its description (store/field_check.h): what a typed value may not be,
// in the words of the box that refuses it, and the help line of a row whose stored value the
// check refuses (an older tool's, an import's): that value is shown and kept until it is edited.
std::function<std::string(const std::string&)> TextRule(const store::FieldSpec& spec);
std::function<bool(long)> NumberRule(const store::FieldSpec& spec);
std::string NumberRefused(const store::FieldSpec& spec);
std::string StoredNote(const store::FieldSpec& spec, const std::uint8_t* unit, std::string_view help);

// The row of a record's field, from the field's description: its caption, its help line and its
// rules (record is the record the field is a member of; a member without a description is a
// fault of the tables, and the row then says so in its caption).
const store::FieldSpec& SpecOf(const store::FieldSpec* spec);
tui::Row FieldRow(const store::FieldSpec& spec, tui::Binding value, const std::uint8_t* unit);
// For a flag word of unit: the names of its set bits as the document has them, joined by ", ",
// or "none" when no bit is set. Nothing for a field of another kind.
std::function<std::string()> FlagSummary(const store::FieldSpec& spec, const std::uint8_t* unit);

// Record: one of the record structs (a caption is no record).
template <class Record>
concept RecordType = std::is_class_v<Record>;

template <RecordType Record, std::size_t N>
tui::Row Text(const Record& record, store::ShortString<N>& field) {
    const store::FieldSpec& spec = SpecOf(store::SpecOf(record, field));
    return FieldRow(spec,
                    tui::TextField{field.Bytes(), spec.Role == store::FieldRole::Password, TextRule(spec)},
                    reinterpret_cast<const std::uint8_t*>(&record));
}
template <RecordType Record, std::size_t N>
tui::Row Password(const Record& record, store::ShortString<N>& field) {
    return Text(record, field);  // its role masks it
}
template <RecordType Record>
tui::Row YesNo(const Record& record, store::Bool8& field) {
    return FieldRow(SpecOf(store::SpecOf(record, field)), tui::YesNoField{field.Byte()},
                    reinterpret_cast<const std::uint8_t*>(&record));
}
// width: how many characters the number is edited with.
template <RecordType Record>
tui::Row Number(const Record& record, store::Int16LE& field, int width) {
    const store::FieldSpec& spec = SpecOf(store::SpecOf(record, field));
    return FieldRow(spec,
                    tui::NumberField{field.Word(), width, spec.Numbers == store::NumberRule::Unsigned, NumberRule(spec),
                                     NumberRefused(spec)},
                    reinterpret_cast<const std::uint8_t*>(&record));
}
// The row of a field that a dialog edits (a flag word, a block of lines): Enter runs open, which
// says whether it changed anything; caption and help from the field's description.
// A flag word's row sums up its value as FlagSummary does.
template <RecordType Record, class Member>
tui::Row FieldAction(const Record& record, const Member& member, std::function<bool()> open) {
    const store::FieldSpec& spec = SpecOf(store::SpecOf(record, member));
    return {std::string(spec.Caption),
            tui::Action{std::move(open), FlagSummary(spec, reinterpret_cast<const std::uint8_t*>(&record))},
            std::string(spec.Help)};
}

// A dialog's switch byte.
inline tui::Row Switch(std::string_view caption, std::uint8_t& byte, std::string_view help) {
    return {std::string(caption), tui::YesNoField{{&byte}}, std::string(help)};
}
// Enter runs open, which says whether it changed anything.
inline tui::Row Action(std::string_view caption, std::function<bool()> open, std::string_view help = {}) {
    return {std::string(caption), tui::Action{std::move(open)}, std::string(help)};
}
// The row that opens a menu: its caption and help line from the menu's place.
inline tui::Row MenuAction(const store::MenuPlace& menu, std::function<bool()> open) {
    return Action(menu.Title(), std::move(open), menu.Help);
}
// A caption only, over the rows it groups (help says what they are); Enter does nothing.
inline tui::Row Heading(std::string_view caption, std::string_view help = {}) {
    return {std::string(caption), tui::Heading{}, std::string(help)};
}

// Where a positioned menu window goes; (0, 0) centres it.
struct Place {
    int X = 0, Y = 0;
};

// A window of the cascade, framed, on the screen as it is (the caller saves it). True when
// something was changed in it or behind it.
inline bool OpenWindow(tui::Console& con, std::string_view title, const tui::Rows& rows, Place at = {}) {
    return tui::RunForm(con, at.X, at.Y, title, rows, 1, true).Changed;
}

// The same, centred, with its own saved screen.
inline bool OpenSavedWindow(tui::Console& con, std::string_view title, const tui::Rows& rows) {
    tui::PushScreen(con);
    const bool changed = OpenWindow(con, title, rows);
    tui::PopScreen(con);
    return changed;
}

}  // namespace ruvo::editor
