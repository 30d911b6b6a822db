#include "tui/form.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace ruvo::tui {

bool ModifiedFlag = false;

namespace {

using runtime::HeapText;

constexpr std::uint8_t LightShade = 0xB0;

// A TypeSpec: its kind letter and the width behind it.
struct Spec {
    char Kind = 0;
    int Width = 0;
};

Spec ParseSpec(std::string_view typeSpec) {
    Spec spec;
    if (typeSpec.empty()) return spec;
    spec.Kind = typeSpec[0];
    std::int32_t width = runtime::TextToLong(typeSpec.substr(1));
    spec.Width = static_cast<int>(std::clamp<std::int32_t>(width, 0, static_cast<std::int32_t>(runtime::MaxTextLength)));
    return spec;
}

int Length(std::string_view s) { return static_cast<int>(s.size()); }

void SetColours(std::uint8_t foreground, std::uint8_t background) {
    SetTextColor(foreground);
    SetTextBackground(background);
}

// A text variable: a length byte and its characters. A length byte above the capacity (a file
// written elsewhere) is read as the capacity.
std::string ReadText(const void* value, int capacity) {
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    int length = std::min<int>(bytes[0], capacity);
    return std::string(reinterpret_cast<const char*>(bytes + 1), static_cast<std::size_t>(length));
}

// Writes the length byte and the characters; the bytes behind the new length stay as they were.
void WriteTextValue(void* value, std::string_view text) {
    auto* bytes = static_cast<std::uint8_t*>(value);
    bytes[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), reinterpret_cast<char*>(bytes + 1));
}

// A 16-bit little-endian number, read and written byte by byte so that any address will do.
std::uint16_t ReadWord(const void* value) {
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void WriteWord(void* value, std::uint16_t word) {
    auto* bytes = static_cast<std::uint8_t*>(value);
    bytes[0] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
}

std::string Masked(std::string_view text, bool masked) {
    return masked ? std::string(text.size(), '*') : std::string(text);
}

// The line editor on a text variable of the given capacity, in a field of width cells at the
// cursor. A number's text may be longer than its field: it is edited in a field of n cells but
// kept whole until a key changes it, so that Enter alone stores the same number.
void EditField(void* text, int capacity, int width, bool masked) {
    const int x0 = WhereX(), y0 = WhereY();
    const int max = width;
    std::string buffer = ReadText(text, capacity);
    SetColours(Palette.EditText, Palette.EditBack);
    int cur = Length(buffer) + 1;
    bool first = true;
    int drawn = 0;  // the cells the field has covered so far: a long number's text reaches past it
    platform::Key k;
    for (;;) {
        if (cur > max) cur = max;
        if (cur < 1) cur = 1;
        GotoXY(x0, y0);
        WriteText(Masked(buffer, masked));
        WriteText(std::string(static_cast<std::size_t>(std::max(0, max - Length(buffer))), static_cast<char>(LightShade)));
        const int covered = std::max(max, Length(buffer));
        if (drawn > covered) {
            // What a longer text left behind the field goes, so that the cells show the buffer.
            SetColours(Palette.ValueText, Palette.WindowBack);
            WriteText(std::string(static_cast<std::size_t>(drawn - covered), ' '));
            SetColours(Palette.EditText, Palette.EditBack);
        }
        drawn = std::max(drawn, covered);
        GotoXY(x0 + cur - 1, y0);
        ShowCursor();
        k = WaitKey();
        HideCursor();
        if (!k.IsCharacter()) {
            switch (k.Name()) {
            case platform::KeyName::Home: cur = 1; break;
            case platform::KeyName::Left: --cur; break;
            case platform::KeyName::Right:
                if (cur <= Length(buffer)) ++cur;
                break;
            case platform::KeyName::End: cur = Length(buffer) + 1; break;
            case platform::KeyName::Del:
                if (cur <= Length(buffer)) buffer.erase(static_cast<std::size_t>(cur - 1), 1);
                break;
            case platform::KeyName::Backspace:
                --cur;
                if (cur > 0) buffer.erase(static_cast<std::size_t>(cur - 1), 1);
                break;
            default: break;
            }
            if (k == platform::key::Enter || k == platform::key::Escape) break;
        } else {
            if (first) {
                buffer.clear();
                cur = 1;
            }
            buffer.insert(static_cast<std::size_t>(cur - 1), 1, static_cast<char>(k.Char()));
            ++cur;
            if (Length(buffer) > max) buffer.resize(static_cast<std::size_t>(max));
        }
        first = false;
    }
    buffer = runtime::TrimRight(runtime::TrimLeft(buffer));
    if (k == platform::key::Enter) {
        WriteTextValue(text, buffer);
        ModifiedFlag = true;
    }
    GotoXY(x0, y0);
    SetColours(Palette.ValueText, Palette.WindowBack);
    WriteText(runtime::PadRight(Masked(ReadText(text, capacity), masked), max));
    GotoXY(x0, y0);
}

}  // namespace

