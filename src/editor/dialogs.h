// The modal dialogs on a flag word, a feed's three forward lists, a ten-line block and a
// nodelink's akas. Each edits the caller's value through rows bound to it (record_forms.h),
// centred and framed on a saved screen, until Escape, and says whether anything was stored.
#pragma once

#include <string_view>

#include "store/fields.h"
#include "store/flags.h"
#include "store/records.h"
#include "tui/console.h"

namespace ruvo::editor {

// "Attributes": Local, Kill/Sent, Hold, Crash. The word is rebuilt from the four switches alone,
// so the Private bit 0x0001 and every other bit are cleared (0x0101 comes back as 0x0100).
bool EditAttributes(tui::Console& con, store::Word16LE& word);
// "Flags", the nodelink or the file-feed variant. All eight TIC bits are loaded and stored, so
// the bit the shown variant hides keeps its value; bits above 0x0080 are cleared.
bool EditTicFlags(tui::Console& con, store::Word16LE& word, const store::FlagDialogKind& variant);
// "Management": the five management bits; every other bit is cleared.
bool EditManagement(tui::Console& con, store::Word16LE& word);
// "Forward Lists": the three 60-character entries of a feed's ForwardLists field.
bool EditForwardLists(tui::Console& con, store::ShortString<60> (&lists)[3]);
// A ten-line block of RUVO.DAT ("Msg Extra", "File Extra", "Ignore From").
bool EditExtraLines(tui::Console& con, store::Lines<24, 10>& block, std::string_view title);
// "Akas": the ten akas of a nodelink.
bool EditAkas(tui::Console& con, store::NodelinkAkas& akas);

}  // namespace ruvo::editor
