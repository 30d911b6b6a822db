// Console services: key waits, the cursor, and the text output that everything of the screen
// uses. Text goes into the page (platform/page.h) at the cursor in the current colours; writing
// past column 80 goes on at column 1 of the next row, and whatever would fall outside the page is
// dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page.h"
#include "platform/terminal.h"

namespace ruvo::tui {

// The colour of each role, a DOS colour number (0-15). Drawing operations set the colours they
// use and do not put the previous ones back.
struct PaletteRoles {
    std::uint8_t WindowText, WindowBack, DesktopText, DesktopBack, TitleText, BarText, BarBack,
        LineText, EditText, EditBack, ValueText, HelpText, StatusText, AlertText, AlertBack;
};

inline constexpr PaletteRoles ColourSet{
    .WindowText = 7, .WindowBack = 1, .DesktopText = 7, .DesktopBack = 0, .TitleText = 14,
    .BarText = 0, .BarBack = 7, .LineText = 9, .EditText = 1, .EditBack = 7, .ValueText = 3,
    .HelpText = 2, .StatusText = 5, .AlertText = 15, .AlertBack = 4};
inline constexpr PaletteRoles MonochromeSet{
    .WindowText = 7, .WindowBack = 0, .DesktopText = 7, .DesktopBack = 0, .TitleText = 15,
    .BarText = 0, .BarBack = 7, .LineText = 15, .EditText = 0, .EditBack = 7, .ValueText = 15,
    .HelpText = 7, .StatusText = 7, .AlertText = 15, .AlertBack = 0};

// The BIOS cursor shape word: start line in the high byte, end line in the low byte; bit 13 of the
// start line makes the cursor invisible.
constexpr std::uint16_t NormalShape = 0x0607;
constexpr std::uint16_t HiddenShape = 0x2000;

// Everything the text UI keeps between calls: the page it draws into (the stand-in for video
// memory), the cursor and colours of the text output, the palette, the stack of saved screens
// and a key passed on to the next reader. A new console is as at start-up; whatever draws or
// waits for a key is handed the console it works on.
struct Console {
    platform::Terminal* Terminal = nullptr;  // shows the page, delivers the keys
    platform::Page Page{};
    PaletteRoles Palette = ColourSet;
    // A saved screen: the page, and the cells the top mark took on it (TopMarkShown).
    struct SavedScreen {
        platform::Page Page;
        int TopMarkShown = 0;
    };
    std::vector<SavedScreen> Saved;  // the top at the back
    int Column = 1, Row = 1;
    std::uint8_t Attr = 0x07;
    std::uint16_t Shape = NormalShape, SavedShape = NormalShape;
    int SavedColumn = 1, SavedRow = 1;
    std::uint8_t SavedAttr = 0x07;
    std::optional<platform::Key> PassedOn;
    // Said on the help line in place of the row's help by the next list shown, until a key is
    // pressed there: what a report wrote.
    std::string HelpNote;
    // The top line as it was before a note was written over it (TopLineNote): put back when the
    // next key is read, so that the note goes at the next key.
    std::optional<std::array<platform::Cell, platform::PageColumns>> BehindTopNote;
    int TopMarkBehindNote = 0;  // the cells the top mark took on that line (TopMarkShown)
    // The mark at the left of the top line as it is now (the editor's: whether the settings
    // differ from the file as read), and the cells the last one took. StatusLine draws it, and a
    // form does after each value stored and each entry run (ShowTopMark, screen.h).
    std::function<std::string()> TopMark{};
    int TopMarkShown = 0;
};


// Shows the page, then waits for one key; a resize (or anything else that is not a key) is not
// one. A key passed on (PassOn) is returned first, without waiting.
platform::Key WaitKey(Console& con);
// The same for the mouse as well: a key, a button pressed or a turn of the wheel (a release is
// none of them).
platform::Event WaitEvent(Console& con);
// For the boxes that any key closes: a key, or a button pressed (a click closes them too; a turn
// of the wheel does not).
platform::Event WaitKeyOrClick(Console& con);
// Leaves k for the next wait: a named key that dismissed an error box goes on to what comes next.
void PassOn(Console& con, platform::Key k);
// The key passed on, taken; Key{} when there is none.
platform::Key TakePassedOn(Console& con);

void SaveCursorPos(Console& con);
void RestoreCursorPos(Console& con);
void ReadCursorShape(Console& con);
// HideCursor remembers the shape only while the cursor is visible, so that ShowCursor always
// brings back a visible cursor with the shape it had.
void HideCursor(Console& con);
void ShowCursor(Console& con);
bool CursorVisible(Console& con);
// Pushes the screen, saves the cursor and hides it; CloseScreen undoes all three.
void OpenScreen(Console& con);
void CloseScreen(Console& con);

// The cursor and colours of the text output, 1-based as the screen counts: where the next
// WriteText puts its first cell, and in which colours.
void MoveCursor(Console& con, int column, int row);
int CursorColumn(Console& con);
int CursorRow(Console& con);
void SetTextColor(Console& con, std::uint8_t foreground);
void SetTextBackground(Console& con, std::uint8_t background);
// Both halves of the colours at once.
void SetColours(Console& con, std::uint8_t foreground, std::uint8_t background);
std::uint8_t CurrentColours(Console& con);
void SetCurrentColours(Console& con, std::uint8_t attr);
// Writes the bytes at the cursor and moves it on; past column 80 it goes on at column 1 of the next
// row, and bytes that fall outside the page are dropped.
void WriteText(Console& con, std::string_view text);
// The attribute of a foreground and a background colour, as SetTextColor and SetTextBackground
// make it (backgrounds are 0-7: there is no blink bit).
constexpr std::uint8_t Colours(std::uint8_t foreground, std::uint8_t background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}
// Where a text written into the page ends: the cell after its last character.
struct TextEnd {
    int Column, Row;
};
// Writes the bytes into page from (column, row) in attr as WriteText does, without the cursor.
TextEnd PutText(platform::Page& page, int column, int row, std::string_view text, std::uint8_t attr);
// Blanks from the cursor to the end of its row in the current colours; the cursor stays.
void ClearToEndOfLine(Console& con);
// Waits ms milliseconds with the page showing, or until a key is pressed, which ends the wait
// and is taken.
void Delay(Console& con, int ms);

}  // namespace ruvo::tui
