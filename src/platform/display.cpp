#include "platform/display.h"

#include <array>

#include "platform/page.h"

namespace ruvo::platform {

namespace {
constexpr int MinimumColumns = 80;
// Equals PageRows - 1, the least height the row mappings accept; SizeNotice spells both limits out
// in its text.
constexpr int MinimumRows = 24;

// DOS colours 0-7 in the terminal's numbering.
constexpr std::array<short, 8> BaseColour = {termcolour::Black, termcolour::Blue,    termcolour::Green,
                                             termcolour::Cyan,  termcolour::Red,     termcolour::Magenta,
                                             termcolour::Yellow, termcolour::White};
}  // namespace

short TerminalColour(int dosColour, int colours) {
    short base = BaseColour[static_cast<std::size_t>(dosColour & 7)];
    if ((dosColour & 8) != 0 && colours >= 16) return static_cast<short>(base + 8);
    return base;
}

CellStyle StyleOf(std::uint8_t attr, bool colour, int colours) {
    int foreground = attr & 0x0F;
    int background = (attr >> 4) & 0x07;  // bit 7 (blink) is never set; it is ignored
    CellStyle style;
    if (colour) {
        style.Coloured = true;
        style.Foreground = TerminalColour(foreground, colours);
        style.Background = TerminalColour(background, colours);
        // Attribute 1Eh has foreground 14: with 16 colours it becomes 3 + 8 = 11 without bold,
        // with 8 colours it becomes 3 with bold.
        style.Bold = foreground >= 8 && colours < 16;
        return style;
    }
    // Compares the whole byte, so 78h is not dimmed but goes on to reverse video.
    if (attr == 0x08) {
        style.Dim = true;
        return style;
    }
    style.Reverse = background == 7;
    style.Bold = foreground == 15;
    return style;
}

bool TooSmall(int columns, int rows) { return columns < MinimumColumns || rows < MinimumRows; }

std::vector<std::string> SizeNoticeLines(int columns, int rows) {
    std::vector<std::string> lines;
    if (columns <= 0 || rows <= 0) return lines;
    // A size is one word: "80 x 24" is never broken after its 80.
    const std::string sizes[] = {"80 x 24", std::to_string(columns) + " x " + std::to_string(rows) + ")"};
    std::vector<std::string> words = {"Please", "enlarge", "the", "window", "to", "at", "least", sizes[0], "(it", "is",
                                      sizes[1]};
    const auto width = static_cast<std::size_t>(columns);
    std::string line;
    for (std::string& word : words) {
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        // A word wider than the window goes on over as many lines as it needs.
        while (word.size() > width) {
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        line = std::move(word);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

int TerminalRowFor(int pageRow, int terminalRows) {
    if (pageRow < 1 || pageRow > PageRows) return -1;
    if (terminalRows >= PageRows) return pageRow - 1;
    if (terminalRows == PageRows - 1) {
        if (pageRow == PageRows - 1) return -1;             // the bottom rule gives way
        if (pageRow == PageRows) return PageRows - 2;       // to the help line
        return pageRow - 1;
    }
    return -1;  // too small: nothing of the page is shown
}

int PageRowFor(int terminalRow, int terminalRows) {
    if (terminalRow < 0 || terminalRows < PageRows - 1) return 0;
    // On 24 rows, terminal row 23 shows page row 25; the plain + 1 below would give 24, the hidden
    // rule.
    if (terminalRows == PageRows - 1 && terminalRow == PageRows - 2) return PageRows;  // the help line
    return terminalRow + 1;
}

}  // namespace ruvo::platform
