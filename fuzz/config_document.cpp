// Any bytes as a document for ruvocfg --apply and --check: never a crash; read in small pieces
// side by side it gives what it gives read whole; a document that is accepted, applied to
// nothing, exported and applied again gives the same files and the same text; the checks run
// over what it gives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "store/config_check.h"
#include "store/config_document.h"

using namespace ruvo;
using namespace ruvo::store;

namespace {

const std::string ConfigDir = "/nonexistent-ruvo-fuzz/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ConfigDocument doc, pieces;
    std::vector<std::string> errors, pieceErrors;
    const bool read = ReadConfigDocument(text, "doc", doc, errors, 1 << 30);
    FUZZ_CHECK(read == errors.empty());
    FUZZ_CHECK(ReadConfigDocument(text, "doc", pieces, pieceErrors, 64) == read);
    FUZZ_CHECK(pieceErrors == errors);
    FUZZ_CHECK(pieces.Settings == doc.Settings);
    for (std::size_t i = 0; i < ListCount; ++i) FUZZ_CHECK(pieces.Lists[i] == doc.Lists[i]);
    if (!read) return 0;

    const MergedConfig applied = MergeDocument(ConfigBytes{}, std::move(doc), ConfigDir);
    const std::string exported = WriteConfigDocument(applied.Files);
    ConfigDocument again;
    FUZZ_CHECK(ReadConfigDocument(exported, "export", again, errors));
    const MergedConfig twice = MergeDocument(ConfigBytes{}, std::move(again), ConfigDir);
    FUZZ_CHECK(twice.Files.Settings == applied.Files.Settings);
    for (std::size_t i = 0; i < ListCount; ++i) FUZZ_CHECK(twice.Files.Lists[i] == applied.Files.Lists[i]);
    FUZZ_CHECK(WriteConfigDocument(twice.Files) == exported);

    FileRead found[1 + ListCount];
    for (std::size_t i = 0; i <= ListCount; ++i) found[i].State = FileState::Ok;
    (void)CheckConfig(applied.Files, found, ConfigDir);
    return 0;
}
