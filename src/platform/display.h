// How the page maps onto a real terminal: the attribute of a cell as terminal colours and video
// modes, which terminal row shows which page row, and when the terminal is too small. Pure
// functions, so the decisions are tested without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruvo::platform {

// Terminal colour numbers in the order terminfo counts them (setaf/setab): black, red, green,
// yellow, blue, magenta, cyan, white; 8-15 are the bright ones.
namespace termcolour {
constexpr short Black = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, White = 7;
}  // namespace termcolour

// What one DOS attribute becomes on the terminal. Without colour, Foreground and Background are
// not used and only the video modes say how the cell looks.
struct CellStyle {
    bool Coloured = false;
    short Foreground = termcolour::White;
    short Background = termcolour::Black;
    bool Bold = false;
    bool Reverse = false;
    bool Dim = false;
    bool operator==(const CellStyle&) const = default;
};

// The terminal colour for DOS colour c (0-15): DOS counts blue as 1 and red as 4, terminfo the
// other way round. colours is the number the terminal has; under 16 the bright DOS colours fall
// back on the normal colour (the caller adds bold).
short TerminalColour(int dosColour, int colours);

// The style of attribute attr. colour false draws the monochrome palette without colour codes:
// background 7 as reverse video, foreground 15 as bold, attribute 08h (shadows, dimmed windows)
// as dim, everything else as normal text.
CellStyle StyleOf(std::uint8_t attr, bool colour, int colours);

// The page needs 80 columns and 24 rows; a terminal smaller than that shows only a notice.
bool TooSmall(int columns, int rows);
// The notice shown on a terminal that is too small, "Please enlarge the window to at least 80 x 24
// (it is 60 x 20)", wrapped at word boundaries into lines of at most columns characters, at most
// rows of them: whole on a window of 20 x 5 and upwards, cut on a smaller one.
std::vector<std::string> SizeNoticeLines(int columns, int rows);

// The terminal row (0-based) that shows page row pageRow (1-based), or -1 when it is not shown.
// On a terminal of 24 rows the help line (row 25) takes the place of the bottom rule (row 24).
int TerminalRowFor(int pageRow, int terminalRows);
// The other way round, for the mouse: the page row (1-based) that terminal row terminalRow
// (0-based) shows; below the page the count goes on past row 25, so that a click there lies
// outside every window. 0 when the terminal is too small to show the page.
int PageRowFor(int terminalRow, int terminalRows);

}  // namespace ruvo::platform
