// The four list files from any bytes. The first byte picks the list (its value modulo 4:
// ECHOFEED.DAT, FILEFEED.DAT, NODELINK.DAT, PROTAREA.DAT), the rest is the file. Bytes that are
// not a whole number of units are refused with an empty list; otherwise every unit is a record
// byte for byte, in file order, linked both ways. The list's report, and the browse line of each
// record, equal those of the records' tidy twins (tidy.h) with other password bytes: no text is
// read past its length or its field, and no password is ever shown. The report of a UTF-8 locale
// is the DOS one character for character (utf8_report.h).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "check.h"
#include "editor/list_editors.h"
#include "editor/list_reports.h"
#include "store/list_file.h"
#include "store/records.h"
#include "tidy.h"
#include "utf8_report.h"

using namespace ruvo;

namespace {

template <class Record>
constexpr bool HasAkas = std::is_same_v<Record, store::Nodelink>;

// The twin shown in place of a record: tidy, and a password of the same length in other bytes.
template <class Record>
store::ListRecord<Record> TwinOf(const store::ListRecord<Record>& entry) {
    store::ListRecord<Record> twin = entry;
    fuzz::Tidy(twin.Rec);
    if constexpr (requires { twin.Rec.Password; }) std::memset(twin.Rec.Password.Text, '?', twin.Rec.Password.Length());
    if constexpr (HasAkas<Record>) fuzz::Tidy(twin.Akas);
    return twin;
}

template <class Record>
void CheckList(std::string_view file, std::string (*report)(const store::RecordList<Record>&, editor::ReportEncoding),
               std::string (*browseLine)(const Record&)) {
    constexpr std::size_t Unit = store::ListFileTraits<Record>::UnitSize;
    store::RecordList<Record> list;
    const store::ReadStatus status = store::ListFromBytes(file, list);
    if (file.size() % Unit != 0) {
        FUZZ_CHECK(status == store::ReadStatus::Damaged);
        FUZZ_CHECK(list.Empty());
        return;
    }
    FUZZ_CHECK(status == store::ReadStatus::Ok);
    FUZZ_CHECK(list.Size() * Unit == file.size());

    store::RecordList<Record> twins;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const store::ListRecord<Record>& entry = list.Records[i];
        FUZZ_CHECK(std::memcmp(&entry.Rec, file.data() + i * Unit, sizeof(Record)) == 0);
        if constexpr (HasAkas<Record>)
            FUZZ_CHECK(std::memcmp(&entry.Akas, file.data() + i * Unit + sizeof(Record), sizeof(store::NodelinkAkas)) == 0);
        const store::ListRecord<Record>& twin = twins.Records.emplace_back(TwinOf(entry));
        FUZZ_CHECK(browseLine(twin.Rec) == browseLine(entry.Rec));
        if constexpr (requires { twin.Rec.Password; }) {
            Record noPassword = twin.Rec;  // the browse list has no password column at all
            noPassword.Password.Set("");
            FUZZ_CHECK(browseLine(noPassword) == browseLine(entry.Rec));
        }
    }
    const std::string dos = report(list, editor::ReportEncoding::Dos);
    FUZZ_CHECK(dos == report(twins, editor::ReportEncoding::Dos));
    FUZZ_CHECK(fuzz::SameReportInUtf8(dos, report(list, editor::ReportEncoding::Utf8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: CheckList<store::EchoFeed>(file, editor::EchoFeedReport, editor::EchoFeedBrowseLine); break;
    case 1: CheckList<store::FileFeed>(file, editor::FileFeedReport, editor::FileFeedBrowseLine); break;
    case 2: CheckList<store::Nodelink>(file, editor::NodelinkReport, editor::NodelinkBrowseLine); break;
    case 3: CheckList<store::ProtectedArea>(file, editor::ProtectedAreaReport, editor::ProtectedAreaBrowseLine); break;
    }
    return 0;
}