void AddItem(std::string_view caption, void* value, std::string_view typeSpec, std::string_view help,
             ItemList& list) {
    auto item = std::make_unique<MenuItem>();
    runtime::HeapStr(item->Caption, caption);
    item->Value = value;
    runtime::HeapStr(item->TypeSpec, typeSpec);
    runtime::HeapStr(item->Help, help);
    MenuItem* added = item.release();
    if (list.Last)
        list.Last->Next = added;
    else
        list.First = added;
    list.Last = added;
    ++list.Count;
}

void FreeItems(ItemList& list) {
    MenuItem* item = list.First;
    while (item) {
        MenuItem* next = item->Next;
        delete item;
        item = next;
    }
    list = ItemList{};
}

MenuItem* NthItem(const ItemList& list, int n) {
    MenuItem* item = list.First;
    for (int i = 1; item && i < n; ++i) item = item->Next;
    return item;
}

int PickList(int x, int y, const ItemList& list, int selection, const platform::KeySet& exitKeys,
             platform::Key& key, int rows) {
    if (list.Empty()) {
        key = {};
        return 0;
    }
    const std::uint8_t normal = TextAttr();
    const std::uint8_t bar = static_cast<std::uint8_t>(Palette.BarText + 16 * Palette.BarBack);
    // The items by number, so that moving the bar in a long list (a browse list of thousands of
    // records) costs the same on its last line as on its first.
    std::vector<const MenuItem*> items;
    int width = 0;
    for (const MenuItem* item = list.First; item; item = item->Next) {
        items.push_back(item);
        width = std::max(width, Length(HeapText(item->Caption)));
    }
    const int count = static_cast<int>(items.size());
    auto nth = [&](int n) { return items[static_cast<std::size_t>(n - 1)]; };
    if (selection < 1 || selection > count) selection = 1;
    if (rows <= 0 || rows > count) rows = count;
    int current = selection, previous = selection;
    // An initial selection beyond the first screenful lands on the last row.
    int top = std::max(1, current - rows + 1);

    auto drawRow = [&](const MenuItem* item, int i, std::uint8_t attr) {
        GotoXY(x, y + i - top);
        SetTextAttr(attr);
        WriteText(runtime::PadRight(HeapText(item->Caption), width));
    };
    auto drawHelp = [&] {
        SetColours(Palette.HelpText, Palette.DesktopBack);
        GotoXY(1, 25);
        ClearToEndOfLine();
        WriteText(HeapText(nth(current)->Help));
    };
    auto drawWindow = [&] {
        for (int i = top; i < top + rows; ++i) drawRow(nth(i), i, i == current ? bar : normal);
        drawHelp();
    };

    drawWindow();
    // The key that dismissed an error box counts here only as an exit key: it never moves the bar.
    if (platform::Key passed = TakePassedOn(); exitKeys.Contains(passed)) {
        key = passed;
        return 0;
    }
    platform::Key k;
    for (;;) {
        k = WaitKey();
        const bool allFit = count <= rows;
        if (k == platform::key::Up) {
            if (--current < 1) current = allFit ? count : 1;
        } else if (k == platform::key::Down) {
            if (++current > count) current = allFit ? 1 : count;
        }
        const int oldTop = top;
        if (current > top + rows - 1) ++top;
        if (current < top) --top;
        if (k == platform::key::Enter || k == platform::key::Escape || exitKeys.Contains(k)) break;
        if (top != oldTop) {
            drawWindow();
        } else if (current != previous) {
            drawRow(nth(previous), previous, normal);
            drawHelp();
            drawRow(nth(current), current, bar);
        }
        previous = current;
    }
    key = k;
    return k == platform::key::Enter ? current : 0;
}

