// The modal dialogs on a flag word, a feed's three forward lists and a ten-line block. Each copies
// the caller's value into the variables its list is bound to (record_forms.h), runs the list
// centred until Escape, and copies the result back. Writing back does not itself set
// ModifiedFlag; only the edits made inside the dialog do.
#pragma once

#include <string_view>

#include "store/fields.h"
#include "tui/form.h"

namespace ruvo::editor {

// "Attributes": Local, Kill/Sent, Hold, Crash. The word is rebuilt from the four switches alone,
// so the Private bit 0x0001 and every other bit are cleared (0x0101 comes back as 0x0100).
void EditAttributes(store::Word16LE& word);
// "Flags" with NodelinkTicItems or FeedTicItems. All eight TIC bits are loaded and stored, so the
// bit the shown variant hides keeps its value; bits above 0x0080 are cleared.
void EditTicFlags(store::Word16LE& word, const tui::ItemList& items);
// "Management": the five management bits; every other bit is cleared.
void EditManagement(store::Word16LE& word);
// "Forward Lists": the three 60-character entries of a feed's ForwardLists field.
void EditForwardLists(store::ShortString<60> (&lists)[3]);
// A ten-line block of RUVO.DAT ("Msg Extra", "File Extra", "Ignore From").
void EditExtraLines(store::Lines<24, 10>& block, std::string_view title);

}  // namespace ruvo::editor
