// Screen, palette and dialogs: the desktop, framed boxes with shadows, the status and help lines,
// message, error and yes/no boxes, and the stack of saved screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tui/form.h"

namespace ruvo::tui {

// Shadows and dimmed windows: dark grey on black, whatever the palette.
constexpr std::uint8_t DimAttr = 0x08;

// True unless the console's terminal is monochrome (no terminal: colour).
bool IsColourScreen(const Console& con);
// Fills the palette from the colour or the monochrome set; call it once the terminal is set.
void SetPalette(Console& con);

// The stack of saved pages. PopScreen on an empty stack does nothing; neither touches the cursor
// or the colours.
void PushScreen(Console& con);
void PopScreen(Console& con);
std::size_t ScreenDepth(Console& con);

// Rows 3-23: every cell whose attribute is not the desktop's becomes DimAttr.
void DimDesktop(Console& con);
// Blanks in the current colours.
void ClearBox(Console& con, int x1, int y1, int x2, int y2);
// DimAttr on columns x1 + 2 to x2 + 2 of rows y1 + 1 to y2 + 1; characters stay.
void BoxShadow(Console& con, int x1, int y1, int x2, int y2);
// Shadow, a box in the current colours, a half-block frame in the bright form of its background,
// and the title right-aligned on the top edge in TitleText.
void DrawFrame(Console& con, int x1, int y1, int x2, int y2, std::string_view title);
// A title on a frame's edge: " text " in TitleText on row y, its closing blank in column last
// (DrawFrame's: the corner).
void EdgeTitle(Console& con, int last, int y, std::string_view text);
// The bottom edge of such a frame, from x1 to x2 on row y, drawn again in the frame's colour (the
// bright form of the current background) with the note right-aligned on it in TitleText; an
// empty note leaves the plain edge.
void FrameEdgeNote(Console& con, int x1, int x2, int y, std::string_view note);
// The whole screen: rules on rows 2 and 24, the pattern on 3-23, the two texts centred on rows
// 12 and 14; rows 1 and 25 blank.
void DrawDesktop(Console& con, std::string_view title, std::string_view secondLine);
// Row 1: the text right-aligned in StatusText, the key name before each "=" in TitleText.
void StatusLine(Console& con, std::string_view text);
// The console's top mark (console.h) at the left of the top line, over the last one, where the
// line leaves room for it (a note as wide as the line keeps it off); the cursor and the colours
// stay.
void ShowTopMark(Console& con);
// A note on the top line, as StatusLine writes it, until the next key (or click): then the line
// is as it was before.
void TopLineNote(Console& con, std::string_view note);
// A centred box with one line per ";"-separated piece. Does not wait and saves nothing.
void MessageBox(Console& con, std::string_view text);
// The box with "Press any key to continue...", one key (or a click) read, the screen put back. A
// named key other than Enter, Escape and Backspace is passed on to the next list (console.h).
void ErrorBox(Console& con, std::string_view text);
// Yes or No under the question, answered with Enter or a click on either. Escape (or a click
// outside the box) answers without doing harm: No, or Back where the question asks for it (a
// "Save changes?" left with Escape goes back to where the user was). The screen is put back
// before it returns.
enum class Answer { Yes, No, Back };
struct QuestionRules {
    bool StartOnNo = false;       // the bar starts on No: a question whose Yes cannot be undone
    bool EscapeGoesBack = false;  // Escape answers Back, not No
    std::string Help{};           // the help line under the question
};
Answer Ask(Console& con, std::string_view question, QuestionRules rules = {});
// True for Yes; Escape is No.
bool AskYesNo(Console& con, std::string_view question, QuestionRules rules = {});

}  // namespace ruvo::tui
