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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page.h"
#include "platform/terminal.h"
#include "tui/console.h"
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

// The bar over a list of captions, as state and events: the selection and the top row shown,
// Up and Down moving the bar, and what has to be drawn again since the last Draw.
class Picker {
public:
    enum class Outcome { Handled, Chosen, Closed };  // Chosen: Enter; Closed: Escape or an exit key

    // rows: how many are shown (0 or more than there are: all); normal and bar are the colours of
    // the rows and of the bar. The list must not be empty.
    Picker(int x, int y, const ItemList& list, int selection, int rows, std::uint8_t normal, std::uint8_t bar);

    Outcome OnEvent(const platform::Event& event, const platform::KeySet& exitKeys);
    // Draws what changed (the first time: every shown row and the help line); returns where the
    // last text drawn ends and its colours, or nothing when nothing changed.
    struct Drawn {
        TextEnd End;
        std::uint8_t Attr;
    };
    std::optional<Drawn> Draw(platform::Page& page);
    int Selection() const { return current_; }

private:
    TextEnd DrawRow(platform::Page& page, int n, std::uint8_t attr) const;
    TextEnd DrawHelp(platform::Page& page) const;

    int x_, y_;
    std::vector<const MenuItem*> items_;  // by number, so a long list costs the same at either end
    int width_ = 0, rows_ = 0;
    int current_ = 1, top_ = 1;
    std::uint8_t normal_, bar_;
    enum class Damage { None, Bar, Window } damage_ = Damage::Window;
    int drawnBar_ = 1;  // the row the bar was last drawn on
};

// The line editor as state and events: the text, the cursor in it, whether a key has been typed
// yet (the first character typed replaces the old text).
class LineEditor {
public:
    enum class Outcome { Handled, Stored, Cancelled };  // Enter, Escape

    // width: the field's cells; a number's text may be longer, and is kept whole until a key
    // changes it, so that Enter alone stores the same number.
    LineEditor(int x, int y, std::string text, int width, bool masked);

    Outcome OnEvent(const platform::Event& event);
    // The field, and blanks in the value colours over what a longer text left behind it.
    void Draw(platform::Page& page);
    int CursorColumn() const { return x_ + cur_ - 1; }
    const std::string& Text() const { return buffer_; }

private:
    int x_, y_, width_;
    bool masked_;
    std::string buffer_;
    int cur_;
    bool first_ = true;
    int drawn_ = 0;  // the cells the field has covered so far: a long number's text reaches past it
};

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
