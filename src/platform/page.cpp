/*
 * Copies a page row out as text, raw or converted.
 */
#include "platform/page.h"

#include "runtime/codepage.h"

namespace ruvo::platform {


// The row must be 1 to 25: At checks no range.
std::string RowBytes(const Page& page, int row) {
    std::string text;
    for (int column = 1; column <= PageColumns; ++column) text.push_back(static_cast<char>(page.At(column, row).Char));
    return text;
}

// Can exceed 80 bytes: one cell yields up to three.
std::string RowUtf8(const Page& page, int row) { return runtime::Cp437ToUtf8(RowBytes(page, row)); }

}  // namespace ruvo::platform
