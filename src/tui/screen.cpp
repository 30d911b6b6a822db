/*
 * Draws the desktop, boxes, top line and dialogs into the cells of con.Page, sharing the console's
 * cursor and current colours. Cells outside the page are skipped, so a box may lie partly off it.
 * ErrorBox and Ask push the page, dim it, draw a frame and text, wait for an answer and pop the
 * page; MessageBox leaves push and pop to its caller. DrawFrame and EdgeTitle change the text
 * colour, so colours have to be set again before writing inside a box. TopMarkShown describes the
 * page it was drawn on and is therefore saved with it.
 */
#include "tui/screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/page.h"
#include "platform/terminal.h"
#include "runtime/strings.h"
#include "tui/console.h"
#include "tui/keys_help.h"

namespace ruvo::tui {

namespace {

using runtime::Length;

using platform::Page;

// Text colour in the low four bits, background above them: text 7 on background 1 gives 7 + 16 =
// 23. DimDesktop knows the desktop's cells by this value.
std::uint8_t DesktopAttr(Console& con) { return static_cast<std::uint8_t>(con.Palette.DesktopText + 16 * con.Palette.DesktopBack); }

// Sets the cell when it lies on the page.
void PutCell(Console& con, int column, int row, std::uint8_t c) {
    if (Page::InPage(column, row)) con.Page.At(column, row) = {c, CurrentColours(con)};
}

void PutAttr(Console& con, int column, int row, std::uint8_t attr) {
    if (Page::InPage(column, row)) con.Page.At(column, row).Attr = attr;
}

}  // namespace


bool IsColourScreen(const Console& con) { return con.Terminal == nullptr || con.Terminal->IsColour(); }

void SetPalette(Console& con) { con.Palette = IsColourScreen(con) ? ColourSet : MonochromeSet; }

void PushScreen(Console& con) { con.Saved.push_back({con.Page, con.TopMarkShown}); }

void PopScreen(Console& con) {
    std::vector<Console::SavedScreen>& saved = con.Saved;
    if (saved.empty()) return;
    con.Page = saved.back().Page;
    con.TopMarkShown = saved.back().TopMarkShown;  // the mark as that page shows it
    saved.pop_back();
}

std::size_t ScreenDepth(Console& con) { return con.Saved.size(); }

void DimDesktop(Console& con) {
    std::uint8_t desktop = DesktopAttr(con);
    // Row 1 and the rules on rows 2 and 24 keep their colours. The desktop is recognised by the
    // present palette, so after a change of palette it has to be drawn again before this, or it is
    // dimmed too.
    for (int row = 3; row <= 23; ++row)
        for (int column = 1; column <= platform::PageColumns; ++column) {
            platform::Cell& cell = con.Page.At(column, row);
            if (cell.Attr != desktop) cell.Attr = DimAttr;
        }
}

void ClearBox(Console& con, int x1, int y1, int x2, int y2) {
    // The bounds are cut to the page before the loops, so far-off coordinates cost no time; a box
    // with x1 above x2 draws nothing.
    for (int row = std::max(y1, 1); row <= std::min(y2, platform::PageRows); ++row)
        for (int column = std::max(x1, 1); column <= std::min(x2, platform::PageColumns); ++column)
            PutCell(con, column, row, ' ');
}

void BoxShadow(Console& con, int x1, int y1, int x2, int y2) {
    // Widened before adding, so that no coordinate can overflow.
    const long long top = y1 + 1LL, bottom = y2 + 1LL, left = x1 + 2LL, right = x2 + 2LL;
    for (long long row = std::max(top, 1LL); row <= std::min<long long>(bottom, platform::PageRows); ++row)
        for (long long column = std::max(left, 1LL); column <= std::min<long long>(right, platform::PageColumns); ++column)
            PutAttr(con, static_cast<int>(column), static_cast<int>(row), DimAttr);
}

void DrawFrame(Console& con, int x1, int y1, int x2, int y2, std::string_view title) {
    // The shadow goes first because it overlaps the box; ClearBox then covers all of it but two
    // columns at the right and one row below. The other way round the box itself would be dimmed.
    BoxShadow(con, x1, y1, x2, y2);
    ClearBox(con, x1, y1, x2, y2);
    // The frame is the bright form of the box's own background.
    SetTextColor(con, static_cast<std::uint8_t>(((CurrentColours(con) >> 4) & 0x07) + 8));
    // The corners are left to the sides below. An x2 of 200 is cut to 81 - 1 = 80, the last
    // column.
    for (int column = std::max(x1, 0) + 1; column <= std::min(x2, platform::PageColumns + 1) - 1; ++column) {
        PutCell(con, column, y1, 0xDF);
        PutCell(con, column, y2, 0xDC);
    }
    for (int row = std::max(y1, 1); row <= std::min(y2, platform::PageRows); ++row) {
        PutCell(con, x1, row, 0xDB);
        PutCell(con, x2, row, 0xDB);
    }
    if (!title.empty()) EdgeTitle(con, x2, y1, title);
}

// With 9 characters and last = 60 the opening blank is in column 50, the text in 51 to 59 and the
// closing blank in 60. Nothing is shortened here, so the text has to fit the edge.
void EdgeTitle(Console& con, int last, int y, std::string_view text) {
    SetTextColor(con, con.Palette.TitleText);
    MoveCursor(con, last - Length(text) - 1, y);
    WriteText(con, " ");
    WriteText(con, text);
    WriteText(con, " ");
}

void FrameEdgeNote(Console& con, int x1, int x2, int y, std::string_view note) {
    const std::uint8_t back = static_cast<std::uint8_t>((CurrentColours(con) >> 4) & 0x07);
    SetTextColor(con, static_cast<std::uint8_t>(back + 8));
    // The whole edge is drawn first, or a short note would leave the rest of a longer one beside
    // it.
    for (int column = std::max(x1, 0) + 1; column <= std::min(x2, platform::PageColumns + 1) - 1; ++column)
        PutCell(con, column, y, 0xDC);
    if (!note.empty()) EdgeTitle(con, x2, y, note);
}

void DrawDesktop(Console& con, std::string_view title, std::string_view secondLine) {
    SetColours(con, con.Palette.DesktopText, con.Palette.DesktopBack);
    ClearBox(con, 1, 1, platform::PageColumns, platform::PageRows);
    for (int row = 3; row <= 23; ++row)
        for (int column = 1; column <= platform::PageColumns; ++column) PutCell(con, column, row, 0xB0);
    // Half the length is taken off 39: a title of 10 characters stands in columns 34 to 43.
    MoveCursor(con, 39 - Length(title) / 2, 12);
    WriteText(con, title);
    MoveCursor(con, 39 - Length(secondLine) / 2, 14);
    WriteText(con, secondLine);
    SetColours(con, con.Palette.LineText, con.Palette.DesktopBack);
    for (int column = 1; column <= platform::PageColumns; ++column) {
        PutCell(con, column, 2, 0xCD);
        PutCell(con, column, 24, 0xCD);
    }
}

void TopLineNote(Console& con, std::string_view note) {
    // A second note over the first keeps what was saved, or the first note would become the line
    // to go back to. The mark's length is kept as well, because StatusLine resets it.
    if (!con.BehindTopNote) {
        con.BehindTopNote.emplace();
        std::copy_n(con.Page.Cells.begin(), platform::PageColumns, con.BehindTopNote->begin());
        con.TopMarkBehindNote = con.TopMarkShown;
    }
    // StatusLine counts columns back from the right edge, so a longer text would give positions
    // left of column 1.
    StatusLine(con, note.substr(0, platform::PageColumns));
}

void ShowTopMark(Console& con) {
    if (!con.TopMark) return;
    const std::string mark = con.TopMark();
    // A shorter mark is padded over the old one: 5 characters after 8 are written as 8 cells. For
    // a mark growing from 5 to 8, columns 6 to 9 have to be blank, otherwise the old mark stays.
    const int cells = std::max(Length(mark), con.TopMarkShown);
    // Only over blanks, with one blank left after it: a note that fills the line stays whole.
    for (int column = con.TopMarkShown + 1; column <= std::min(Length(mark) + 1, platform::PageColumns); ++column)
        if (con.Page.At(column, 1).Char != ' ') return;
    PutText(con.Page, 1, 1, runtime::PadRight(mark, cells), Colours(con.Palette.TitleText, con.Palette.DesktopBack));
    con.TopMarkShown = Length(mark);
}

void StatusLine(Console& con, std::string_view text) {
    SetColours(con, con.Palette.StatusText, con.Palette.DesktopBack);
    MoveCursor(con, 1, 1);
    WriteText(con, runtime::PadLeft(text, platform::PageColumns));
    SetTextColor(con, con.Palette.TitleText);
    // Each key name is written again over itself, found by the length of the text from its word on.
    std::string rest = runtime::TrimLeft(text);
    while (!rest.empty()) {
        std::string word = runtime::FirstWord(rest);
        std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            // The text ends in column 80, so a word starts as many columns before 81 as characters
            // remain. In "F1=Help Esc=Back" 16 remain at the first word, which gives column 65,
            // and 8 at the second, column 73.
            MoveCursor(con, 81 - Length(rest), 1);
            WriteText(con, std::string_view(word).substr(0, equals));
        }
        runtime::DropFirstWord(rest);
    }
    con.TopMarkShown = 0;  // the line was blanked under it
    // The count has to be 0 by now: with the old one the test for blanks would skip the first
    // columns, where the new text may stand.
    ShowTopMark(con);
}

