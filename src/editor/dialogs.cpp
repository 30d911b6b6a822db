#include "editor/dialogs.h"

#include <cstring>

#include "editor/record_forms.h"
#include "store/flags.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

// Runs a dialog's list centred, framed, from row 1, until Escape (every row is a value, so
// RunForm comes back only then).
void RunDialog(std::string_view title, const tui::ItemList& items) {
    platform::Key key;
    tui::RunForm(0, 0, title, items, 1, true, {}, key);
}

// The switches are loaded from every bit the kind stores and the word is rebuilt from them
// alone, whatever key closed the dialog.
void RunFlagDialog(store::Word16LE& word, const store::FlagDialogKind& kind, const tui::ItemList& items,
                   std::uint8_t* switches) {
    tui::PushScreen();
    store::LoadSwitches(word.Get(), kind.Stored, switches);
    RunDialog(kind.Title, items);
    word.Set(store::StoreSwitches(kind.Stored, switches));
    tui::PopScreen();
}

}  // namespace

void EditAttributes(store::Word16LE& word) {
    RunFlagDialog(word, store::AttributeDialog, AttributeItems, AttributeSwitch);
}

void EditTicFlags(store::Word16LE& word, const tui::ItemList& items) {
    // Both variants store the same eight bits through the same eight bytes.
    RunFlagDialog(word, store::NodelinkTicDialog, items, TicSwitch);
}

void EditManagement(store::Word16LE& word) {
    RunFlagDialog(word, store::ManagementDialog, ManagementItems, ManagementSwitch);
}

void EditForwardLists(store::ShortString<60> (&lists)[3]) {
    static_assert(sizeof(lists) == sizeof(ForwardListScratch));
    tui::PushScreen();
    std::memcpy(ForwardListScratch, lists, sizeof(ForwardListScratch));
    RunDialog("Forward Lists", ForwardListItems);
    std::memcpy(lists, ForwardListScratch, sizeof(ForwardListScratch));
    tui::PopScreen();
}

void EditExtraLines(store::Lines<24, 10>& block, std::string_view title) {
    static_assert(sizeof(block) == sizeof(ExtraLineScratch));
    tui::PushScreen();
    std::memcpy(&ExtraLineScratch, &block, sizeof(ExtraLineScratch));
    RunDialog(title, ExtraLineItems);
    std::memcpy(&block, &ExtraLineScratch, sizeof(ExtraLineScratch));
    tui::PopScreen();
}

}  // namespace ruvo::editor
