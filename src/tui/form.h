// The form engine: rows bound to the values they show and edit, the pick list and the line
// editor as state plus events, and the blocking calls that run them (RunForm, PickList, EditLine,
// EditNumber) at the call sites.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/page.h"
#include "runtime/field_codec.h"
#include "platform/terminal.h"
#include "tui/console.h"
#include "tui/keys_help.h"

namespace ruvo::tui {

// What a row shows and edits. A text, number or yes/no row is bound to the bytes of a record's
// field, laid out as the files hold them.
struct Heading {};  // a caption only; Enter does nothing
// Each binding holds its field through the codec of runtime/field_codec.h, which keeps the byte
// rules (a length byte never read past the capacity, 16 bits little-endian, a yes/no byte).
struct TextField {
    runtime::TextBytes Text;
    bool Password = false;  // shown masked
    // What the field may not hold: for a typed text the line of the box that says why, or the
    // empty text when it may be stored.
    std::function<std::string(const std::string&)> Refuse{};
};
struct NumberField {  // edited with at most Width characters
    runtime::WordBytes Word;
    int Width;
    bool Unsigned = false;  // read as 0 to 65535, else as -32768 to 32767
    // Which whole numbers the field takes (none: every one from -32768 to 65535), and the line of
    // the box that refuses any other text (none: the one that names -32768 to 65535).
    std::function<bool(long)> Accepts{};
    std::string Refused{};
};
struct YesNoField {
    runtime::YesNoByte Flag;
};
struct Action {  // Enter runs the handler, which says whether it changed anything
    std::function<bool()> Run;
    // What the dialog behind the row holds, in words, for the settings report (none: a block of
    // lines or another menu, which the report does not spell out).
    std::function<std::string()> Summary{};
};
struct Line {};  // a line of a list to choose from: Enter ends the form with its number
using Binding = std::variant<Heading, TextField, NumberField, YesNoField, Action, Line>;

struct Row {
    std::string Caption;
    Binding Value;
    std::string Help;
    // When set, the help line as it is now, in place of Help: a note on the value it holds
    // goes once the value is mended.
    std::function<std::string()> LiveHelp{};
};
using Rows = std::vector<Row>;

// The number as the field reads it.
std::string NumberText(const NumberField& field);

// The cells a row's value takes: a text's capacity, a number's width, three for Yes/No.
int ValueWidth(const Binding& value);

// Cells of the page from (Left, Top) to (Right, Bottom), 1-based, both ends included.
struct Box {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int column, int row) const {
        return column >= Left && column <= Right && row >= Top && row <= Bottom;
    }
};

// Where the mouse acts on a pick list. A click on a row moves the bar there and a second click
// on it chooses it, as Enter does; a click elsewhere in the window does nothing, and one outside
// it ends the list as Escape does. The wheel moves the bar.
struct MouseRules {
    Box Window{};                   // the window of the list; empty: the rows themselves
    int RowLeft = 0, RowRight = 0;  // the columns of a row that take a click; 0: the captions'
    bool OutsideCloses = true;      // false: a click outside the window does nothing
    bool ClickChooses = false;      // one click on a row chooses it (the answers of a question)
};

// What a list offers beyond its rows. Help: the keys F1 shows (none: the keys of a menu or of a
// form, as the rows make it, or of a plain list for PickList). Search: typed characters build a
// text that moves the bar to the next line holding it. Mouse: how clicks act; RunForm sets the
// window and the rows' columns itself and keeps the rest.
struct ListOptions {
    platform::KeySet ExitKeys{};  // the keys that end the list besides Enter and Escape
    const KeysHelp* Help = nullptr;
    bool Search = false;
    // A typed letter moves the bar to the next row whose caption begins with it (RunForm sets it
    // for a menu or a form that does not search).
    bool Letters = false;
    MouseRules Mouse{};
    // Called with the row under the bar once the list is drawn, and again whenever the bar moves.
    std::function<void(int selection)> Moved{};
};

// The bar over a list of captions, as state and events: the selection and the top row shown,
// Up and Down moving the bar, and what has to be drawn again since the last Draw.
class Picker {
public:
    enum class Outcome { Handled, Chosen, Closed };  // Chosen: Enter; Closed: Escape or an exit key

    // The colours of the rows, of the bar and of the help line on row 25.
    struct Attrs {
        std::uint8_t Normal, Bar, Help;
    };
    // rows: how many are shown (0 or more than there are: all). The list must not be empty.
    // search: typed characters search the captions (see Search); letters: a typed letter moves
    // the bar to the next row, round from the top, whose caption begins with it in any letter
    // case, the tree characters before a branch's caption not counted.
    Picker(int x, int y, const Rows& list, int selection, int rows, Attrs attrs, bool search = false,
           bool letters = false);

    Outcome OnEvent(const platform::Event& event, const platform::KeySet& exitKeys);
    void SetMouse(const MouseRules& rules) { mouse_ = rules; }
    // Draws what changed (the first time: every shown row and the help line); returns where the
    // last text drawn ends and its colours, or nothing when nothing changed.
    struct Drawn {
        TextEnd End;
        std::uint8_t Attr;
    };
    std::optional<Drawn> Draw(platform::Page& page);
    int Selection() const { return current_; }
    // The help line is drawn again by the next Draw (something else was written over it).
    void DamageHelp() { help_ = true; }
    // The text typed so far, shown on the help line in place of the row's help while it is not
    // empty: the bar goes to the first line from the bar on, and round from the top, that holds
    // it in any letter case; F3 takes it to the next such line after the bar. Backspace shortens
    // it; Escape empties it before it closes the list.
    const std::string& Search() const { return search_; }

private:
    void MoveTo(int n);
    Outcome OnMouse(const platform::Mouse& mouse);
    int RowAt(int column, int row) const;
    void MoveBar(int n);
    void NoteMove(int oldTop);
    void Find();
    void FindNext();
    void FindFrom(int skip);
    void JumpTo(char letter);
    TextEnd DrawRow(platform::Page& page, int n, std::uint8_t attr) const;
    TextEnd DrawHelp(platform::Page& page) const;
    const Row& Nth(int n) const { return (*list_)[static_cast<std::size_t>(n - 1)]; }

