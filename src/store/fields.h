// Field types of the record files, made of bytes only, so that a record struct has no padding
// and the same bytes on any host: texts as a length byte and their capacity, 16-bit numbers
// little-endian, yes/no bytes (each by the rules of runtime/field_codec.h), link fields and
// reserved ranges kept exactly as read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/field_codec.h"

namespace ruvo::store {

template <std::size_t N>
struct ShortString {
    static constexpr std::size_t Capacity = N;
    std::uint8_t Len;
    std::uint8_t Text[N];

    // The field in the codec's terms (runtime/field_codec.h): a length byte above the capacity
    // (a damaged or foreign file) reads as the capacity; a text set is cut to the capacity, the
    // bytes behind it left as they were.
    runtime::TextBytes Bytes() { return {reinterpret_cast<std::uint8_t*>(this), N}; }
    std::size_t Length() const { return runtime::TextLength(Unit(), N); }
    std::string Get() const { return std::string(runtime::TextView(Unit(), N)); }
    void Set(std::string_view s) { runtime::StoreText(reinterpret_cast<std::uint8_t*>(this), N, s); }

private:
    const std::uint8_t* Unit() const { return reinterpret_cast<const std::uint8_t*>(this); }
};

struct Int16LE {
    std::uint8_t Bytes[2];
    runtime::WordBytes Word() { return {Bytes}; }
    std::int16_t Get() const { return static_cast<std::int16_t>(runtime::LoadWord(Bytes)); }
    void Set(std::int16_t v) { runtime::StoreWord(Bytes, static_cast<std::uint16_t>(v)); }
};

struct Word16LE {
    std::uint8_t Bytes[2];
    runtime::WordBytes Word() { return {Bytes}; }
    std::uint16_t Get() const { return runtime::LoadWord(Bytes); }
    void Set(std::uint16_t v) { runtime::StoreWord(Bytes, v); }
};

struct Bool8 {
    std::uint8_t Value;
    runtime::YesNoByte Byte() { return {&Value}; }
    bool Get() const { return runtime::LoadYesNo(&Value); }
    void Set(bool on) { runtime::StoreYesNo(&Value, on); }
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