int RunForm(int x, int y, std::string_view title, const ItemList& list, int selection, bool framed,
            const platform::KeySet& exitKeys, platform::Key& key) {
    if (list.Empty()) {
        key = {};
        return 0;
    }
    int count = 0, captionWidth = 0, valueWidth = 0;
    for (const MenuItem* item = list.First; item; item = item->Next) {
        ++count;
        captionWidth = std::max(captionWidth, Length(HeapText(item->Caption)));
        Spec spec = ParseSpec(HeapText(item->TypeSpec));
        valueWidth = std::max(valueWidth, spec.Kind == 'B' ? std::max(spec.Width, 3) : spec.Width);
    }
    const int innerWidth = std::max(Length(title), captionWidth + 1 + valueWidth);
    const int rows = std::min(count, 18);
    if (x == 0 || y == 0) {
        x = 39 - innerWidth / 2;
        y = 12 - rows / 2;
    }
    if (framed) {
        DimDesktop();
        SetColours(Palette.WindowText, Palette.WindowBack);
        DrawFrame(x, y, x + innerWidth + 3, y + rows + 1, title);
    }
    const int valueColumn = x + captionWidth + 3;
    SetColours(Palette.ValueText, Palette.WindowBack);
    ClearBox(x + 1, y + 1, x + innerWidth + 2, y + rows);
    const MenuItem* item = list.First;
    for (int j = 1; j <= rows; ++j, item = item->Next) {
        GotoXY(valueColumn, y + j);
        ShowValue(item->Value, HeapText(item->TypeSpec));
    }
    do {
        SetTextColor(Palette.WindowText);
        selection = PickList(x + 2, y + 1, list, selection, exitKeys, key, rows);
        if (selection > 0) {
            const MenuItem* chosen = NthItem(list, selection);
            std::string_view typeSpec = HeapText(chosen->TypeSpec);
            GotoXY(valueColumn, y + selection);
            switch (ParseSpec(typeSpec).Kind) {
            case 'X': return selection;
            case 'S':
            case 'P': EditLine(chosen->Value, typeSpec); break;
            case 'B': ToggleFlag(chosen->Value); break;
            case 'N': EditNumber(chosen->Value, typeSpec); break;
            default: break;
            }
            SetColours(Palette.ValueText, Palette.WindowBack);
            GotoXY(valueColumn, y + selection);
            ShowValue(chosen->Value, typeSpec);
        }
    } while (selection != 0);
    return 0;
}

void EditLine(void* text, std::string_view typeSpec) {
    if (!text) return;
    Spec spec = ParseSpec(typeSpec);
    EditField(text, spec.Width, spec.Width, spec.Kind == 'P');
}

void EditNumber(void* number, std::string_view typeSpec) {
    if (!number) return;
    const int width = ParseSpec(typeSpec).Width;
    const int x0 = WhereX(), y0 = WhereY();
    std::string shown = std::to_string(ReadWord(number));
    std::uint8_t text[1 + runtime::MaxTextLength] = {};
    WriteTextValue(text, shown);
    EditField(text, static_cast<int>(runtime::MaxTextLength), width, false);
    std::string edited = ReadText(text, static_cast<int>(runtime::MaxTextLength));
    WriteWord(number, static_cast<std::uint16_t>(static_cast<std::uint32_t>(runtime::TextToLong(edited)) & 0xFFFF));
    // Blanks over the whole field, and over a longer text the editor showed.
    GotoXY(x0, y0);
    std::string value = runtime::LongToText(static_cast<std::int16_t>(ReadWord(number)));
    WriteText(runtime::PadRight(value, std::max({width, Length(shown), Length(edited)})));
    GotoXY(x0, y0);
}

void ToggleFlag(void* flag) {
    if (!flag) return;
    auto* byte = static_cast<std::uint8_t*>(flag);
    *byte = *byte == 0 ? 1 : 0;
    ModifiedFlag = true;
}

void ShowValue(const void* value, std::string_view typeSpec) {
    if (!value) return;
    Spec spec = ParseSpec(typeSpec);
    switch (spec.Kind) {
    case 'B': WriteText(*static_cast<const std::uint8_t*>(value) != 0 ? "Yes" : "No "); break;
    case 'S': WriteText(ReadText(value, spec.Width)); break;
    case 'P': WriteText(Masked(ReadText(value, spec.Width), true)); break;
    case 'N': WriteText(runtime::LongToText(static_cast<std::int16_t>(ReadWord(value)))); break;
    default: break;
    }
}

}  // namespace ruvo::tui