    int x_, y_;
    const Rows* list_;
    int width_ = 0, rows_ = 0;
    int current_ = 1, top_ = 1;
    Attrs attrs_;
    bool searchable_, letters_;
    std::string search_;
    bool found_ = true;  // whether a line holds the search text
    // What Draw has to do: the whole window, or the rows the bar left and reached, and the help line.
    bool window_ = true, bar_ = false, help_ = false;
    int drawnBar_ = 1;  // the row the bar was last drawn on
    MouseRules mouse_{};
    int clicked_ = 0;   // the row the last click went to, until a key or the wheel
};

// The line editor as state and events: the text, the cursor in it, whether a key has been typed
// yet (the first character typed replaces the old text).
class LineEditor {
public:
    enum class Outcome { Handled, Stored, Cancelled };  // Enter, Escape

    // edit: the field's colours; value: those of the window behind it. width: the field's cells;
    // a number's text may be longer, and is kept whole until a key changes it, so that Enter
    // alone stores the same number.
    LineEditor(int x, int y, std::string text, int width, bool masked, std::uint8_t edit, std::uint8_t value);

    Outcome OnEvent(const platform::Event& event);
    // The field, and blanks in the value colours over what a longer text left behind it.
    void Draw(platform::Page& page);
    int CursorColumn() const { return x_ + cur_ - 1; }
    const std::string& Text() const { return buffer_; }

private:
    int x_, y_, width_;
    bool masked_;
    std::uint8_t edit_, value_;
    std::string buffer_;
    int cur_;
    bool first_ = true;
    int drawn_ = 0;  // the cells the field has covered so far: a long number's text reaches past it
};

// A list of the captions at (x, y), rows high (0: all), in the colours current at the call, with
// the bar on the selection (1 when out of range) and the row's help on row 25. Up and Down move
// the bar (wrapping only when every row is visible); in a list longer than its window Home, End,
// PgUp and PgDn move it by ends and pages. Enter, Escape and options.ExitKeys end it, and key
// receives the one that did (Key{} for an empty list); Space on a yes/no row is reported as Enter.
// F1 shows the keys of the place (options.Help) until any key. A key passed on from an error box
// (console.h) ends it only when it is one of options.ExitKeys, and is dropped otherwise. The console's
// help note, if any, takes the help line until the first key. The mouse acts by options.Mouse
// (a click that chooses gives Enter, one that closes Escape). The result is the row chosen with
// Enter, else 0.
int PickList(Console& con, int x, int y, const Rows& list, int selection, platform::Key& key, int rows,
             const ListOptions& options = {});

// What a form offers beyond its rows: what its list offers, Refuse (see RunForm), a heading
// line over the rows inside the frame that does not scroll with them (the columns of a list),
// and the counter on the frame's bottom edge, given the row under the bar ("3 of 9" for the
// record shown, "12 of 300" for the line under the bar; empty: the plain edge), drawn with the
// form and whenever the bar moves.
struct FormOptions {
    ListOptions List{};
    std::function<void()> Refuse{};
    std::string Heading{};
    std::function<std::string(int selection)> Counter{};
};

// How a form ended.
struct FormResult {
    int Chosen = 0;       // the line chosen with Enter, else 0
    platform::Key Key{};  // Escape, an exit key, or Enter on a line; Key{} for a form without rows
    bool Changed = false; // a value was stored, or an action changed something
};

// The rows with their values, centred when x or y is 0, framed (and what is under it dimmed) when
// framed. Enter edits a value in place, runs an action (the form then shows itself again, frame
// aside, on the same row) or chooses a line, which ends the form; Escape and the exit keys end
// it. It saves and restores no screen. With options.Refuse set, the values are shown but none is edited:
// Enter on a row other than a line calls it instead (a form over no record at all). A click
// on a row's line in the window takes the row, and one outside the window ends the form as
// Escape does unless options.List.Mouse.OutsideCloses is false (the main menu, which Escape leaves).
FormResult RunForm(Console& con, int x, int y, std::string_view title, const Rows& rows, int selection, bool framed,
                   const FormOptions& options = {});

// The frame of the rows as RunForm centres them (x and y 0), for a window that goes a little off
// the centre.
Box CentredFrame(std::string_view title, const Rows& rows);

// The field editors work at the cursor, and the mouse does nothing there. EditLine edits a text
// (masked for a password) in a field of its capacity; Enter stores the trimmed text, Escape
// keeps the old one. True when stored.
bool EditLine(Console& con, const TextField& field);
// Edits the number as unsigned text in a field of its width; Enter stores the low 16 bits of a
// whole number from -32768 to 65535 (decimal, or hexadecimal after "$") that the field's Refuse
// lets pass, and refuses any other text with a box that names the range, the editing going on
// with the text typed. True when stored. EditLine refuses by the field's Refuse alike.
bool EditNumber(Console& con, const NumberField& field);
// 0 becomes 1, anything else 0. True when toggled (a bound byte).
bool ToggleFlag(const YesNoField& field);
// Writes the value unpadded in the current colours: "Yes" or "No ", the text, one asterisk per
// character of a password, or the number as the field reads it; nothing for a heading, an action
// or a line.
void ShowValue(Console& con, const Binding& value);

}  // namespace ruvo::tui
