// The text page: 80 x 25 cells of a code page 437 character and a DOS attribute, held exactly as
// video memory held it. The text UI's console holds the one page everything draws into; a
// terminal shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ruvo::platform {

constexpr int PageColumns = 80;
constexpr int PageRows = 25;

struct Cell {
    std::uint8_t Char = ' ';
    std::uint8_t Attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct Page {
    std::array<Cell, PageColumns * PageRows> Cells{};

    // Columns and rows count from 1. Callers check the range (InPage) before they write.
    Cell& At(int column, int row) { return Cells[static_cast<std::size_t>((row - 1) * PageColumns + (column - 1))]; }
    const Cell& At(int column, int row) const {
        return Cells[static_cast<std::size_t>((row - 1) * PageColumns + (column - 1))];
    }
    static bool InPage(int column, int row) {
        return column >= 1 && column <= PageColumns && row >= 1 && row <= PageRows;
    }
    bool operator==(const Page&) const = default;
};

// The characters of one row (1-based) as code page 437 bytes, and as UTF-8 text for tests and
// messages.
std::string RowBytes(const Page& page, int row);
std::string RowUtf8(const Page& page, int row);

}  // namespace ruvo::platform