void MessageBox(Console& con, std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Empty pieces count as lines: "a;;b" gives three, an empty text one. The pieces are views, so
    // text has to live until they are written.
    for (;;) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    int n = static_cast<int>(lines.size());
    int longest = 0;
    for (std::string_view line : lines) longest = std::max(longest, Length(line));
    int half = longest / 2;
    // Two lines, the longer of 28 characters, give half = 14 and top = 11: a frame over columns 25
    // to 57 and rows 11 to 14, with the text on rows 12 and 13.
    int top = 12 - n / 2;

    DimDesktop(con);
    SetColours(con, con.Palette.AlertText, con.Palette.AlertBack);
    DrawFrame(con, 39 - half, top, 43 + half, top + n + 1, "");
    SetColours(con, con.Palette.AlertText, con.Palette.AlertBack);
    for (int i = 1; i <= n; ++i) {
        MoveCursor(con, 41 - Length(lines[static_cast<std::size_t>(i - 1)]) / 2, top + i);
        WriteText(con, lines[static_cast<std::size_t>(i - 1)]);
    }
}

void ErrorBox(Console& con, std::string_view text) {
    // This has to come before MessageBox, which dims the page as well as drawing on it.
    PushScreen(con);
    MessageBox(con, std::string(text) + ";Press any key to continue...");
    // A named key goes on to what comes next (Ins on "use INS to create one" inserts); a typed
    // character, Enter, Escape and a click only dismiss the box.
    const platform::Event event = WaitKeyOrClick(con);
    const platform::Key k = event.Key;
    if (event.Type == platform::Event::Kind::Key && !k.IsCharacter() && k != platform::key::Enter &&
        k != platform::key::Escape && k != platform::key::Backspace)
        PassOn(con, k);
    PopScreen(con);
}

