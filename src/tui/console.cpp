#include "tui/console.h"

#include <optional>
#include <stdexcept>

#include "platform/page.h"
#include "platform/terminal.h"
#include "tui/screen.h"

namespace ruvo::tui {

namespace {

using platform::Page;

Console* inUse = nullptr;

bool ShapeVisible(std::uint16_t shape) { return (shape & HiddenShape) == 0; }

platform::Terminal& Current() {
    platform::Terminal* terminal = platform::CurrentTerminal();
    if (!terminal) throw std::logic_error("no terminal is installed");
    return *terminal;
}

void ShowPage() {
    const Console& c = TheConsole();
    // The page has no row 26: a cursor left just past the last cell is shown on it.
    int column = c.Column < 1 ? 1 : (c.Column > platform::PageColumns ? platform::PageColumns : c.Column);
    int row = c.Row < 1 ? 1 : (c.Row > platform::PageRows ? platform::PageRows : c.Row);
    Current().Show(c.Page, column, row, ShapeVisible(c.Shape));
}

}  // namespace

Console& TheConsole() {
    // Before any console is installed (a test of one drawing call), the text UI still has one.
    static Console own;
    return inUse ? *inUse : own;
}

ConsoleInUse::ConsoleInUse(Console& console) : previous_(inUse) { inUse = &console; }
ConsoleInUse::~ConsoleInUse() { inUse = previous_; }

void DetectDesqview() {
    // No multitasker answers on this host; key waits block in the operating system instead.
}

void GiveUpSlice() {}

platform::Key WaitKey() {
    if (platform::Key k = TakePassedOn(); !k.IsNone()) return k;
    GiveUpSlice();
    for (;;) {
        ShowPage();
        platform::Event event = Current().ReadEvent();
        if (event.Type == platform::Event::Kind::Key && !event.Key.IsNone()) return event.Key;
    }
}

void PassOn(platform::Key k) { TheConsole().PassedOn = k; }

platform::Key TakePassedOn() {
    platform::Key k = TheConsole().PassedOn.value_or(platform::Key{});
    TheConsole().PassedOn.reset();
    return k;
}

void SaveCursorPos() {
    Console& c = TheConsole();
    c.SavedColumn = c.Column;
    c.SavedRow = c.Row;
    c.SavedAttr = c.Attr;
}

void RestoreCursorPos() {
    Console& c = TheConsole();
    c.Column = c.SavedColumn;
    c.Row = c.SavedRow;
    c.Attr = c.SavedAttr;
}

void ReadCursorShape() { TheConsole().SavedShape = TheConsole().Shape; }

void HideCursor() {
    // Reading the shape of a cursor that is already hidden would lose the visible one, and
    // ShowCursor could never bring it back.
    if (ShapeVisible(TheConsole().Shape)) ReadCursorShape();
    TheConsole().Shape = HiddenShape;
}

void ShowCursor() { TheConsole().Shape = TheConsole().SavedShape; }

bool CursorVisible() { return ShapeVisible(TheConsole().Shape); }

void OpenScreen() {
    PushScreen();
    SaveCursorPos();
    HideCursor();
}

void CloseScreen() {
    RestoreCursorPos();
    ShowCursor();
    PopScreen();
}

void GotoXY(int column, int row) {
    TheConsole().Column = column;
    TheConsole().Row = row;
}

int WhereX() { return TheConsole().Column; }
int WhereY() { return TheConsole().Row; }

void SetTextColor(std::uint8_t foreground) {
    std::uint8_t& attr = TheConsole().Attr;
    attr = static_cast<std::uint8_t>((attr & 0x70) | (foreground & 0x0F));
}

void SetTextBackground(std::uint8_t background) {
    std::uint8_t& attr = TheConsole().Attr;
    attr = static_cast<std::uint8_t>((attr & 0x0F) | ((background & 0x07) << 4));
}

void SetColours(std::uint8_t foreground, std::uint8_t background) {
    SetTextColor(foreground);
    SetTextBackground(background);
}

std::uint8_t TextAttr() { return TheConsole().Attr; }
void SetTextAttr(std::uint8_t attr) { TheConsole().Attr = static_cast<std::uint8_t>(attr & 0x7F); }

TextEnd PutText(Page& page, int column, int row, std::string_view text, std::uint8_t attr) {
    for (char c : text) {
        if (Page::InPage(column, row)) page.At(column, row) = {static_cast<std::uint8_t>(c), attr};
        // Compared before counting on, so that no coordinate can overflow.
        if (column >= platform::PageColumns) {
            column = 1;
            if (row <= platform::PageRows) ++row;
        } else {
            ++column;
        }
    }
    return {column, row};
}

void WriteText(std::string_view text) {
    Console& c = TheConsole();
    TextEnd end = PutText(c.Page, c.Column, c.Row, text, c.Attr);
    c.Column = end.Column;
    c.Row = end.Row;
}

void ClearToEndOfLine() {
    Console& c = TheConsole();
    for (int column = c.Column < 1 ? 1 : c.Column; column <= platform::PageColumns; ++column)
        if (Page::InPage(column, c.Row)) c.Page.At(column, c.Row) = {' ', c.Attr};
}

void Delay(int ms) {
    ShowPage();
    Current().Pause(ms);
}

}  // namespace ruvo::tui
