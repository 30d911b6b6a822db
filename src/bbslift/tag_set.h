// The area tags a run knows: those of the Squish file and those it appended itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::bbslift {

// A set of tags compared without regard to letter case, each with a number of its caller's (the
// first line that gave it). The tags live upper-cased in one text and the table holds their
// offsets, never pointers, so the text can grow freely; a run of hundreds of thousands of areas
// costs no allocation per tag.
class TagSet {
public:
    // The number of a tag inserted without one.
    static constexpr std::uint32_t NoValue = 0xFFFFFFFF;

    // Adds the tag (at most 255 characters are kept); false when it was there already.
    bool Insert(std::string_view tag) { return Insert(tag, false, Hash(Upper(tag)), NoValue).Added; }

    // The hash of an upper-cased tag of at most 255 characters, for the two calls below: it can
    // be had on any thread.
    static std::uint64_t HashOf(std::string_view upper) { return Hash(upper); }
    // Starts bringing the slot of a hash into the cache, for an InsertUpper of it a little
    // later: in a table of hundreds of thousands of tags, that slot is seldom there.
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
    }
    // Adds an upper-cased tag of at most 255 characters with its hash and value; when the tag is
    // there already, tells the value it came with (NoValue for one inserted without).
    struct Inserted {
        bool Added;
        std::uint32_t Value;  // of the tag that was there
    };
    Inserted InsertUpper(std::string_view upper, std::uint64_t hash, std::uint32_t value) {
        return Insert(upper, true, hash, value);
    }

    // Whether an upper-cased tag with its hash is there: no scratch text, so that several
    // threads may ask at once while nobody inserts.
    bool ContainsUpper(std::string_view upper, std::uint64_t hash) const {
        return !slots_.empty() && slots_[Find(upper, hash)] != Empty;
    }

    bool Contains(std::string_view tag) const {
        if (slots_.empty()) return false;
        const std::string_view upper = Upper(tag);
        return slots_[Find(upper, Hash(upper))] != Empty;
    }

    std::size_t size() const { return count_; }

    // Room for count tags of about length characters each, so that filling the set never
    // rehashes it.
    void Reserve(std::size_t count, std::size_t length) {
        std::size_t slots = slots_.empty() ? 1024 : slots_.size();
        while ((count + 1) * 2 > slots) slots *= 2;
        if (slots > slots_.size()) Rehash(slots);
        text_.reserve(text_.size() + count * length);
    }

private:
    // The first 255 characters of tag, upper-cased, in the scratch text.
    std::string_view Upper(std::string_view tag) const {
        tag = tag.substr(0, MaxTag);
        scratch_.assign(tag);
        for (char& c : scratch_) c = Upper(c);
        return scratch_;
    }

    Inserted Insert(std::string_view tag, bool upperAlready, std::uint64_t hash, std::uint32_t value) {
        tag = tag.substr(0, MaxTag);
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::size_t start = text_.size();
        // The offsets must fit their 32 bits: four gigabytes of tags are more than any system has.
        if (start > 0xFFFFFFFFull - MaxTag) throw std::bad_alloc();
        if (upperAlready) {
            text_.append(tag);
        } else {
            text_.resize(start + tag.size());
            for (std::size_t i = 0; i < tag.size(); ++i) text_[start + i] = Upper(tag[i]);
        }
        const std::string_view upper(text_.data() + start, tag.size());
        const std::size_t slot = Find(upper, hash);
        if (slots_[slot] != Empty) {
            text_.resize(start);
            return {false, values_[slot]};
        }
        slots_[slot] = Pack(start, tag.size(), hash);
        values_[slot] = value;
        ++count_;
        return {true, value};
    }

    static constexpr std::uint64_t Empty = 0;
    static constexpr std::size_t MaxTag = 255;

    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    // A slot: the offset in the high 32 bits, the length in the next 8, and 24 bits of the hash
    // with the lowest one set, so that no tag packs to Empty and most slots that hold another
    // tag are passed over without reading its text.
    static std::uint64_t Pack(std::size_t offset, std::size_t length, std::uint64_t hash) {
        return (static_cast<std::uint64_t>(offset) << 32) | (static_cast<std::uint64_t>(length) << 24) | Check(hash);
    }
    static std::uint64_t Check(std::uint64_t hash) { return ((hash >> 40) & 0xFFFFFF) | 1; }
    std::string_view Unpack(std::uint64_t packed) const {
        return {text_.data() + (packed >> 32), static_cast<std::size_t>((packed >> 24) & 0xFF)};
    }
    // Eight bytes at a time, each step a multiply and a shift: tags are short, and a run hashes
    // every one of them.
    static std::uint64_t Hash(std::string_view s) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        h = (h ^ Tail(s.data() + i, s.size() - i)) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }
    // The last n < 8 bytes at p as one number, as a copy into a zeroed word would give them;
    // read in two loads that may overlap rather than by a copy of varying length.
    static std::uint64_t Tail(const char* p, std::size_t n) {
        if (n >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            return first | (static_cast<std::uint64_t>(last) << (8 * (n - 4)));
        }
        if (n == 0) return 0;
        const auto byte = [p](std::size_t k) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k); };
        return byte(0) | byte(n / 2) | byte(n - 1);
    }
    // The slot that holds upper, or the empty slot where it belongs.
    std::size_t Find(std::string_view upper, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint64_t check = Check(hash);
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const std::uint64_t packed = slots_[i];
            if (packed == Empty) return i;
            if ((packed & 0xFFFFFF) == check && Unpack(packed) == upper) return i;
        }
    }
    void Grow() { Rehash(slots_.empty() ? 1024 : slots_.size() * 2); }
    void Rehash(std::size_t size) {
        std::vector<std::uint64_t> old(size, Empty);
        std::vector<std::uint32_t> oldValues(old.size(), NoValue);
        old.swap(slots_);
        oldValues.swap(values_);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i] != Empty) {
                const std::string_view tag = Unpack(old[i]);
                const std::size_t slot = Find(tag, Hash(tag));
                slots_[slot] = old[i];
                values_[slot] = oldValues[i];
            }
    }

    std::string text_;
    std::vector<std::uint64_t> slots_;
    std::vector<std::uint32_t> values_;  // beside slots_
    std::size_t count_ = 0;
    mutable std::string scratch_;
};

}  // namespace ruvo::bbslift
