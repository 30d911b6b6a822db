// RUVO.DAT from any bytes: fewer than a record are refused and change nothing; a record is taken
// byte for byte, and RUVOCFG.TXT made from it equals the one of its tidy twin (tidy.h), so no
// value is read past its length or its field, and making the report changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "editor/config_report.h"
#include "store/config_file.h"
#include "store/global_config.h"
#include "tidy.h"

using namespace ruvo;

namespace {

bool SameBytes(const store::GlobalConfig& a, const void* b) { return std::memcmp(&a, b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    store::GlobalConfig record;
    std::memset(&record, 0x5A, sizeof record);
    const store::GlobalConfig untouched = record;
    const store::LoadResult result = store::ConfigFromBytes(bytes, record);
    if (size < store::GlobalConfigSize) {
        FUZZ_CHECK(result == store::LoadResult::Short);
        FUZZ_CHECK(SameBytes(record, &untouched));
        return 0;
    }
    FUZZ_CHECK(result == store::LoadResult::Ok);
    FUZZ_CHECK(SameBytes(record, data));

    store::GlobalConfig shown = record;
    const std::string report = editor::ConfigReport(shown);
    FUZZ_CHECK(SameBytes(shown, &record));

    store::GlobalConfig tidy = record;
    fuzz::Tidy(tidy);
    FUZZ_CHECK(editor::ConfigReport(tidy) == report);
    return 0;
}