Answer Ask(Console& con, std::string_view question, QuestionRules rules) {
    const Rows answers{{"Yes", Line{}, rules.Help}, {"No", Line{}, rules.Help}};
    PushScreen(con);
    DimDesktop(con);
    // For a question of 10 characters w is 15: the frame runs from column 30 to 47, the question
    // starts in 32 and the list of answers in 43, one blank after it.
    int w = Length(question) + 5;
    const Box frame{37 - w / 2, 11, 39 - w / 2 + w, 14};
    SetColours(con, con.Palette.AlertText, con.Palette.AlertBack);
    DrawFrame(con, frame.Left, frame.Top, frame.Right, frame.Bottom, "");
    SetColours(con, con.Palette.AlertText, con.Palette.AlertBack);
    MoveCursor(con, 39 - w / 2, 12);
    WriteText(con, question);
    platform::Key key;
    SetColours(con, con.Palette.WindowText, con.Palette.AlertBack);
    // One click on Yes or No answers; one outside the box is Escape.
    const int selection = PickList(con, 40 - w / 2 + Length(question), 12, answers, rules.StartOnNo ? 2 : 1, key, 2,
                                   {.Help = &QuestionKeys, .Mouse = {.Window = frame, .ClickChooses = true}});
    PopScreen(con);
    // The numbers follow the order of the rows in answers, so Yes has to stay first; any other
    // result is taken as Escape.
    if (selection == 1) return Answer::Yes;
    if (selection == 2) return Answer::No;
    return rules.EscapeGoesBack ? Answer::Back : Answer::No;
}

bool AskYesNo(Console& con, std::string_view question, QuestionRules rules) {
    // Back becomes false just as No does, so a question that must tell them apart has to call Ask.
    return Ask(con, question, rules) == Answer::Yes;
}

}  // namespace ruvo::tui
