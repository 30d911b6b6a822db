#include "tui/form.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "runtime/strings.h"
#include "tui/console.h"
#include "tui/keys_help.h"
#include "tui/screen.h"

namespace ruvo::tui {

namespace {

using runtime::Length;

constexpr std::uint8_t LightShade = 0xB0;

std::string Masked(std::string_view text, bool masked) {
    return masked ? std::string(text.size(), '*') : std::string(text);
}

// A whole number from -32768 to 65535, what a 16-bit field holds read signed or unsigned:
// decimal, or hexadecimal after "$", with a sign before either; nothing for any other text.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    if (i >= text.size()) return std::nullopt;
    std::int32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 65535) return std::nullopt;  // before it can grow further
    }
    if (negative) value = -value;
    if (value < -32768) return std::nullopt;
    return value;
}

constexpr std::string_view NumberRefused = "Please enter a number from -32768 to 65535";

// The line editor over text at the cursor, in a field of width cells, until Enter or Escape; F1
// shows help. Enter gives the text trimmed, once accept takes it (when it does not, it says why
// itself and the editing goes on with the text typed); Escape gives nothing. The cursor ends
// where the field starts.
std::optional<std::string> EditText(Console& con, std::string text, int width, bool masked, const KeysHelp& help,
                                    const std::function<bool(const std::string&)>& accept = {}) {
    const int x0 = CursorColumn(con), y0 = CursorRow(con);
    LineEditor editor(x0, y0, std::move(text), width, masked, Colours(con.Palette.EditText, con.Palette.EditBack),
                      Colours(con.Palette.ValueText, con.Palette.WindowBack));
    SetColours(con, con.Palette.EditText, con.Palette.EditBack);
    std::optional<std::string> result;
    for (bool editing = true; editing;) {
        editor.Draw(con.Page);
        MoveCursor(con, editor.CursorColumn(), y0);
        ShowCursor(con);
        const platform::Key k = WaitKey(con);
        HideCursor(con);
        if (k == platform::key::F1) {
            ShowKeys(con, help);
            continue;
        }
        switch (editor.OnEvent(platform::Event::OfKey(k))) {
        case LineEditor::Outcome::Handled: break;
        case LineEditor::Outcome::Cancelled: editing = false; break;
        case LineEditor::Outcome::Stored:
            std::string typed = runtime::TrimRight(runtime::TrimLeft(editor.Text()));
            if (!accept || accept(typed)) {
                result = std::move(typed);
                editing = false;
            } else {
                TakePassedOn(con);  // the key that closed the box that said why edits nothing
            }
            break;
        }
    }
    MoveCursor(con, x0, y0);
    return result;
}

// A text variable of the given capacity edited in a field as wide; refuse says why a typed text
// may not be stored. True when Enter stored it.
bool EditField(Console& con, const runtime::TextBytes& text, bool masked,
               const std::function<std::string(const std::string&)>& refuse = {}) {
    const int capacity = static_cast<int>(text.Capacity);
    const int x0 = CursorColumn(con), y0 = CursorRow(con);
    const auto accept = [&](const std::string& typed) {
        const std::string why = refuse ? refuse(typed) : std::string();
        if (!why.empty()) ErrorBox(con, why);
        return why.empty();
    };
    const std::optional<std::string> typed = EditText(con, text.Get(), capacity, masked, LineEditorKeys, accept);
    if (typed) text.Set(*typed);
    SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
    WriteText(con, runtime::PadRight(Masked(text.View(), masked), capacity));
    MoveCursor(con, x0, y0);
    return typed.has_value();
}

}  // namespace

std::string NumberText(const NumberField& field) {
    const std::uint16_t word = field.Word.Get();
    return field.Unsigned ? std::to_string(word) : runtime::LongToText(static_cast<std::int16_t>(word));
}

int ValueWidth(const Binding& value) {
    if (const auto* text = std::get_if<TextField>(&value)) return static_cast<int>(text->Text.Capacity);
    if (const auto* number = std::get_if<NumberField>(&value)) return number->Width;
    if (std::holds_alternative<YesNoField>(value)) return 3;
    return 0;
}

