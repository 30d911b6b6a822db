/*
 * Holds the key tables for the six places of the form engine and draws one of them as a box over
 * the page. A table is plain data: ShowKeys measures it, derives the frame from its widest parts
 * and paints it row by row. The page goes on the stack of saved screens before the first change,
 * while cursor position, colours and cursor shapes are kept in locals, because the stack does not
 * hold them. After one key or click everything is put back, and the caller goes on as if nothing
 * had been drawn.
 */
#include "tui/keys_help.h"

#include <algorithm>
#include <string>

#include "runtime/strings.h"
#include "tui/screen.h"

namespace ruvo::tui {

namespace {

using runtime::Length;

// Its 23 characters are also the least inner width of the box.
constexpr std::string_view Closing = "Any key closes this box";

}  // namespace

// A const at namespace scope has internal linkage unless it was declared extern before, so the
// include of the header has to stay. The views point at string literals, which live as long as the
// program.
const KeysHelp MenuKeys{"Menu keys",
                        {
                            {"Up, Down", "move the bar"},
                            {"Enter", "open the entry under the bar"},
                            {"A letter", "the bar to the next entry that begins with it"},
                            {"Esc", "close the menu"},
                            {"Ctrl-L", "redraw the screen"},
                            {"Ctrl-Z", "suspend the program"},
                            {"Ctrl-C", "end at once, saving nothing"},
                            {"Mouse", "click a row: the bar goes there; click it again: open it"},
                            {"", "click outside the menu: close it; wheel: move the bar"},
                        }};

// A line with an empty key has to follow directly on the line it continues, since ShowKeys draws
// the rows in the order of the table.
const KeysHelp FormKeys{"Form keys",
                        {
                            {"Up, Down", "move the bar"},
                            {"Enter", "edit the text or number under the bar, switch a Yes/No"},
                            {"", "value, or open the entry under the bar"},
                            {"Space", "switch a Yes/No value"},
                            {"A letter", "the bar to the next row that begins with it"},
                            {"Esc", "close the form"},
                            {"Ctrl-L", "redraw the screen"},
                            {"Ctrl-Z", "suspend the program"},
                            {"Ctrl-C", "end at once, saving nothing"},
                            {"Mouse", "click a row: the bar goes there; click it again: as Enter"},
                            {"", "click outside the form: close it; wheel: move the bar"},
                        }};

// The widest table: the longest key has 10 characters and the longest text 59, so inner is 10 + 2
// + 59 = 71, and box and shadow take 77 of 80 columns.
const KeysHelp ListKeys{"List keys",
                        {
                            {"Up, Down", "move the bar"},
                            {"Home, End", "the first, the last line (in a list longer than its window)"},
                            {"PgUp, PgDn", "a page up, a page down (likewise)"},
                            {"Enter", "choose the line under the bar"},
                            {"Esc", "close the list"},
                            {"Mouse", "click a line: the bar goes there; click it again: choose it"},
                            {"", "click outside the list: close it; wheel: move the bar"},
                        }};

const KeysHelp LineEditorKeys{"Editing keys",
                              {
                                  {"Typing", "the first character typed replaces the old text"},
                                  {"Left, Right", "move the cursor"},
                                  {"Home, End", "to the start, to the end of the text"},
                                  {"Backspace", "delete the character before the cursor"},
                                  {"Del", "delete the character under the cursor"},
                                  {"Enter", "store the text"},
                                  {"Esc", "keep the old text"},
                                  {"Mouse", "a click does nothing while a text is edited"},
                              }};

// The range is wording and checks nothing; it has to change together with the limits of the number
// editor.
const KeysHelp NumberEditorKeys{"Editing keys",
                                {
                                    {"Typing", "a whole number from -32768 to 65535; the first"},
                                    {"", "character typed replaces the old number"},
                                    {"Left, Right", "move the cursor"},
                                    {"Home, End", "to the start, to the end of the number"},
                                    {"Backspace", "delete the character before the cursor"},
                                    {"Del", "delete the character under the cursor"},
                                    {"Enter", "store the number"},
                                    {"Esc", "keep the old number"},
                                    {"Mouse", "a click does nothing while a number is edited"},
                                }};

// Ask hands this table to its list of answers, so the texts must agree with what Ask makes of
// Enter, Escape and a click.
const KeysHelp QuestionKeys{"Question keys",
                            {
                                {"Up, Down", "move the bar between Yes and No"},
                                {"Enter", "answer"},
                                {"Esc", "No; to \"Save changes?\": back, nothing saved"},
                                {"Mouse", "click Yes or No: answer"},
                            }};

void ShowKeys(Console& con, const KeysHelp& keys) {
    int keyWidth = 0, doesWidth = 0;
    for (const KeyLine& line : keys.Lines) {
        keyWidth = std::max(keyWidth, Length(line.Key));
        doesWidth = std::max(doesWidth, Length(line.Does));
    }
    const int lines = static_cast<int>(keys.Lines.size());
    // Two blanks part the columns, and the title needs a blank on either side. For QuestionKeys
    // this is 8 + 2 + 43 = 53, against 15 for the title and 23 for the closing line. Above 74, box
    // and shadow would no longer fit 80 columns.
    const int inner = std::max({keyWidth + 2 + doesWidth, Length(keys.Title) + 2, Length(Closing)});
    // Frame and shadow centred on the page; the shadow takes two more columns and one more row.
    const int x1 = (platform::PageColumns - (inner + 6)) / 2 + 1, x2 = x1 + inner + 3;
    // The 5 are two edges, a blank row, the closing line and the shadow. Four lines on 25 rows
    // give y1 = 9 and y2 = 16. A table too tall for the page starts on row 1, so that the title
    // stays and the bottom is cut off.
    const int y1 = std::max(1, (platform::PageRows - (lines + 5)) / 2 + 1), y2 = y1 + lines + 3;

    // Read before HideCursor and the drawing below can change them.
    const int column = CursorColumn(con), row = CursorRow(con);
    const std::uint8_t attr = CurrentColours(con);
    const std::uint16_t shape = con.Shape, savedShape = con.SavedShape;
    PushScreen(con);
    HideCursor(con);
    SetColours(con, con.Palette.WindowText, con.Palette.WindowBack);
    // The title ends inside the frame, which keeps its corner: the box goes over windows of the same
    // colours, and a title whose blank took the corner would run on into the window's top row
    // ("Editing keys al" over the General form's title).
    DrawFrame(con, x1, y1, x2, y2, {});
    EdgeTitle(con, x2 - 1, y1, keys.Title);
    for (int i = 0; i < lines; ++i) {
        const KeyLine& line = keys.Lines[static_cast<std::size_t>(i)];
        SetColours(con, con.Palette.TitleText, con.Palette.WindowBack);
        MoveCursor(con, x1 + 2, y1 + 1 + i);
        WriteText(con, line.Key);
        SetColours(con, con.Palette.WindowText, con.Palette.WindowBack);
        // The column depends on the widest key, not on this one, so the texts line up, also beside
        // an empty key.
        MoveCursor(con, x1 + 4 + keyWidth, y1 + 1 + i);
        WriteText(con, line.Does);
    }
    MoveCursor(con, x1 + 2, y2 - 1);
    WriteText(con, Closing);
    // The event is dropped: unlike ErrorBox, this passes no key on to the list or editor beneath.
    WaitKeyOrClick(con);
    PopScreen(con);
    MoveCursor(con, column, row);
    SetCurrentColours(con, attr);
    con.Shape = shape;
    con.SavedShape = savedShape;
}

}  // namespace ruvo::tui
