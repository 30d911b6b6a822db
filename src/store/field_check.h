// The one check of what a field may hold, in the words every way in uses: the editor refuses
// with it, --apply says it with the document's line, /C and --export name what it refuses on
// standard error, --check reports it. The rules come from the field's description
// (record_fields.h): its capacity, its role (an address, a password, ...) and its number rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_fields.h"

namespace ruvo::store {

// True when text (code page 437) is empty or one network address: zone:net/node with an
// optional .point and @domain, each number 0 to 65535 (runtime's one reader), and nothing else in
// the field but blanks around it.
bool IsNetworkAddress(std::string_view text);

// A number field's 16 bits as its rule reads them: Pointnet 40000, not -25536.
long NumberOf(std::uint16_t word, const FieldSpec& field);
long NumberOf(const std::uint8_t* unit, const FieldSpec& field);
// The values a number field may hold, in words: "0 to 65535", "0, 2, 3 or 4", "1 to 6".
std::string NumberRange(const FieldSpec& field);
// The 16 bits a number the rule allows is stored as.
std::uint16_t WordFor(long value);

// Why a value may not be stored in the field; empty when it may. A text is code page 437 bytes
// and is quoted in the words as UTF-8, or as shown gives it (the import's notes show a text of its
// input as the locale takes it); a password's text is never shown, its length is.
std::string RefusedNumber(const FieldSpec& field, long value);
std::string RefusedText(const FieldSpec& field, std::string_view text, std::string (*shown)(std::string_view) = nullptr);

// What the check refuses of the value a unit holds, one line per text ("Akas line 2: ..."):
// a length byte above the capacity, a text its role refuses, a number outside its rule. Texts are
// quoted as RefusedText quotes them.
std::vector<std::string> RefusedStored(const std::uint8_t* unit, const FieldSpec& field,
                                       std::string (*shown)(std::string_view) = nullptr);
// The text as it stands: the quoting of the screen, whose page holds code page 437 bytes.
std::string AsCodePage437(std::string_view text);

// Empties every text of the unit its role refuses and gives every number outside its rule the
// rule's first value (0 dimensions, log level 1): what the check accepts of a unit of any bytes,
// for a round trip that must hold.
void ClearRefused(std::uint8_t* unit, const RecordLayout& layout);

// The % letters of a template that its field does not know ("%x %q"), each once, in the order
// they stand; empty when there are none. A width may stand between the % and its letter
// ("%12f"), and "%%" is a percent sign.
std::string UnknownLetters(const FieldSpec& field, std::string_view text);

// The notes on the templates of RUVO.DAT: what the area manager may leave as it stands. Not
// problems of the configuration: templates are stored as typed, and a working system keeps them.
std::vector<std::string> TemplateNotes(const std::uint8_t* settings, std::string_view fileName);

// The field's name, and for a field of several texts its line ("Akas line 2").
std::string LineName(const FieldSpec& field, std::size_t line);

}  // namespace ruvo::store