Picker::Picker(int x, int y, const Rows& list, int selection, int rows, Attrs attrs, bool search, bool letters)
    : x_(x), y_(y), list_(&list), attrs_(attrs), searchable_(search), letters_(letters && !search) {
    for (const Row& row : list) width_ = std::max(width_, Length(row.Caption));
    const int count = static_cast<int>(list.size());
    if (selection < 1 || selection > count) selection = 1;
    rows_ = rows <= 0 || rows > count ? count : rows;
    current_ = drawnBar_ = selection;
    // An initial selection beyond the first screenful lands on the last row.
    top_ = std::max(1, current_ - rows_ + 1);
}

// The bar on row n, the window scrolled as little as keeps it in view.
void Picker::MoveTo(int n) {
    current_ = n;
    if (current_ > top_ + rows_ - 1) top_ = current_ - rows_ + 1;
    if (current_ < top_) top_ = current_;
}

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Holds(std::string_view caption, std::string_view text) {
    return std::search(caption.begin(), caption.end(), text.begin(), text.end(),
                       [](char a, char b) { return Folded(a) == Folded(b); }) != caption.end();
}

// The first character of a caption that a typed letter goes by: blanks and the tree's branch
// characters (code page 437 box drawing) before it do not count.
char Initial(std::string_view caption) {
    for (const char c : caption) {
        const auto b = static_cast<unsigned char>(c);
        if (c != ' ' && (b < 0xB3 || b > 0xDA)) return Folded(c);
    }
    return '\0';
}

}  // namespace

void Picker::JumpTo(char letter) {
    const int count = static_cast<int>(list_->size());
    for (int i = 1; i <= count; ++i) {
        const int n = (current_ - 1 + i) % count + 1;
        if (Initial(Nth(n).Caption) == Folded(letter)) {
            MoveTo(n);
            return;
        }
    }
}

void Picker::Find() { FindFrom(0); }

void Picker::FindNext() { FindFrom(1); }

// The first line holding the search text from the bar's row plus skip on, round from the top.
void Picker::FindFrom(int skip) {
    const int count = static_cast<int>(list_->size());
    found_ = true;
    if (search_.empty()) return;
    for (int i = skip; i < count + skip; ++i) {
        const int n = (current_ - 1 + i) % count + 1;
        if (Holds(Nth(n).Caption, search_)) {
            MoveTo(n);
            return;
        }
    }
    found_ = false;
}

Picker::Outcome Picker::OnEvent(const platform::Event& event, const platform::KeySet& exitKeys) {
    if (event.Type == platform::Event::Kind::Mouse) return OnMouse(event.Mouse);
    if (event.Type != platform::Event::Kind::Key) return Outcome::Handled;
    clicked_ = 0;
    const platform::Key k = event.Key;
    const int count = static_cast<int>(list_->size());
    const bool allFit = count <= rows_;
    const int oldTop = top_;
    const std::size_t oldSearch = search_.size();  // a key adds, takes or clears, never more
    const bool wasFound = found_;
    if (k == platform::key::Enter) return Outcome::Chosen;
    if (k == platform::key::Up) {
        MoveTo(current_ > 1 ? current_ - 1 : allFit ? count : 1);  // wrapping only when all show
    } else if (k == platform::key::Down) {
        MoveTo(current_ < count ? current_ + 1 : allFit ? 1 : count);
    } else if (k == platform::key::Escape && !search_.empty()) {
        search_.clear();
        found_ = true;
    } else if (k == platform::key::Escape || exitKeys.Contains(k)) {
        return Outcome::Closed;
    } else if (k == platform::Typed(' ') && std::holds_alternative<YesNoField>(Nth(current_).Value)) {
        return Outcome::Chosen;  // a switch is switched by Space as by Enter
    } else if (!allFit && k == platform::key::Home) {
        MoveTo(1);
    } else if (!allFit && k == platform::key::End) {
        MoveTo(count);
    } else if (!allFit && k == platform::key::PgUp) {
        top_ = std::max(1, top_ - rows_);
        MoveTo(std::max(1, current_ - rows_));
    } else if (!allFit && k == platform::key::PgDn) {
        top_ = std::min(count - rows_ + 1, top_ + rows_);
        MoveTo(std::min(count, current_ + rows_));
    } else if (letters_ && k.IsCharacter() && k != platform::Typed(' ')) {
        JumpTo(static_cast<char>(k.Char()));
    } else if (searchable_ && k == platform::key::F3 && !search_.empty()) {
        FindNext();
    } else if (searchable_ && k.IsCharacter()) {
        search_ += static_cast<char>(k.Char());
        Find();
    } else if (searchable_ && k == platform::key::Backspace && !search_.empty()) {
        search_.pop_back();
        Find();
    }
    NoteMove(oldTop);
    if (search_.size() != oldSearch || found_ != wasFound) help_ = true;
    return Outcome::Handled;
}

