#include "tui/console.h"

#include <optional>
#include <stdexcept>

#include "platform/page.h"
#include "platform/terminal.h"
#include "tui/screen.h"

namespace ruvo::tui {

namespace {

using platform::Page;
using platform::Video;

// The BIOS cursor shape word: start line in the high byte, end line in the low byte; bit 13 of the
// start line makes the cursor invisible.
constexpr std::uint16_t NormalShape = 0x0607;
constexpr std::uint16_t HiddenShape = 0x2000;

struct ConsoleState {
    int column = 1, row = 1;
    std::uint8_t attr = 0x07;
    std::uint16_t shape = NormalShape;
    std::uint16_t savedShape = NormalShape;
    int savedColumn = 1, savedRow = 1;
    std::uint8_t savedAttr = 0x07;
    // A key left by the last reader for the next one.
    std::optional<platform::Key> passedOn;
};

ConsoleState state;

bool ShapeVisible(std::uint16_t shape) { return (shape & HiddenShape) == 0; }

platform::Terminal& Current() {
    platform::Terminal* terminal = platform::CurrentTerminal();
    if (!terminal) throw std::logic_error("no terminal is installed");
    return *terminal;
}

void ShowPage() {
    // The page has no row 26: a cursor left just past the last cell is shown on it.
    int column = state.column < 1 ? 1 : (state.column > platform::PageColumns ? platform::PageColumns : state.column);
    int row = state.row < 1 ? 1 : (state.row > platform::PageRows ? platform::PageRows : state.row);
    Current().Show(Video(), column, row, ShapeVisible(state.shape));
}

}  // namespace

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

void PassOn(platform::Key k) { state.passedOn = k; }

platform::Key TakePassedOn() {
    platform::Key k = state.passedOn.value_or(platform::Key{});
    state.passedOn.reset();
    return k;
}

void SaveCursorPos() {
    state.savedColumn = state.column;
    state.savedRow = state.row;
    state.savedAttr = state.attr;
}

void RestoreCursorPos() {
    state.column = state.savedColumn;
    state.row = state.savedRow;
    state.attr = state.savedAttr;
}

void ReadCursorShape() { state.savedShape = state.shape; }

void HideCursor() {
    // Reading the shape of a cursor that is already hidden would lose the visible one, and
    // ShowCursor could never bring it back.
    if (ShapeVisible(state.shape)) ReadCursorShape();
    state.shape = HiddenShape;
}

void ShowCursor() { state.shape = state.savedShape; }

bool CursorVisible() { return ShapeVisible(state.shape); }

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

void ResetConsole() { state = ConsoleState{}; }

void GotoXY(int column, int row) {
    state.column = column;
    state.row = row;
}

int WhereX() { return state.column; }
int WhereY() { return state.row; }

void SetTextColor(std::uint8_t foreground) {
    state.attr = static_cast<std::uint8_t>((state.attr & 0x70) | (foreground & 0x0F));
}

void SetTextBackground(std::uint8_t background) {
    state.attr = static_cast<std::uint8_t>((state.attr & 0x0F) | ((background & 0x07) << 4));
}

void SetColours(std::uint8_t foreground, std::uint8_t background) {
    SetTextColor(foreground);
    SetTextBackground(background);
}

std::uint8_t TextAttr() { return state.attr; }
void SetTextAttr(std::uint8_t attr) { state.attr = static_cast<std::uint8_t>(attr & 0x7F); }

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
    TextEnd end = PutText(Video(), state.column, state.row, text, state.attr);
    state.column = end.Column;
    state.row = end.Row;
}

void ClearToEndOfLine() {
    Page& page = Video();
    for (int column = state.column < 1 ? 1 : state.column; column <= platform::PageColumns; ++column)
        if (Page::InPage(column, state.row)) page.At(column, state.row) = {' ', state.attr};
}

void Delay(int ms) {
    ShowPage();
    Current().Pause(ms);
}

}  // namespace ruvo::tui
