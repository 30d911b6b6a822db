// The configuration as a document over records of any bytes: a byte that gives how many records
// each list has (two bits each), then RUVO.DAT's bytes, then the records. Export, read the
// document back and apply it to nothing, export again: the same text, and every field of every
// record holds the same value (every value the field check refuses cleared first: a document
// refuses those).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "store/config_document.h"
#include "store/field_check.h"
#include "store/record_fields.h"

using namespace ruvo;
using namespace ruvo::store;

namespace {

std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

bool SameFields(const std::string& a, const std::string& b, const RecordLayout& layout) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); at += layout.UnitSize)
        for (const FieldSpec& field : layout.Fields)
            if (!SameValue(reinterpret_cast<const std::uint8_t*>(a.data()) + at,
                           reinterpret_cast<const std::uint8_t*>(b.data()) + at, field))
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    ConfigBytes files;
    std::size_t at = 0;
    const auto take = [&](std::size_t n) {
        std::string piece = rest.substr(std::min(at, rest.size()), n);
        piece.resize(n, '\0');
        at += n;
        return piece;
    };
    files.Settings = take(SettingsLayout.UnitSize);
    ClearRefused(Bytes(*files.Settings), SettingsLayout);
    for (std::size_t i = 0; i < ListCount; ++i) {
        const RecordLayout& layout = *ListLayouts[i];
        const std::size_t count = (data[0] >> (2 * i)) & 3;
        files.Lists[i] = take(count * layout.UnitSize);
        for (std::size_t r = 0; r < count; ++r) ClearRefused(Bytes(files.Lists[i]) + r * layout.UnitSize, layout);
    }

    const std::string first = WriteConfigDocument(files);
    ConfigDocument doc;
    std::vector<std::string> errors;
    FUZZ_CHECK(ReadConfigDocument(first, "export", doc, errors));
    const MergedConfig applied = MergeDocument(ConfigBytes{}, std::move(doc), "/nonexistent-ruvo-fuzz/");
    FUZZ_CHECK(applied.Changed[0]);
    for (std::size_t i = 0; i < ListCount; ++i) {
        FUZZ_CHECK(applied.Changed[1 + i] == !files.Lists[i].empty());
        FUZZ_CHECK(SameFields(applied.Files.Lists[i], files.Lists[i], *ListLayouts[i]));
    }
    FUZZ_CHECK(SameFields(*applied.Files.Settings, *files.Settings, SettingsLayout));
    FUZZ_CHECK(WriteConfigDocument(applied.Files) == first);
    return 0;
}