Picker::Outcome Picker::OnMouse(const platform::Mouse& mouse) {
    using platform::MouseButton;
    if (mouse.Button == MouseButton::WheelUp || mouse.Button == MouseButton::WheelDown) {
        clicked_ = 0;
        MoveBar(current_ + (mouse.Button == MouseButton::WheelUp ? -1 : 1));
        return Outcome::Handled;
    }
    if (mouse.Button != MouseButton::Left) return Outcome::Handled;
    const int n = RowAt(mouse.Column, mouse.Row);
    if (n == 0) {
        clicked_ = 0;
        const Box window = mouse_.Window.Left > 0 ? mouse_.Window : Box{x_, y_, x_ + width_ - 1, y_ + rows_ - 1};
        return mouse_.OutsideCloses && !window.Contains(mouse.Column, mouse.Row) ? Outcome::Closed : Outcome::Handled;
    }
    const bool again = n == clicked_;
    MoveBar(n);
    clicked_ = n;
    return again || mouse_.ClickChooses ? Outcome::Chosen : Outcome::Handled;
}

// The row shown at a cell, or 0.
int Picker::RowAt(int column, int row) const {
    const int left = mouse_.RowLeft > 0 ? mouse_.RowLeft : x_;
    const int right = mouse_.RowLeft > 0 ? mouse_.RowRight : x_ + width_ - 1;
    if (column < left || column > right || row < y_ || row > y_ + rows_ - 1) return 0;
    const int n = top_ + row - y_;
    return n <= static_cast<int>(list_->size()) ? n : 0;
}

// The bar onto row n, kept within the list, and what that has to draw.
void Picker::MoveBar(int n) {
    const int oldTop = top_;
    MoveTo(std::clamp(n, 1, static_cast<int>(list_->size())));
    NoteMove(oldTop);
}

// What a move of the bar, or of the window from oldTop, has to draw: the whole window when it
// scrolled, else the rows the bar left and reached.
void Picker::NoteMove(int oldTop) {
    if (top_ != oldTop)
        window_ = true;
    else if (current_ != drawnBar_)
        bar_ = true;
}

TextEnd Picker::DrawRow(platform::Page& page, int n, std::uint8_t attr) const {
    return PutText(page, x_, y_ + n - top_, runtime::PadRight(Nth(n).Caption, width_), attr);
}

TextEnd Picker::DrawHelp(platform::Page& page) const {
    const std::uint8_t attr = attrs_.Help;
    for (int column = 1; column <= platform::PageColumns; ++column) page.At(column, 25) = {' ', attr};
    if (search_.empty()) {
        const Row& row = Nth(current_);
        return PutText(page, 1, 25, row.LiveHelp ? row.LiveHelp() : row.Help, attr);
    }
    // Cut to the row, so that a long search text never wraps off the page.
    std::string line = "Search: " + search_ + (found_ ? "" : "  (no line holds it)");
    if (Length(line) > platform::PageColumns) line.erase(0, line.size() - platform::PageColumns);
    return PutText(page, 1, 25, line, attr);
}

std::optional<Picker::Drawn> Picker::Draw(platform::Page& page) {
    std::optional<Drawn> drawn;
    if (window_) {
        for (int i = top_; i < top_ + rows_; ++i) DrawRow(page, i, i == current_ ? attrs_.Bar : attrs_.Normal);
        drawn = Drawn{DrawHelp(page), attrs_.Help};
    } else if (bar_) {
        // Only the two rows the bar leaves and reaches, so that a long list costs the same
        // anywhere.
        DrawRow(page, drawnBar_, attrs_.Normal);
        DrawHelp(page);
        drawn = Drawn{DrawRow(page, current_, attrs_.Bar), attrs_.Bar};
    } else if (help_) {
        drawn = Drawn{DrawHelp(page), attrs_.Help};
    }
    window_ = bar_ = help_ = false;
    drawnBar_ = current_;
    return drawn;
}

