// F1: a box with the keys of the place where it is pressed, over the screen until any key.
#pragma once

#include <string_view>
#include <vector>

#include "tui/console.h"

namespace ruvo::tui {

// A key (or a few) and what it does; a line with an empty key goes on with the line above.
struct KeyLine {
    std::string_view Key, Does;
};
struct KeysHelp {
    std::string_view Title;
    std::vector<KeyLine> Lines;
};

// The places of the form engine: a menu of entries, a form of values, a plain list, the text
// and number editors, a yes/no question.
extern const KeysHelp MenuKeys, FormKeys, ListKeys, LineEditorKeys, NumberEditorKeys, QuestionKeys;

// The box of the keys, centred, until any key or a click; then the page, the cursor and the colours are
// exactly as they were.
void ShowKeys(Console& con, const KeysHelp& keys);

}  // namespace ruvo::tui
