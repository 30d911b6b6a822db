#include "tui/screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/page.h"
#include "platform/terminal.h"
#include "runtime/strings.h"
#include "tui/console.h"

namespace ruvo::tui {

namespace {

using runtime::Length;

using platform::Page;

std::uint8_t DesktopAttr() { return static_cast<std::uint8_t>(Palette().DesktopText + 16 * Palette().DesktopBack); }

// Sets the cell when it lies on the page.
void PutCell(int column, int row, std::uint8_t c) {
    if (Page::InPage(column, row)) Screen().At(column, row) = {c, TextAttr()};
}

void PutAttr(int column, int row, std::uint8_t attr) {
    if (Page::InPage(column, row)) Screen().At(column, row).Attr = attr;
}

}  // namespace


bool IsColourScreen() {
    platform::Terminal* terminal = platform::CurrentTerminal();
    return terminal == nullptr || terminal->IsColour();
}

void SetPalette() { Palette() = IsColourScreen() ? ColourSet : MonochromeSet; }

void PushScreen() { TheConsole().Saved.push_back(Screen()); }

void PopScreen() {
    std::vector<Page>& saved = TheConsole().Saved;
    if (saved.empty()) return;
    Screen() = saved.back();
    saved.pop_back();
}

std::size_t ScreenDepth() { return TheConsole().Saved.size(); }

void DimDesktop() {
    std::uint8_t desktop = DesktopAttr();
    for (int row = 3; row <= 23; ++row)
        for (int column = 1; column <= platform::PageColumns; ++column) {
            platform::Cell& cell = Screen().At(column, row);
            if (cell.Attr != desktop) cell.Attr = DimAttr;
        }
}

void ClearBox(int x1, int y1, int x2, int y2) {
    for (int row = std::max(y1, 1); row <= std::min(y2, platform::PageRows); ++row)
        for (int column = std::max(x1, 1); column <= std::min(x2, platform::PageColumns); ++column)
            PutCell(column, row, ' ');
}

void BoxShadow(int x1, int y1, int x2, int y2) {
    // Widened before adding, so that no coordinate can overflow.
    const long long top = y1 + 1LL, bottom = y2 + 1LL, left = x1 + 2LL, right = x2 + 2LL;
    for (long long row = std::max(top, 1LL); row <= std::min<long long>(bottom, platform::PageRows); ++row)
        for (long long column = std::max(left, 1LL); column <= std::min<long long>(right, platform::PageColumns); ++column)
            PutAttr(static_cast<int>(column), static_cast<int>(row), DimAttr);
}

void DrawFrame(int x1, int y1, int x2, int y2, std::string_view title) {
    BoxShadow(x1, y1, x2, y2);
    ClearBox(x1, y1, x2, y2);
    // The frame is the bright form of the box's own background.
    SetTextColor(static_cast<std::uint8_t>(((TextAttr() >> 4) & 0x07) + 8));
    for (int column = std::max(x1, 0) + 1; column <= std::min(x2, platform::PageColumns + 1) - 1; ++column) {
        PutCell(column, y1, 0xDF);
        PutCell(column, y2, 0xDC);
    }
    for (int row = std::max(y1, 1); row <= std::min(y2, platform::PageRows); ++row) {
        PutCell(x1, row, 0xDB);
        PutCell(x2, row, 0xDB);
    }
    if (!title.empty()) {
        SetTextColor(Palette().TitleText);
        GotoXY(x2 - Length(title) - 1, y1);
        WriteText(" ");
        WriteText(title);
        WriteText(" ");
    }
}

void DrawDesktop(std::string_view title, std::string_view secondLine) {
    SetColours(Palette().DesktopText, Palette().DesktopBack);
    ClearBox(1, 1, platform::PageColumns, platform::PageRows);
    for (int row = 3; row <= 23; ++row)
        for (int column = 1; column <= platform::PageColumns; ++column) PutCell(column, row, 0xB0);
    GotoXY(39 - Length(title) / 2, 12);
    WriteText(title);
    GotoXY(39 - Length(secondLine) / 2, 14);
    WriteText(secondLine);
    SetColours(Palette().LineText, Palette().DesktopBack);
    for (int column = 1; column <= platform::PageColumns; ++column) {
        PutCell(column, 2, 0xCD);
        PutCell(column, 24, 0xCD);
    }
}

void StatusLine(std::string_view text) {
    SetColours(Palette().StatusText, Palette().DesktopBack);
    GotoXY(1, 1);
    WriteText(runtime::PadLeft(text, platform::PageColumns));
    SetTextColor(Palette().TitleText);
    // Each key name is written again over itself, found by the length of the text from its word on.
    std::string rest = runtime::TrimLeft(text);
    while (!rest.empty()) {
        std::string word = runtime::FirstWord(rest);
        std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            GotoXY(81 - Length(rest), 1);
            WriteText(std::string_view(word).substr(0, equals));
        }
        runtime::DropFirstWord(rest);
    }
}

void MessageBox(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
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
    int top = 12 - n / 2;

    DimDesktop();
    SetColours(Palette().AlertText, Palette().AlertBack);
    DrawFrame(39 - half, top, 43 + half, top + n + 1, "");
    SetColours(Palette().AlertText, Palette().AlertBack);
    for (int i = 1; i <= n; ++i) {
        GotoXY(41 - Length(lines[static_cast<std::size_t>(i - 1)]) / 2, top + i);
        WriteText(lines[static_cast<std::size_t>(i - 1)]);
    }
}

void ErrorBox(std::string_view text) {
    PushScreen();
    MessageBox(std::string(text) + ";Press any key to continue...");
    // A named key goes on to what comes next (Ins on "use INS to create one" inserts); a typed
    // character, Enter and Escape only dismiss the box.
    platform::Key k = WaitKey();
    if (!k.IsCharacter() && k != platform::key::Enter && k != platform::key::Escape &&
        k != platform::key::Backspace)
        PassOn(k);
    PopScreen();
}

bool AskYesNo(std::string_view question) {
    const Rows answers{{"Yes", Line{}, ""}, {"No", Line{}, ""}};
    PushScreen();
    DimDesktop();
    int w = Length(question) + 5;
    SetColours(Palette().AlertText, Palette().AlertBack);
    DrawFrame(37 - w / 2, 11, 39 - w / 2 + w, 14, "");
    SetColours(Palette().AlertText, Palette().AlertBack);
    GotoXY(39 - w / 2, 12);
    WriteText(question);
    int selection = 1;
    platform::Key key;
    do {
        SetColours(Palette().WindowText, Palette().AlertBack);
        selection = PickList(40 - w / 2 + Length(question), 12, answers, selection, {}, key, 2);
    } while (selection == 0);
    PopScreen();
    return selection == 1;
}

}  // namespace ruvo::tui
