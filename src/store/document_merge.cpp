// A document applied to the files: the fields it gives, the lists it gives.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/config_document.h"
#include "store/document_parts.h"

namespace ruvo::store {

namespace {

using document::Bytes;

// The new list: the document's records, each starting from the bytes of the old record with the
// same key that is not taken yet, if there is one. old becomes the new list; true when it differs.
bool MergeList(std::string& old, std::string fresh, const RecordLayout& layout) {
    const std::size_t size = layout.UnitSize;
    const FieldSpec& key = layout.Fields[static_cast<std::size_t>(layout.KeyField)];
    const std::size_t oldCount = old.size() / size, freshCount = fresh.size() / size;
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    // The old records of each key, first to last: the first index, then next[] along the chain.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(oldCount);
    std::vector<std::size_t> next(oldCount, None);
    for (std::size_t i = oldCount; i-- > 0;) {
        const std::string_view k = TextOf(Bytes(old) + i * size, key);
        auto [at, made] = first.try_emplace(k, i);
        if (!made) {
            next[i] = at->second;
            at->second = i;
        }
    }
    std::vector<std::size_t> match(freshCount, None);
    bool inPlace = freshCount <= oldCount;  // every record has its old one at its own place
    for (std::size_t j = 0; j < freshCount; ++j) {
        const auto found = first.find(TextOf(Bytes(fresh) + j * size, key));
        if (found != first.end() && found->second != None) {
            match[j] = found->second;
            found->second = next[match[j]];
        }
        inPlace = inPlace && match[j] == j;
    }
    if (inPlace) {
        // Mostly a list comes back in its order with a few values changed: the old bytes are
        // changed where they stand.
        bool changed = freshCount != oldCount;
        old.resize(fresh.size());
        for (std::size_t j = 0; j < freshCount; ++j)
            for (const FieldSpec& field : layout.Fields)
                changed = CopyValue(Bytes(old) + j * size, Bytes(fresh) + j * size, field) || changed;
        return changed;
    }
    // Otherwise the document's records are the list, each that has an old one made of its bytes.
    std::string record;
    for (std::size_t j = 0; j < freshCount; ++j) {
        if (match[j] == None) continue;
        std::uint8_t* unit = Bytes(fresh) + j * size;
        record.assign(old, match[j] * size, size);
        for (const FieldSpec& field : layout.Fields) CopyValue(Bytes(record), unit, field);
        std::memcpy(unit, record.data(), size);
    }
    old = std::move(fresh);
    return true;
}


}  // namespace

MergedConfig MergeDocument(ConfigBytes old, ConfigDocument doc, const std::string& configDir, bool settingsMissing) {
    MergedConfig merged;
    merged.Files = std::move(old);
    // A missing RUVO.DAT starts from the defaults, whether the document gives settings or not,
    // and holds nothing behind its texts but zeros.
    std::optional<std::string>& settings = merged.Files.Settings;
    const bool fresh = !settings && (doc.Settings || settingsMissing);
    if (fresh) {
        GlobalConfig defaults;
        ApplyDefaults(defaults, configDir);
        settings.emplace(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        merged.Changed[0] = true;
    }
    if (doc.Settings)
        for (std::size_t i = 0; i < SettingsLayout.Fields.size(); ++i)
            if (doc.SettingsGiven[i] && CopyValue(Bytes(*settings), Bytes(*doc.Settings), SettingsLayout.Fields[i]))
                merged.Changed[0] = true;
    if (fresh) ClearBehindTexts(Bytes(*settings), SettingsLayout);
    for (std::size_t i = 0; i < ListCount; ++i) {
        if (!doc.Lists[i]) continue;
        merged.Changed[1 + i] = MergeList(merged.Files.Lists[i], std::move(*doc.Lists[i]), *ListLayouts[i]);
        doc.Lists[i].reset();
    }
    return merged;
}


}  // namespace ruvo::store