LineEditor::LineEditor(int x, int y, std::string text, int width, bool masked, std::uint8_t edit,
                       std::uint8_t value)
    : x_(x), y_(y), width_(width), masked_(masked), edit_(edit), value_(value), buffer_(std::move(text)) {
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
    TextEnd end = PutText(page, x_, y_, Masked(buffer_, masked_), edit_);
    end = PutText(page, end.Column, end.Row,
                  std::string(static_cast<std::size_t>(std::max(0, width_ - Length(buffer_))), static_cast<char>(LightShade)),
                  edit_);
    const int covered = std::max(width_, Length(buffer_));
    if (drawn_ > covered) {
        // What a longer text left behind the field goes, so that the cells show the buffer.
        PutText(page, end.Column, end.Row, std::string(static_cast<std::size_t>(drawn_ - covered), ' '), value_);
    }
    drawn_ = std::max(drawn_, covered);
}

int PickList(Console& con, int x, int y, const Rows& list, int selection, platform::Key& key, int rows,
             const ListOptions& options) {
    const platform::KeySet& exitKeys = options.ExitKeys;
    if (list.empty()) {
        key = {};
        return 0;
    }
    const std::uint8_t bar = static_cast<std::uint8_t>(con.Palette.BarText + 16 * con.Palette.BarBack);
    Picker picker(x, y, list, selection, rows, {CurrentColours(con), bar, Colours(con.Palette.HelpText, con.Palette.DesktopBack)},
                  options.Search, options.Letters);
    picker.SetMouse(options.Mouse);
    // The console's cursor and colours end where the last text drawn ended, as if written there.
    auto draw = [&] {
        if (auto drawn = picker.Draw(con.Page)) {
            MoveCursor(con, drawn->End.Column, drawn->End.Row);
            SetCurrentColours(con, drawn->Attr);
        }
    };
    draw();
    int moved = picker.Selection();
    if (options.Moved) options.Moved(moved);
    // The key that dismissed an error box counts here only as an exit key: it never moves the bar.
    if (platform::Key passed = TakePassedOn(con); exitKeys.Contains(passed)) {
        key = passed;
        return 0;
    }
    const bool noted = !con.HelpNote.empty();
    if (noted) {
        const std::uint8_t help = Colours(con.Palette.HelpText, con.Palette.DesktopBack);
        PutText(con.Page, 1, 25, runtime::PadRight(con.HelpNote.substr(0, platform::PageColumns), platform::PageColumns), help);
        con.HelpNote.clear();
    }
    for (bool first = true;; first = false) {
        const platform::Event event = WaitEvent(con);
        key = event.Key;  // Key{} for the mouse
        if (first && noted) picker.DamageHelp();
        if (key == platform::key::F1 && !exitKeys.Contains(key)) {
            ShowKeys(con, options.Help ? *options.Help : ListKeys);
            draw();  // a note on the help line ends with F1 as with any key
            continue;
        }
        switch (picker.OnEvent(event, exitKeys)) {
        case Picker::Outcome::Chosen:
            key = platform::key::Enter;  // Space on a switch, or a click
            return picker.Selection();
        case Picker::Outcome::Closed:
            if (event.Type == platform::Event::Kind::Mouse) key = platform::key::Escape;  // a click outside
            return 0;
        case Picker::Outcome::Handled: break;
        }
        draw();
        if (options.Moved && picker.Selection() != moved) options.Moved(moved = picker.Selection());
    }
}

namespace {

// Edits the chosen row's value in place at the cursor. True when a value was stored.
bool EditValue(Console& con, const Binding& value) {
    return std::visit(
        [&con](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, TextField>) {
                return EditLine(con, v);
            } else if constexpr (std::is_same_v<T, NumberField>) {
                return EditNumber(con, v);
            } else if constexpr (std::is_same_v<T, YesNoField>) {
                return ToggleFlag(v);
            } else {
                return false;
            }
        },
        value);
}

}  // namespace

