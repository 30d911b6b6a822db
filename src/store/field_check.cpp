/*
 * Decides whether a value may stand in a configuration field and words the reason when it may not.
 * An empty string or list means nothing is refused, so callers test for emptiness instead of a
 * flag. Stored units are first read through the field's description, then go through the same
 * number and text rules as a single value, so both give the same words. Clearing a unit asks those
 * rules again and replaces what they refuse. Template letters are looked at apart from this and
 * only yield notes. Nothing is kept between calls.
 */
#include "store/field_check.h"

#include "runtime/codepage.h"
#include "runtime/nodelist.h"
#include "runtime/strings.h"

namespace ruvo::store {

namespace {

std::string Quoted(std::string_view cp437) { return "\"" + runtime::Cp437ToUtf8(cp437) + "\""; }

// The word is a whole address: a zone, a net and a node, before any point and domain.
bool GivesZoneNetNode(std::string_view word) {
    // The domain goes first, so a ':' or '/' behind the '@' cannot count: "2:5020/1042.3@net" is
    // looked at as "2:5020/1042.3", with the colon at 1 and the slash at 6.
    word = word.substr(0, word.find('@'));
    const std::size_t colon = word.find(':'), slash = word.find('/');
    return colon != std::string_view::npos && slash != std::string_view::npos && colon < slash;
}

}  // namespace

bool IsNetworkAddress(std::string_view text) {
    if (text.empty()) return true;
    std::string rest(text);
    // The first word is taken off and the rest asked for another, so "2:5020/1 2:5020/2" is
    // refused. A text of blanks alone gives no word and is refused too, though an empty one is
    // accepted.
    const std::string word = runtime::FirstWord(rest);
    runtime::DropFirstWord(rest);
    runtime::NodeAddress address;
    return !word.empty() && runtime::FirstWord(rest).empty() && GivesZoneNetNode(word) &&
           runtime::ParseAddress(word, address);
}

long NumberOf(std::uint16_t word, const FieldSpec& field) {
    if (field.Numbers == NumberRule::Unsigned) return word;
    // Dimensions and log levels are read signed as well: a stored 65535 arrives at RefusedNumber
    // as -1 and is refused.
    return static_cast<std::int16_t>(word);
}

long NumberOf(const std::uint8_t* unit, const FieldSpec& field) { return NumberOf(WordOf(unit, field), field); }

std::string NumberRange(const FieldSpec& field) {
    switch (field.Numbers) {
    case NumberRule::Signed: return "-32768 to 32767";
    case NumberRule::Unsigned: return "0 to 65535";
    case NumberRule::Dimensions: return "0, 2, 3 or 4";
    case NumberRule::LogLevel: return "1 to 6";
    }
    return {};
}

// Keeps the low 16 bits, so -1 becomes 65535, but 65536 would become 0: the range has to be
// checked before.
std::uint16_t WordFor(long value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

std::string RefusedNumber(const FieldSpec& field, long value) {
    bool fits = false;
    switch (field.Numbers) {
    case NumberRule::Signed: fits = value >= -32768 && value <= 32767; break;
    case NumberRule::Unsigned: fits = value >= 0 && value <= 65535; break;
    case NumberRule::Dimensions: fits = value == 0 || (value >= 2 && value <= 4); break;
    case NumberRule::LogLevel: fits = value >= 1 && value <= 6; break;
    }
    if (fits) return {};
    // A rule with gaps needs other words: "1 is not 0, 2, 3 or 4", but "7 is outside 1 to 6".
    const bool set = field.Numbers == NumberRule::Dimensions;
    return std::to_string(value) + (set ? " is not " : " is outside ") + NumberRange(field);
}

std::string RefusedText(const FieldSpec& field, std::string_view text, std::string (*shown)(std::string_view)) {
    // A lambda, so the text is converted only when a refusal quotes it.
    const auto quoted = [&] { return shown ? "\"" + shown(text) + "\"" : Quoted(text); };
    if (text.size() > field.Capacity)
        return (field.Role == FieldRole::Password ? std::string("the password") : quoted()) + " is " +
               std::to_string(text.size()) + " characters, longer than the " + std::to_string(field.Capacity) +
               " of the field";
    if (HoldsAddresses(field.Role) && !IsNetworkAddress(text))
        return quoted() + " is not a network address (zone:net/node, each 0 to 65535)";
    return {};
}

std::string LineName(const FieldSpec& field, std::size_t line) {
    std::string name(field.Name);
    if (field.Kind == FieldKind::Lines) name += " line " + std::to_string(line + 1);
    return name;
}

std::string AsCodePage437(std::string_view text) { return std::string(text); }

std::vector<std::string> RefusedStored(const std::uint8_t* unit, const FieldSpec& field,
                                       std::string (*shown)(std::string_view)) {
    std::vector<std::string> lines;
    switch (field.Kind) {
    case FieldKind::Text:
    case FieldKind::Lines:
        for (std::size_t line = 0; line < field.Count; ++line) {
            // The raw length byte is tested before the text is read; the continue keeps it to one
            // message per text.
            const std::uint8_t length = LengthByteOf(unit, field, line);
            if (length > field.Capacity) {
                lines.push_back(LineName(field, line) + ": length byte " + std::to_string(length) +
                                " is above the field's " + std::to_string(field.Capacity) + " characters");
                continue;
            }
            const std::string why = RefusedText(field, TextOf(unit, field, line), shown);
            if (!why.empty()) lines.push_back(LineName(field, line) + ": " + why);
        }
        break;
    case FieldKind::Number:
        if (const std::string why = RefusedNumber(field, NumberOf(unit, field)); !why.empty())
            lines.push_back(std::string(field.Name) + ": " + why);
        break;
    // Yes/no and flag fields have no rule here: any word passes.
    default: break;
    }
    return lines;
}

std::string UnknownLetters(const FieldSpec& field, std::string_view text) {
    std::string unknown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t at = i + 1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;  // a width
        // A '%' at the end, or with only a width behind it, has no letter to judge and is not
        // reported.
        if (at >= text.size()) break;
        const char letter = text[at];
        // Goes on behind the letter: in "%12f" i moves from 0 to 3. In "%%x" the second '%' is
        // used up, so x is plain text.
        i = at;
        if (letter == '%' || field.Letters.find(letter) != std::string_view::npos) continue;
        const std::string shown = std::string("%") + letter;
        if (unknown.find(shown) == std::string::npos) unknown += (unknown.empty() ? "" : " ") + shown;
    }
    return unknown;
}

std::vector<std::string> TemplateNotes(const std::uint8_t* settings, std::string_view fileName) {
    std::vector<std::string> notes;
    for (const FieldSpec& field : SettingsLayout.Fields) {
        if (field.Role != FieldRole::Template) continue;
        const std::string unknown = UnknownLetters(field, TextOf(settings, field));
        if (unknown.empty()) continue;
        std::string known;
        for (char c : field.Letters) known += (known.empty() ? "%" : " %") + std::string(1, c);
        notes.push_back(std::string(fileName) + ": " + std::string(field.Name) + ": " + runtime::Cp437ToUtf8(unknown) +
                        " is not one of its letters (" + known + "); the area manager may leave it as it stands");
    }
    return notes;
}

void ClearRefused(std::uint8_t* unit, const RecordLayout& layout) {
    for (const FieldSpec& field : layout.Fields) {
        // 0 fits each rule but the log level's, whose lowest value is 1.
        if (field.Kind == FieldKind::Number && !RefusedNumber(field, NumberOf(unit, field)).empty())
            SetWord(unit, field, field.Numbers == NumberRule::LogLevel ? 1 : 0);
        if (field.Kind != FieldKind::Text && field.Kind != FieldKind::Lines) continue;
        // An empty text passes both the length and the address test, so emptying is enough
        // whatever the role.
        for (std::size_t line = 0; line < field.Count; ++line)
            if (!RefusedText(field, TextOf(unit, field, line)).empty()) SetText(unit, field, line, "");
    }
}

}  // namespace ruvo::store
