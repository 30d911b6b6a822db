// Field types of the record files, made of bytes only, so that a record struct has no padding
// and the same bytes on any host: texts as a length byte and their capacity, 16-bit numbers
// little-endian, yes/no bytes, link fields and reserved ranges kept exactly as read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvo::store {

template <std::size_t N>
struct ShortString {
    static constexpr std::size_t Capacity = N;
    std::uint8_t Len;
    std::uint8_t Text[N];

    // A length byte above the capacity (a damaged or foreign file) reads as the capacity.
    std::size_t Length() const { return std::min<std::size_t>(Len, N); }
    std::string Get() const { return std::string(reinterpret_cast<const char*>(Text), Length()); }
    // Cut to the capacity; the bytes behind the new text are left as they were.
    void Set(std::string_view s) {
        std::size_t n = std::min(s.size(), N);
        if (n) std::memcpy(Text, s.data(), n);
        Len = static_cast<std::uint8_t>(n);
    }
};

struct Int16LE {
    std::uint8_t Bytes[2];
    std::int16_t Get() const { return static_cast<std::int16_t>(Bytes[0] | (Bytes[1] << 8)); }
    void Set(std::int16_t v) {
        auto u = static_cast<std::uint16_t>(v);
        Bytes[0] = static_cast<std::uint8_t>(u & 0xFF);
        Bytes[1] = static_cast<std::uint8_t>(u >> 8);
    }
};

struct Word16LE {
    std::uint8_t Bytes[2];
    std::uint16_t Get() const { return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
    void Set(std::uint16_t v) {
        Bytes[0] = static_cast<std::uint8_t>(v & 0xFF);
        Bytes[1] = static_cast<std::uint8_t>(v >> 8);
    }
};

struct Bool8 {
    std::uint8_t Value;
    bool Get() const { return Value != 0; }
    void Set(bool on) { Value = on ? 1 : 0; }
};

struct Link32 {
    std::uint8_t Bytes[4];
};

template <std::size_t N>
struct Reserved {
    std::uint8_t Bytes[N];
};

template <std::size_t N, std::size_t Count>
struct Lines {
    ShortString<N> Line[Count];
};

static_assert(sizeof(ShortString<40>) == 41 && alignof(ShortString<40>) == 1);
static_assert(sizeof(Int16LE) == 2 && alignof(Int16LE) == 1);
static_assert(sizeof(Lines<24, 10>) == 250);

}  // namespace ruvo::store