namespace {

// Where a form's window, its captions and its values go: the frame from (X, Y) to (Right,
// Bottom), the heading (if any) on the row under its top edge, then Shown rows from Top.
struct FormPlace {
    int X, Y, InnerWidth, Shown, ValueColumn, ValueEnd;
    int Top = 0, Right = 0, Bottom = 0;
    int CaptionWidth = 0, ValueWidth = 0;
};

FormPlace PlaceForm(int x, int y, std::string_view title, const Rows& rows, std::string_view heading) {
    FormPlace at{};
    for (const Row& row : rows) {
        at.CaptionWidth = std::max(at.CaptionWidth, Length(row.Caption));
        at.ValueWidth = std::max(at.ValueWidth, ValueWidth(row.Value));
    }
    at.InnerWidth = std::max({Length(title), at.CaptionWidth + 1 + at.ValueWidth, Length(heading)});
    // A heading takes one of the 18 rows a window shows, so that the frame and its shadow stay
    // above the bottom rule.
    const int headingRows = heading.empty() ? 0 : 1;
    at.Shown = std::min(static_cast<int>(rows.size()), 18 - headingRows);
    if (x == 0 || y == 0) {
        x = 39 - at.InnerWidth / 2;
        y = 12 - (at.Shown + headingRows) / 2;
    }
    at.X = x;
    at.Y = y;
    at.Top = y + 1 + headingRows;
    at.Right = x + at.InnerWidth + 3;
    at.Bottom = at.Top + at.Shown;
    at.ValueColumn = x + at.CaptionWidth + 3;
    // A value is shown over every cell its row holds, up to the blank column inside the frame,
    // so that no digit of a longer value stays behind a shorter one.
    at.ValueEnd = x + at.InnerWidth + 1;
    return at;
}

// The window (framed, what is under it dimmed, when framed), its heading and every value shown
// in it.
void DrawForm(Console& con, const FormPlace& at, std::string_view title, const Rows& rows, bool framed,
              std::string_view heading) {
    if (framed) {
        DimDesktop(con);
        SetColours(con, con.Palette.WindowText, con.Palette.WindowBack);
        DrawFrame(con, at.X, at.Y, at.Right, at.Bottom, title);
    }
    SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
    ClearBox(con, at.X + 1, at.Y + 1, at.X + at.InnerWidth + 2, at.Bottom - 1);
    if (!heading.empty()) {
        SetColours(con, con.Palette.TitleText, con.Palette.WindowBack);
        MoveCursor(con, at.X + 2, at.Y + 1);
        WriteText(con, heading);
        SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
    }
    for (int j = 1; j <= at.Shown; ++j) {
        MoveCursor(con, at.ValueColumn, at.Top + j - 1);
        ShowValue(con, rows[static_cast<std::size_t>(j - 1)].Value);
    }
}

// The value of row number row edited in place, and shown again as it is now. True when changed.
bool EditInPlace(Console& con, const FormPlace& at, const Row& chosen, int row) {
    const auto blankValue = [&] {
        SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
        ClearBox(con, at.ValueColumn, at.Top + row - 1, at.ValueEnd, at.Top + row - 1);
        MoveCursor(con, at.ValueColumn, at.Top + row - 1);
    };
    if (ValueWidth(chosen.Value) > 0) blankValue();
    MoveCursor(con, at.ValueColumn, at.Top + row - 1);
    const bool changed = EditValue(con, chosen.Value);
    if (ValueWidth(chosen.Value) > 0) blankValue();
    SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
    MoveCursor(con, at.ValueColumn, at.Top + row - 1);
    ShowValue(con, chosen.Value);
    return changed;
}

}  // namespace

