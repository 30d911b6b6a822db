// The area tags a run knows: those of the Squish file and those it appended itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::bbslift {

// A set of tags compared without regard to letter case. The tags live upper-cased in one text
// and the table holds their offsets, never pointers, so the text can grow freely; a run of
// hundreds of thousands of areas costs no allocation per tag.
class TagSet {
public:
    // Adds the tag; false when it was there already.
    bool Insert(std::string_view tag) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::size_t start = text_.size();
        for (char c : tag) text_.push_back(Upper(c));
        const std::string_view upper(text_.data() + start, tag.size());
        const std::size_t slot = Find(upper);
        if (slots_[slot] != Empty) {
            text_.resize(start);
            return false;
        }
        slots_[slot] = Pack(start, tag.size());
        ++count_;
        return true;
    }

    bool Contains(std::string_view tag) const {
        if (slots_.empty()) return false;
        scratch_.assign(tag);
        for (char& c : scratch_) c = Upper(c);
        return slots_[Find(scratch_)] != Empty;
    }

    std::size_t size() const { return count_; }

private:
    static constexpr std::uint64_t Empty = 0;

    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    // Offset in the high 40 bits, length + 1 in the low 24, so no tag packs to Empty.
    static std::uint64_t Pack(std::size_t offset, std::size_t length) {
        return (static_cast<std::uint64_t>(offset) << 24) | (static_cast<std::uint64_t>(length) + 1);
    }
    std::string_view Unpack(std::uint64_t packed) const {
        return {text_.data() + (packed >> 24), static_cast<std::size_t>((packed & 0xFFFFFF) - 1)};
    }
    static std::size_t Hash(std::string_view s) {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    // The slot that holds upper, or the empty slot where it belongs.
    std::size_t Find(std::string_view upper) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(upper) & mask;; i = (i + 1) & mask)
            if (slots_[i] == Empty || Unpack(slots_[i]) == upper) return i;
    }
    void Grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, Empty);
        old.swap(slots_);
        for (std::uint64_t packed : old)
            if (packed != Empty) slots_[Find(Unpack(packed))] = packed;
    }

    std::string text_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    mutable std::string scratch_;
};

}  // namespace ruvo::bbslift
