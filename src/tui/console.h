// Console services: key waits, the cursor, and the text output that everything of the screen
// uses. Text goes into the page (platform/page.h) at the cursor in the current colours; writing
// past column 80 goes on at column 1 of the next row, and whatever would fall outside the page is
// dropped.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/page.h"
#include "platform/terminal.h"

namespace ruvo::tui {

// There is no multitasker on this host: DetectDesqview finds none and GiveUpSlice does nothing.
inline bool DesqviewPresent() { return false; }
void DetectDesqview();
void GiveUpSlice();

// Shows the page, then waits for one key; a resize (or anything else that is not a key) is not
// one. A key passed on (PassOn) is returned first, without waiting.
platform::Key WaitKey();
// Leaves k for the next wait: a named key that dismissed an error box goes on to what comes next.
void PassOn(platform::Key k);
// The key passed on, taken; Key{} when there is none.
platform::Key TakePassedOn();

void SaveCursorPos();
void RestoreCursorPos();
void ReadCursorShape();
// HideCursor remembers the shape only while the cursor is visible, so that ShowCursor always
// brings back a visible cursor with the shape it had.
void HideCursor();
void ShowCursor();
bool CursorVisible();
// Pushes the screen, saves the cursor and hides it; CloseScreen undoes all three.
void OpenScreen();
void CloseScreen();
// Puts the cursor, the colours, the cursor shape and any key passed on back as at start-up
// (tests).
void ResetConsole();

// Cursor and colours of the text output, 1-based as the screen counts.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void SetTextColor(std::uint8_t foreground);
void SetTextBackground(std::uint8_t background);
// Both halves of the colours at once.
void SetColours(std::uint8_t foreground, std::uint8_t background);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);
// Writes the bytes at the cursor and moves it on; past column 80 it goes on at column 1 of the next
// row, and bytes that fall outside the page are dropped.
void WriteText(std::string_view text);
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
void ClearToEndOfLine();
// Waits ms milliseconds with the page showing.
void Delay(int ms);

}  // namespace ruvo::tui
