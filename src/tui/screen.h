// Screen, palette and dialogs: the desktop, framed boxes with shadows, the status and help lines,
// message, error and yes/no boxes, and the stack of saved screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/form.h"

namespace ruvo::tui {

struct PaletteRoles {
    std::uint8_t WindowText, WindowBack, DesktopText, DesktopBack, TitleText, BarText, BarBack,
        LineText, EditText, EditBack, ValueText, HelpText, StatusText, AlertText, AlertBack;
};
extern PaletteRoles Palette;

constexpr std::uint8_t DimAttr = 0x08;

bool IsColourScreen();
void SetPalette();

void PushScreen();
void PopScreen();
std::size_t ScreenDepth();

void DimDesktop();
void ClearBox(int x1, int y1, int x2, int y2);
void BoxShadow(int x1, int y1, int x2, int y2);
void DrawFrame(int x1, int y1, int x2, int y2, std::string_view title);
void DrawDesktop(std::string_view title, std::string_view secondLine);
void StatusLine(std::string_view text);
void MessageBox(std::string_view text);
void ErrorBox(std::string_view text);
bool AskYesNo(std::string_view question);

extern ItemList YesNoList;
void BuildYesNoList();

}  // namespace ruvo::tui
