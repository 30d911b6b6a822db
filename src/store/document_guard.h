// What toml++ must never be given: the characters outside quotes (and after a backslash in a
// multi-line string) that its tables have no answer for. The document is refused before it reaches
// the parser.
#pragma once

#include <cstddef>
#include <string_view>

namespace ruvo::store {

// Whether toml++ 3.3 has no answer for c where it asks whether c is a blank.
bool ParserHasNoAnswer(char32_t c);

// The first such character of text: true with its line, the character, its UTF-8 bytes, and
// whether it stands in a quoted text (after a backslash) rather than outside quotes.
bool FindUnparsable(std::string_view text, std::size_t& line, char32_t& found, std::string_view& shown, bool& quoted);

}  // namespace ruvo::store
