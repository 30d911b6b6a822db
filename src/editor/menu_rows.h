// Rows of an ItemList as data: one call per row, reading like the menu it shows (caption, the
// variable, the help line). The TypeSpec of a text row comes from its field's capacity, so a row
// can never be wider than the field it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/strings.h"
#include "store/fields.h"
#include "tui/form.h"

namespace ruvo::editor {

struct MenuRow {
    std::string_view Caption;
    void* Value;
    std::string TypeSpec;
    std::string_view Help;
};

// The kind letter and the width: "S40", "P8", "N3". (Appending, rather than "S" + text, keeps
// GCC 12's -Wrestrict quiet in optimised builds.)
inline std::string Spec(char kind, std::int32_t width) {
    std::string spec(1, kind);
    spec.append(runtime::LongToText(width));
    return spec;
}

template <std::size_t N>
MenuRow Text(std::string_view caption, store::ShortString<N>& field, std::string_view help = {}) {
    return {caption, &field, Spec('S', static_cast<std::int32_t>(N)), help};
}
template <std::size_t N>
MenuRow Password(std::string_view caption, store::ShortString<N>& field, std::string_view help = {}) {
    return {caption, &field, Spec('P', static_cast<std::int32_t>(N)), help};
}
// width: how many characters the number is edited with (N1, N3, N5).
inline MenuRow Number(std::string_view caption, store::Int16LE& field, int width, std::string_view help = {}) {
    return {caption, &field, Spec('N', width), help};
}
inline MenuRow YesNo(std::string_view caption, store::Bool8& field, std::string_view help = {}) {
    return {caption, &field, "B", help};
}
// A dialog's switch byte.
inline MenuRow Switch(std::string_view caption, std::uint8_t& byte) { return {caption, &byte, "B", {}}; }
// The caller opens what lies behind the row when RunForm returns its number.
inline MenuRow Action(std::string_view caption, std::string_view help = {}) { return {caption, nullptr, "X", help}; }
// A caption only; Enter does nothing.
inline MenuRow Heading(std::string_view caption) { return {caption, nullptr, "", {}}; }

// Empties list and appends the rows in order.
inline void BuildList(tui::ItemList& list, std::initializer_list<MenuRow> rows) {
    tui::FreeItems(list);
    for (const MenuRow& row : rows) tui::AddItem(row.Caption, row.Value, row.TypeSpec, row.Help, list);
}

}  // namespace ruvo::editor