FormResult RunForm(Console& con, int x, int y, std::string_view title, const Rows& rows, int selection, bool framed,
                   const FormOptions& options) {
    FormResult result;
    if (rows.empty()) return result;
    const FormPlace at = PlaceForm(x, y, title, rows, options.Heading);
    // A window of values is a form; one of entries only is a menu.
    ListOptions list = options.List;
    if (!list.Help) list.Help = at.ValueWidth > 0 ? &FormKeys : &MenuKeys;
    list.Letters = true;  // a list that searches keeps typing for its search (Picker)
    // The whole line of a row inside the frame takes a click on it, its value included.
    list.Mouse.Window = Box{at.X, at.Y, at.Right, at.Bottom};
    list.Mouse.RowLeft = at.X + 1;
    list.Mouse.RowRight = at.X + at.InnerWidth + 2;
    if (options.Counter) {
        list.Moved = [&con, &at, &options, moved = std::move(list.Moved)](int n) {
            if (moved) moved(n);
            // Where the list left the cursor and the colours stays so.
            const int column = CursorColumn(con), row = CursorRow(con);
            const std::uint8_t attr = CurrentColours(con);
            SetColours(con, con.Palette.WindowText, con.Palette.WindowBack);
            FrameEdgeNote(con, at.X, at.Right, at.Bottom, options.Counter(n));
            MoveCursor(con, column, row);
            SetCurrentColours(con, attr);
        };
    }
    for (;;) {
        DrawForm(con, at, title, rows, framed, options.Heading);
        framed = false;  // an action's window closes onto this one, frame and all
        for (;;) {
            SetTextColor(con, con.Palette.WindowText);
            selection = PickList(con, at.X + 2, at.Top, rows, selection, result.Key, at.Shown, list);
            if (selection == 0) return result;
            const Row& chosen = rows[static_cast<std::size_t>(selection - 1)];
            if (std::holds_alternative<Line>(chosen.Value)) {
                result.Chosen = selection;
                return result;
            }
            if (options.Refuse) {
                options.Refuse();
                continue;
            }
            if (const auto* action = std::get_if<Action>(&chosen.Value)) {
                if (action->Run && action->Run()) result.Changed = true;
                ShowTopMark(con);  // over the top line the entry's screen put back
                break;  // shown again, on the same row
            }
            if (EditInPlace(con, at, chosen, selection)) {
                result.Changed = true;
                ShowTopMark(con);
            }
        }
    }
}

Box CentredFrame(std::string_view title, const Rows& rows) {
    const FormPlace at = PlaceForm(0, 0, title, rows, {});
    return Box{at.X, at.Y, at.Right, at.Bottom};
}

bool EditLine(Console& con, const TextField& field) {
    if (!field.Text) return false;
    return EditField(con, field.Text, field.Password, field.Refuse);
}

bool EditNumber(Console& con, const NumberField& field) {
    if (!field.Word) return false;
    const int x0 = CursorColumn(con), y0 = CursorRow(con);
    // Editing starts from the number as the field reads it, which may be wider than the field: it is shown whole
    // until a key changes it, so that Enter alone stores the same number.
    const std::string shown = NumberText(field);
    std::optional<std::int32_t> value;
    const bool stored = EditText(con, shown, field.Width, false, NumberEditorKeys, [&](const std::string& typed) {
                            value = WholeNumber(typed);
                            const bool ok = value && (!field.Accepts || field.Accepts(*value));
                            if (!ok) ErrorBox(con, field.Refused.empty() ? NumberRefused : std::string_view(field.Refused));
                            return ok;
                        }).has_value();
    if (stored) field.Word.Set(static_cast<std::uint16_t>(*value & 0xFFFF));
    // The value as the form shows it, over the whole field and over the longer text shown.
    SetColours(con, con.Palette.ValueText, con.Palette.WindowBack);
    const std::string now = NumberText(field);
    WriteText(con, runtime::PadRight(now, std::max(field.Width, Length(shown))));
    MoveCursor(con, x0, y0);
    return stored;
}

bool ToggleFlag(const YesNoField& field) {
    if (!field.Flag) return false;
    field.Flag.Set(!field.Flag.Get());
    return true;
}

void ShowValue(Console& con, const Binding& value) {
    if (const auto* flag = std::get_if<YesNoField>(&value)) {
        if (flag->Flag) WriteText(con, flag->Flag.Get() ? "Yes" : "No ");
    } else if (const auto* text = std::get_if<TextField>(&value)) {
        if (text->Text) WriteText(con, Masked(text->Text.View(), text->Password));
    } else if (const auto* number = std::get_if<NumberField>(&value)) {
        if (number->Word) WriteText(con, NumberText(*number));
    }
}

}  // namespace ruvo::tui
