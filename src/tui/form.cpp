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
// cursor.
void EditField(void* text, int capacity, int width, bool masked) {
    const int x0 = WhereX(), y0 = WhereY();
    LineEditor editor(x0, y0, ReadText(text, capacity), width, masked);
    SetColours(Palette.EditText, Palette.EditBack);
    LineEditor::Outcome outcome = LineEditor::Outcome::Handled;
    while (outcome == LineEditor::Outcome::Handled) {
        editor.Draw(platform::Video());
        GotoXY(editor.CursorColumn(), y0);
        ShowCursor();
        platform::Key k = WaitKey();
        HideCursor();
        outcome = editor.OnEvent(platform::Event::OfKey(k));
    }
    if (outcome == LineEditor::Outcome::Stored) {
        WriteTextValue(text, runtime::TrimRight(runtime::TrimLeft(editor.Text())));
        ModifiedFlag = true;
    }
    GotoXY(x0, y0);
    SetColours(Palette.ValueText, Palette.WindowBack);
    WriteText(runtime::PadRight(Masked(ReadText(text, capacity), masked), width));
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

Picker::Picker(int x, int y, const ItemList& list, int selection, int rows, std::uint8_t normal, std::uint8_t bar)
    : x_(x), y_(y), normal_(normal), bar_(bar) {
    for (const MenuItem* item = list.First; item; item = item->Next) {
        items_.push_back(item);
        width_ = std::max(width_, Length(HeapText(item->Caption)));
    }
    const int count = static_cast<int>(items_.size());
    if (selection < 1 || selection > count) selection = 1;
    rows_ = rows <= 0 || rows > count ? count : rows;
    current_ = drawnBar_ = selection;
    // An initial selection beyond the first screenful lands on the last row.
    top_ = std::max(1, current_ - rows_ + 1);
}

Picker::Outcome Picker::OnEvent(const platform::Event& event, const platform::KeySet& exitKeys) {
    if (event.Type != platform::Event::Kind::Key) return Outcome::Handled;
    const platform::Key k = event.Key;
    const int count = static_cast<int>(items_.size());
    const bool allFit = count <= rows_;
    // Wrapping only when every item is visible.
    if (k == platform::key::Up) {
        if (--current_ < 1) current_ = allFit ? count : 1;
    } else if (k == platform::key::Down) {
        if (++current_ > count) current_ = allFit ? 1 : count;
    }
    const int oldTop = top_;
    if (current_ > top_ + rows_ - 1) ++top_;
    if (current_ < top_) --top_;
    if (k == platform::key::Enter) return Outcome::Chosen;
    if (k == platform::key::Escape || exitKeys.Contains(k)) return Outcome::Closed;
    if (top_ != oldTop)
        damage_ = Damage::Window;
    else if (current_ != drawnBar_ && damage_ == Damage::None)
        damage_ = Damage::Bar;
    return Outcome::Handled;
}

TextEnd Picker::DrawRow(platform::Page& page, int n, std::uint8_t attr) const {
    return PutText(page, x_, y_ + n - top_, runtime::PadRight(HeapText(items_[static_cast<std::size_t>(n - 1)]->Caption), width_),
                   attr);
}

TextEnd Picker::DrawHelp(platform::Page& page) const {
    const std::uint8_t attr = Colours(Palette.HelpText, Palette.DesktopBack);
    for (int column = 1; column <= platform::PageColumns; ++column) page.At(column, 25) = {' ', attr};
    return PutText(page, 1, 25, HeapText(items_[static_cast<std::size_t>(current_ - 1)]->Help), attr);
}

std::optional<Picker::Drawn> Picker::Draw(platform::Page& page) {
    std::optional<Drawn> drawn;
    if (damage_ == Damage::Window) {
        for (int i = top_; i < top_ + rows_; ++i) DrawRow(page, i, i == current_ ? bar_ : normal_);
        drawn = Drawn{DrawHelp(page), Colours(Palette.HelpText, Palette.DesktopBack)};
    } else if (damage_ == Damage::Bar) {
        // Only the two rows the bar leaves and reaches, so that a long list costs the same
        // anywhere.
        DrawRow(page, drawnBar_, normal_);
        DrawHelp(page);
        drawn = Drawn{DrawRow(page, current_, bar_), bar_};
    }
    damage_ = Damage::None;
    drawnBar_ = current_;
    return drawn;
}

LineEditor::LineEditor(int x, int y, std::string text, int width, bool masked)
    : x_(x), y_(y), width_(width), masked_(masked), buffer_(std::move(text)) {
    cur_ = std::clamp(Length(buffer_) + 1, 1, std::max(width_, 1));
}

LineEditor::Outcome LineEditor::OnEvent(const platform::Event& event) {
    if (event.Type != platform::Event::Kind::Key) return Outcome::Handled;
    const platform::Key k = event.Key;
    if (k == platform::key::Enter) return Outcome::Stored;
    if (k == platform::key::Escape) return Outcome::Cancelled;
    if (k.IsCharacter()) {
        if (first_) {
            buffer_.clear();
            cur_ = 1;
        }
        buffer_.insert(static_cast<std::size_t>(cur_ - 1), 1, static_cast<char>(k.Char()));
        ++cur_;
        if (Length(buffer_) > width_) buffer_.resize(static_cast<std::size_t>(width_));
    } else {
        switch (k.Name()) {
        case platform::KeyName::Home: cur_ = 1; break;
        case platform::KeyName::Left: --cur_; break;
        case platform::KeyName::Right:
            if (cur_ <= Length(buffer_)) ++cur_;
            break;
        case platform::KeyName::End: cur_ = Length(buffer_) + 1; break;
        case platform::KeyName::Del:
            if (cur_ <= Length(buffer_)) buffer_.erase(static_cast<std::size_t>(cur_ - 1), 1);
            break;
        case platform::KeyName::Backspace:
            --cur_;
            if (cur_ > 0) buffer_.erase(static_cast<std::size_t>(cur_ - 1), 1);
            break;
        default: break;
        }
    }
    first_ = false;
    // The cursor stays on the field's cells.
    if (cur_ > width_) cur_ = width_;
    if (cur_ < 1) cur_ = 1;
    return Outcome::Handled;
}

void LineEditor::Draw(platform::Page& page) {
    const std::uint8_t edit = Colours(Palette.EditText, Palette.EditBack);
    TextEnd end = PutText(page, x_, y_, Masked(buffer_, masked_), edit);
    end = PutText(page, end.Column, end.Row,
                  std::string(static_cast<std::size_t>(std::max(0, width_ - Length(buffer_))), static_cast<char>(LightShade)),
                  edit);
    const int covered = std::max(width_, Length(buffer_));
    if (drawn_ > covered) {
        // What a longer text left behind the field goes, so that the cells show the buffer.
        PutText(page, end.Column, end.Row, std::string(static_cast<std::size_t>(drawn_ - covered), ' '),
                Colours(Palette.ValueText, Palette.WindowBack));
    }
    drawn_ = std::max(drawn_, covered);
}

int PickList(int x, int y, const ItemList& list, int selection, const platform::KeySet& exitKeys,
             platform::Key& key, int rows) {
    if (list.Empty()) {
        key = {};
        return 0;
    }
    const std::uint8_t bar = static_cast<std::uint8_t>(Palette.BarText + 16 * Palette.BarBack);
    Picker picker(x, y, list, selection, rows, TextAttr(), bar);
    // The console's cursor and colours end where the last text drawn ended, as if written there.
    auto draw = [&] {
        if (auto drawn = picker.Draw(platform::Video())) {
            GotoXY(drawn->End.Column, drawn->End.Row);
            SetTextAttr(drawn->Attr);
        }
    };
    draw();
    // The key that dismissed an error box counts here only as an exit key: it never moves the bar.
    if (platform::Key passed = TakePassedOn(); exitKeys.Contains(passed)) {
        key = passed;
        return 0;
    }
    for (;;) {
        key = WaitKey();
        switch (picker.OnEvent(platform::Event::OfKey(key), exitKeys)) {
        case Picker::Outcome::Chosen: return picker.Selection();
        case Picker::Outcome::Closed: return 0;
        case Picker::Outcome::Handled: break;
        }
        draw();
    }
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
