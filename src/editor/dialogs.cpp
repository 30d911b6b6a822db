#include "editor/dialogs.h"

#include <array>

#include "editor/menu_rows.h"
#include "editor/record_forms.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

// The switches are loaded from every bit the kind stores and the word is rebuilt from them
// alone, whatever key closed the dialog.
bool EditFlags(tui::Console& con, store::Word16LE& word, const store::FlagDialogKind& kind) {
    // One byte for each bit a 16-bit word can have, so any Stored mask fits. The rows point into
    // this array, so it must outlive the window call; the word itself changes only after the
    // window has closed.
    std::array<std::uint8_t, 16> switches{};
    store::LoadSwitches(word.Get(), kind.Stored, switches.data());
    const bool changed = OpenSavedWindow(con, kind.Title, SwitchRows(kind, switches.data()));
    word.Set(store::StoreSwitches(kind.Stored, switches.data()));
    return changed;
}

}  // namespace

bool EditAttributes(tui::Console& con, store::Word16LE& word) { return EditFlags(con, word, store::AttributeDialog); }

// The word alone does not tell a nodelink from a file feed, so the caller picks the variant.
bool EditTicFlags(tui::Console& con, store::Word16LE& word, const store::FlagDialogKind& variant) { return EditFlags(con, word, variant); }

bool EditManagement(tui::Console& con, store::Word16LE& word) { return EditFlags(con, word, store::ManagementDialog); }

// The reference to an array of three makes a different count a compile error.
bool EditForwardLists(tui::Console& con, store::ShortString<60> (&lists)[3]) {
    return OpenSavedWindow(con, "Forward Lists", ForwardListRows(lists));
}

// No working copy is taken here, so what the rows have stored stays when the window closes.
bool EditExtraLines(tui::Console& con, store::Lines<24, 10>& block, std::string_view title) {
    return OpenSavedWindow(con, title, ExtraLineRows(block));
}

// A row below the centre: centred, the box would lie on the NodeLinks window's title row, both
// having ten rows.
bool EditAkas(tui::Console& con, store::NodelinkAkas& akas) {
    const tui::Rows rows = AkaRows(akas);
    const tui::Box centred = tui::CentredFrame("Akas", rows);
    tui::PushScreen(con);
    const bool changed = OpenWindow(con, "Akas", rows, Place{centred.Left, centred.Top + 1});
    tui::PopScreen(con);
    return changed;
}

}  // namespace ruvo::editor
