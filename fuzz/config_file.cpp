// RUVO.DAT from any bytes: fewer than a record are refused and change nothing; a record is taken
// byte for byte, and RUVOCFG.TXT made from it equals the one of its tidy twin (tidy.h), so no
// value is read past its length or its field, and making the report changes nothing. The report
// of a UTF-8 locale is the DOS one character for character (utf8_report.h).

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
#include "utf8_report.h"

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

    using editor::ReportEncoding;
    store::GlobalConfig shown = record;
    const std::string report = editor::ConfigReport(shown, ReportEncoding::Dos);
    const std::string utf8 = editor::ConfigReport(shown, ReportEncoding::Utf8);
    FUZZ_CHECK(SameBytes(shown, &record));
    FUZZ_CHECK(fuzz::SameReportInUtf8(report, utf8));

    store::GlobalConfig tidy = record;
    fuzz::Tidy(tidy);
    FUZZ_CHECK(editor::ConfigReport(tidy, ReportEncoding::Dos) == report);
    return 0;
}
