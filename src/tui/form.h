// Item lists and the form engine. An item names a variable in memory and says through its
// TypeSpec how it is shown and edited:
//   "B"   one byte, 0 = No, anything else = Yes
//   "Sn"  a text field of capacity n: a length byte and n bytes (the length byte is never read
//         past n)
//   "Pn"  the same, holding a password, shown masked
//   "Nn"  a 16-bit little-endian signed number, edited with at most n characters
//   "X"   an action: RunForm returns the item's number
//   other (or empty): an inert heading
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal.h"
#include "runtime/strings.h"

namespace ruvo::tui {

struct MenuItem {
    runtime::HeapString Caption;
    void* Value = nullptr;
    runtime::HeapString TypeSpec;
    runtime::HeapString Help;
    MenuItem* Next = nullptr;
};

// Items in list order, numbered from 1. The tail is kept so that appending costs the same at any
// length (the browse lists of long record files).
struct ItemList {
    MenuItem* First = nullptr;
    MenuItem* Last = nullptr;
    int Count = 0;
    bool Empty() const { return First == nullptr; }
};

// Set by every field edit; cleared and read by the start-up, saved and put back by the list
// editors.
extern bool ModifiedFlag;

void AddItem(std::string_view caption, void* value, std::string_view typeSpec, std::string_view help,
             ItemList& list);
// Frees every item and leaves the list empty.
void FreeItems(ItemList& list);
// The n-th item; the first when n is 0 or 1; null when the list is shorter.
MenuItem* NthItem(const ItemList& list, int n);

// A list of the captions at (x, y), rows high (0: all items), in the colours current at the call,
// with the bar on the selection (1 when out of range) and the item's help on row 25. Up and Down
// move the bar (wrapping only when every item is visible); Enter, Escape and the keys of exitKeys
// end it, and key receives the one that did (Key{} for an empty list). A key passed on from an
// error box (console.h) ends it only when it is one of exitKeys, and is dropped otherwise. The
// result is the item chosen with Enter, else 0.
int PickList(int x, int y, const ItemList& list, int selection, const platform::KeySet& exitKeys,
             platform::Key& key, int rows);
// The list with its values, centred when x or y is 0, framed (and what is under it dimmed) when
// framed. Enter edits a value in place or returns the number of an action ("X"); any other exit
// key returns 0. It saves and restores no screen.
int RunForm(int x, int y, std::string_view title, const ItemList& list, int selection, bool framed,
            const platform::KeySet& exitKeys, platform::Key& key);

// The field editors work at the cursor. EditLine edits a text of spec "Sn" or "Pn" (masked) in a
// field of n cells; Enter stores the trimmed text and sets ModifiedFlag, Escape keeps the old one.
void EditLine(void* text, std::string_view typeSpec);
// Edits the number as unsigned text in a field of n cells; Enter stores the low 16 bits of the
// text's value (0 for a text that is not a number).
void EditNumber(void* number, std::string_view typeSpec);
// 0 becomes 1, anything else 0; sets ModifiedFlag.
void ToggleFlag(void* flag);
// Writes the value unpadded in the current colours: "Yes" or "No ", the text, one asterisk per
// character of a password, or the signed number; nothing for a null value or another kind.
void ShowValue(const void* value, std::string_view typeSpec);

}  // namespace ruvo::tui
