#include "tui/console.h"

#include <algorithm>

#include <optional>
#include <stdexcept>

#include "platform/page.h"
#include "platform/terminal.h"
#include "tui/screen.h"

namespace ruvo::tui {

namespace {

using platform::Page;

bool ShapeVisible(std::uint16_t shape) { return (shape & HiddenShape) == 0; }

// Showing, waiting for events and pausing need a terminal; drawing does not, so a console without
// one can still be written to.
platform::Terminal& TerminalOf(const Console& con) {
    if (!con.Terminal) throw std::logic_error("the console has no terminal");
    return *con.Terminal;
}

void ShowPage(const Console& c) {
    // The page has no row 26: a cursor left just past the last cell is shown on it.
    int column = c.Column < 1 ? 1 : (c.Column > platform::PageColumns ? platform::PageColumns : c.Column);
    // Filling the cell at column 80 of row 25 leaves the cursor at column 1 of row 26, shown here
    // at column 1 of row 25. The stored position is not changed.
    int row = c.Row < 1 ? 1 : (c.Row > platform::PageRows ? platform::PageRows : c.Row);
    TerminalOf(c).Show(c.Page, column, row, ShapeVisible(c.Shape));
}

}  // namespace

// A key (or a click) has come: a note on the top line has been seen, and the line goes back.
void EndTopNote(Console& con) {
    if (!con.BehindTopNote) return;
    std::copy(con.BehindTopNote->begin(), con.BehindTopNote->end(), con.Page.Cells.begin());
    con.TopMarkShown = con.TopMarkBehindNote;
    con.BehindTopNote.reset();
}

platform::Key WaitKey(Console& con) {
    if (platform::Key k = TakePassedOn(con); !k.IsNone()) return k;
    for (;;) {
        ShowPage(con);
        platform::Event event = TerminalOf(con).ReadEvent();
        if (event.Type == platform::Event::Kind::Key && !event.Key.IsNone()) {
            EndTopNote(con);
            return event.Key;
        }
    }
}

platform::Event WaitEvent(Console& con) {
    if (platform::Key k = TakePassedOn(con); !k.IsNone()) return platform::Event::OfKey(k);
    for (;;) {
        ShowPage(con);
        platform::Event event = TerminalOf(con).ReadEvent();
        const bool key = event.Type == platform::Event::Kind::Key && !event.Key.IsNone();
        const bool press = event.Type == platform::Event::Kind::Mouse && event.Mouse.Button != platform::MouseButton::Release;
        if (key || press) {
            EndTopNote(con);
            return event;
        }
    }
}

platform::Event WaitKeyOrClick(Console& con) {
    for (;;) {
        const platform::Event event = WaitEvent(con);
        if (event.Type != platform::Event::Kind::Mouse || (event.Mouse.Button != platform::MouseButton::WheelUp &&
                                                           event.Mouse.Button != platform::MouseButton::WheelDown))
            return event;
    }
}

// There is one slot: a second key passed on before the next wait replaces the first.
void PassOn(Console& con, platform::Key k) { con.PassedOn = k; }

platform::Key TakePassedOn(Console& con) {
    platform::Key k = con.PassedOn.value_or(platform::Key{});
    // Emptied on taking, so that a key is delivered once and the next wait reads the terminal.
    con.PassedOn.reset();
    return k;
}

void SaveCursorPos(Console& con) {
    Console& c = con;
    c.SavedColumn = c.Column;
    c.SavedRow = c.Row;
    // The colours are saved with the position, so restoring the cursor also undoes colour changes
    // made in between.
    c.SavedAttr = c.Attr;
}

void RestoreCursorPos(Console& con) {
    Console& c = con;
    c.Column = c.SavedColumn;
    c.Row = c.SavedRow;
    c.Attr = c.SavedAttr;
}

void ReadCursorShape(Console& con) { con.SavedShape = con.Shape; }

void HideCursor(Console& con) {
    // Reading the shape of a cursor that is already hidden would lose the visible one, and
    // ShowCursor could never bring it back.
    if (ShapeVisible(con.Shape)) ReadCursorShape(con);
    con.Shape = HiddenShape;
}

// SavedShape starts as the normal shape, so this gives a visible cursor even when none was hidden
// before.
void ShowCursor(Console& con) { con.Shape = con.SavedShape; }

bool CursorVisible(Console& con) { return ShapeVisible(con.Shape); }

void OpenScreen(Console& con) {
    PushScreen(con);
    SaveCursorPos(con);
    HideCursor(con);
}

void CloseScreen(Console& con) {
    RestoreCursorPos(con);
    ShowCursor(con);
    PopScreen(con);
}

void MoveCursor(Console& con, int column, int row) {
    con.Column = column;
    con.Row = row;
}

int CursorColumn(Console& con) { return con.Column; }
int CursorRow(Console& con) { return con.Row; }

void SetTextColor(Console& con, std::uint8_t foreground) {
    std::uint8_t& attr = con.Attr;
    // Keeps the background in bits 4 to 6 and clears bit 7: 0x17 with foreground 14 becomes 0x1E.
    attr = static_cast<std::uint8_t>((attr & 0x70) | (foreground & 0x0F));
}

void SetTextBackground(Console& con, std::uint8_t background) {
    std::uint8_t& attr = con.Attr;
    // Backgrounds wrap at 8: 0x1E with background 4 becomes 0x4E, and background 12 gives the
    // same.
    attr = static_cast<std::uint8_t>((attr & 0x0F) | ((background & 0x07) << 4));
}

void SetColours(Console& con, std::uint8_t foreground, std::uint8_t background) {
    SetTextColor(con, foreground);
    SetTextBackground(con, background);
}

std::uint8_t CurrentColours(Console& con) { return con.Attr; }
void SetCurrentColours(Console& con, std::uint8_t attr) { con.Attr = static_cast<std::uint8_t>(attr & 0x7F); }

TextEnd PutText(Page& page, int column, int row, std::string_view text, std::uint8_t attr) {
    for (char c : text) {
        // Control characters get no special treatment: a line feed takes a cell like any other
        // byte. Text "ab" at column 80 of row 3 puts b at column 1 of row 4 and returns column 2,
        // row 4.
        if (Page::InPage(column, row)) page.At(column, row) = {static_cast<std::uint8_t>(c), attr};
        // Compared before counting on, so that no coordinate can overflow.
        if (column >= platform::PageColumns) {
            column = 1;
            // Counting stops one row below the page, where further bytes are dropped.
            if (row <= platform::PageRows) ++row;
        } else {
            ++column;
        }
    }
    return {column, row};
}

void WriteText(Console& con, std::string_view text) {
    Console& c = con;
    TextEnd end = PutText(c.Page, c.Column, c.Row, text, c.Attr);
    c.Column = end.Column;
    c.Row = end.Row;
}

void ClearToEndOfLine(Console& con) {
    Console& c = con;
    // A cursor beyond column 80 or on a row outside the page blanks nothing.
    for (int column = c.Column < 1 ? 1 : c.Column; column <= platform::PageColumns; ++column)
        if (Page::InPage(column, c.Row)) c.Page.At(column, c.Row) = {' ', c.Attr};
}

void Delay(Console& con, int ms) {
    ShowPage(con);
    (void)TerminalOf(con).Pause(ms);
}

}  // namespace ruvo::tui
