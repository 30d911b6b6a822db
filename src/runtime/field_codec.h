// The byte rules of the fields of the record files, kept in one place:
//   - a text is a length byte and then its capacity of bytes; a length byte above the capacity
//     (a damaged file, or one another tool wrote) reads as the capacity, and a text stored is cut
//     to the capacity, the bytes behind it left as they were;
//   - a number is 16 bits, little-endian, read and written byte by byte so any address will do;
//   - a yes/no is one byte: 0 is No, anything else Yes, and Yes is stored as 1.
// The references below stand for one field in a record's bytes; the forms hold them, and the
// field types of the records (store/fields.h) and the record tables read and write through the
// same functions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvo::runtime {

inline std::size_t TextLength(const std::uint8_t* at, std::size_t capacity) {
    return std::min<std::size_t>(at[0], capacity);
}
inline std::string_view TextView(const std::uint8_t* at, std::size_t capacity) {
    return std::string_view(reinterpret_cast<const char*>(at + 1), TextLength(at, capacity));
}
inline void StoreText(std::uint8_t* at, std::size_t capacity, std::string_view text) {
    const std::size_t n = std::min(text.size(), capacity);
    if (n) std::memcpy(at + 1, text.data(), n);
    at[0] = static_cast<std::uint8_t>(n);
}

inline std::uint16_t LoadWord(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }
inline void StoreWord(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>(word >> 8);
}

inline bool LoadYesNo(const std::uint8_t* at) { return at[0] != 0; }
inline void StoreYesNo(std::uint8_t* at, bool yes) { at[0] = yes ? 1 : 0; }

// A text field: At is its length byte. A reference with no field (At null) holds nothing.
struct TextBytes {
    std::uint8_t* At = nullptr;
    std::size_t Capacity = 0;

    explicit operator bool() const { return At != nullptr; }
    std::size_t Length() const { return TextLength(At, Capacity); }
    std::string_view View() const { return TextView(At, Capacity); }
    std::string Get() const { return std::string(View()); }
    void Set(std::string_view text) const { StoreText(At, Capacity, text); }
};

// A 16-bit number field, as its bits; whether they read signed or unsigned is the field's rule.
struct WordBytes {
    std::uint8_t* At = nullptr;

    explicit operator bool() const { return At != nullptr; }
    std::uint16_t Get() const { return LoadWord(At); }
    void Set(std::uint16_t word) const { StoreWord(At, word); }
};

struct YesNoByte {
    std::uint8_t* At = nullptr;

    explicit operator bool() const { return At != nullptr; }
    bool Get() const { return LoadYesNo(At); }
    void Set(bool yes) const { StoreYesNo(At, yes); }
};

}  // namespace ruvo::runtime
