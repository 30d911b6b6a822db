// What the parts of the configuration document share (store/config_document.cpp the reader,
// document_text.cpp, document_writer.cpp, document_merge.cpp, config_files.cpp): not for use
// outside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruvo::store::document {

// The bytes of a text as the record helpers take them.
inline const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
inline std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Appends a text of code page 437 bytes as a quoted TOML string, as the screen shows it.
void AppendQuoted(std::string& out, std::string_view bytes);

}  // namespace ruvo::store::document
