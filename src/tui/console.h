// Console services: key waits, the cursor, and the text output that everything of the screen
// uses. Text goes into the page (platform/page.h) at the cursor in the current colours; writing
// past column 80 goes on at column 1 of the next row, and whatever would fall outside the page is
// dropped.
#pragma once

#include <cstdint>
#include <string_view>

namespace ruvo::tui {

// There is no multitasker on this host: DetectDesqview finds none and GiveUpSlice does nothing.
extern bool DesqviewPresent;
void DetectDesqview();
void GiveUpSlice();

// Shows the page, then waits for one key byte: a typed character, or 0 for an extended key whose
// scan code is the next byte read (ReadKeyByte returns it without waiting).
std::uint8_t WaitKey();
std::uint8_t ReadKeyByte();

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
// Puts the cursor, the colours, the cursor shape and any pending key byte back as at start-up
// (tests).
void ResetConsole();

// Cursor and colours of the text output, 1-based as the screen counts.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void SetTextColor(std::uint8_t foreground);
void SetTextBackground(std::uint8_t background);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);
// Writes the bytes at the cursor and moves it on; past column 80 it goes on at column 1 of the next
// row, and bytes that fall outside the page are dropped.
void WriteText(std::string_view text);
// Blanks from the cursor to the end of its row in the current colours; the cursor stays.
void ClearToEndOfLine();
// Waits ms milliseconds with the page showing.
void Delay(int ms);

}  // namespace ruvo::tui
