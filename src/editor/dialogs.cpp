#include "editor/dialogs.h"

#include <array>

#include "editor/menu_rows.h"
#include "editor/record_forms.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

// The switches are loaded from every bit the kind stores and the word is rebuilt from them
// alone, whatever key closed the dialog.
bool EditFlags(store::Word16LE& word, const store::FlagDialogKind& kind) {
    std::array<std::uint8_t, 16> switches{};
    store::LoadSwitches(word.Get(), kind.Stored, switches.data());
    const bool changed = OpenSavedWindow(kind.Title, SwitchRows(kind, switches.data()));
    word.Set(store::StoreSwitches(kind.Stored, switches.data()));
    return changed;
}

}  // namespace

bool EditAttributes(store::Word16LE& word) { return EditFlags(word, store::AttributeDialog); }

bool EditTicFlags(store::Word16LE& word, const store::FlagDialogKind& variant) { return EditFlags(word, variant); }

bool EditManagement(store::Word16LE& word) { return EditFlags(word, store::ManagementDialog); }

bool EditForwardLists(store::ShortString<60> (&lists)[3]) {
    return OpenSavedWindow("Forward Lists", ForwardListRows(lists));
}

bool EditExtraLines(store::Lines<24, 10>& block, std::string_view title) {
    return OpenSavedWindow(title, ExtraLineRows(block));
}

bool EditAkas(store::NodelinkAkas& akas) { return OpenSavedWindow("Akas", AkaRows(akas)); }

}  // namespace ruvo::editor
