// ruvocfg /C over any SQUISH.CFG text, twice, into a configuration directory that is empty at
// first (a private one per process, in RUVO_FUZZ_TMP or else on /dev/shm where there is one,
// since every run syncs its files). The input is a readable file and the directory is writable,
// so each run ends with 0. After the first, RUVO.DAT is exactly one record and each list file a
// whole number of records, at most one for every line of its keyword (a line of a key given
// before replaces that record); after the second, RUVO.DAT has the same bytes and each list file
// the same records where they stood (each replaced by itself), followed by its records that have
// no key (an address that is none), which nothing replaces, once more. Nothing else is ever left
// in the directory.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "import/import.h"
#include "store/config_check.h"
#include "store/config_file.h"
#include "store/global_config.h"
#include "store/list_file.h"
#include "store/records.h"

using namespace ruvo;

namespace {

std::string Scratch;    // the process's own directory: SQUISH.CFG and cfg/
std::string ConfigDir;  // Scratch + "/cfg/"
std::FILE* Null = nullptr;

void RemoveScratch() {
    const std::string cfg = Scratch + "/cfg";
    if (DIR* dir = opendir(cfg.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                ::unlink((cfg + "/" + e->d_name).c_str());
        closedir(dir);
    }
    ::rmdir(cfg.c_str());
    ::unlink((Scratch + "/SQUISH.CFG").c_str());
    ::rmdir(Scratch.c_str());
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The records the text asks for, counted on its own: lines end at LF (a CR before it goes with
// it), a Ctrl-Z ends the text, a line counts for its first 255 characters, and a record line is
// one whose first word is its keyword in any letter case.
struct Expected {
    std::size_t EchoFeeds = 0, FileFeeds = 0, Nodelinks = 0, ProtectedAreas = 0;
};
Expected Count(std::string_view text) {
    text = text.substr(0, text.find('\x1A'));
    Expected e;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, 255);
        std::size_t at = 0;
        while (at < line.size() && IsBlank(line[at])) ++at;
        std::string word;
        for (; at < line.size() && !IsBlank(line[at]); ++at)
            word += (line[at] >= 'a' && line[at] <= 'z') ? static_cast<char>(line[at] - 'a' + 'A') : line[at];
        if (word == ";ECHOFEED") ++e.EchoFeeds;
        else if (word == ";FILEFEED") ++e.FileFeeds;
        else if (word == ";NODELINK") ++e.Nodelinks;
        else if (word == ";PROTECTAREA") ++e.ProtectedAreas;
    }
    return e;
}

// The bytes of each file in the configuration directory, by name. Only RUVO.DAT and the four list
// files and their backups may be there, regular files and whole records each: nothing else is
// left behind.
using Files = std::map<std::string, std::string>;

// The records of a list file that have no key, one after the other.
std::string Keyless(const std::string& name, const std::string& bytes) {
    const store::RecordLayout* layout = nullptr;
    for (const store::RecordLayout* l : store::ListLayouts)
        if (l->FileName == name) layout = l;
    std::string out, key;
    for (std::size_t at = 0; layout && at + layout->UnitSize <= bytes.size(); at += layout->UnitSize)
        if (!store::RecordKey(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), *layout, key))
            out.append(bytes, at, layout->UnitSize);
    return out;
}

std::size_t UnitOf(std::string_view name) {
    if (name == store::ConfigFileName) return store::GlobalConfigSize;
    if (name == store::ListFileTraits<store::EchoFeed>::FileName) return store::ListFileTraits<store::EchoFeed>::UnitSize;
    if (name == store::ListFileTraits<store::FileFeed>::FileName) return store::ListFileTraits<store::FileFeed>::UnitSize;
    if (name == store::ListFileTraits<store::Nodelink>::FileName) return store::ListFileTraits<store::Nodelink>::UnitSize;
    if (name == store::ListFileTraits<store::ProtectedArea>::FileName)
        return store::ListFileTraits<store::ProtectedArea>::UnitSize;
    return 0;
}

// The file a backup keeps ("ECHOFEED.BAK" keeps "ECHOFEED.DAT"); empty for any other name.
std::string KeptBy(std::string_view name) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".BAK") return {};
    return std::string(name.substr(0, name.size() - 4)) + ".DAT";
}

// The files, and in backups the backups by the name of the file each keeps.
Files Snapshot(Files* backups = nullptr) {
    Files files;
    DIR* dir = opendir(ConfigDir.c_str());
    FUZZ_CHECK(dir != nullptr);
    while (dirent* e = readdir(dir)) {
        const std::string name(e->d_name);
        if (name == "." || name == "..") continue;
        const std::string kept = KeptBy(name);
        const std::size_t unit = UnitOf(kept.empty() ? name : kept);
        if (unit == 0) std::fprintf(stderr, "left in the directory: %s\n", name.c_str());
        FUZZ_CHECK(unit != 0);
        struct stat st;
        FUZZ_CHECK(::lstat((ConfigDir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode));
        std::ifstream in(ConfigDir + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(st.st_size));
        FUZZ_CHECK(bytes.size() % unit == 0);
        if (unit == store::GlobalConfigSize) FUZZ_CHECK(bytes.size() == unit);
        if (!kept.empty()) {
            if (backups) backups->emplace(kept, std::move(bytes));
        } else {
            files.emplace(name, std::move(bytes));
        }
    }
    closedir(dir);
    return files;
}

void ClearConfigDir() {
    if (DIR* dir = opendir(ConfigDir.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                ::unlink((ConfigDir + e->d_name).c_str());
        closedir(dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    struct stat st;
    std::string base = (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm" : "/tmp";
    if (const char* tmp = std::getenv("RUVO_FUZZ_TMP"); tmp && *tmp) base = tmp;
    std::string pattern = base + "/ruvo-fuzz-import.XXXXXX";
    if (!mkdtemp(pattern.data()) || ::mkdir((pattern + "/cfg").c_str(), 0700) != 0) {
        std::perror("fuzz_import: scratch directory");
        std::exit(1);
    }
    Scratch = pattern;
    std::atexit(RemoveScratch);
    Null = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string input = Scratch + "/SQUISH.CFG";
    FUZZ_CHECK(store::WriteFileAtomic(input, text));
    ConfigDir = Scratch + "/cfg/";

    // Into the empty directory: one record for every line of its kind.
    FUZZ_CHECK(import::ImportLegacyConfig(ConfigDir, input, Null, Null) == 0);
    Files none;
    const Files first = Snapshot(&none);
    FUZZ_CHECK(none.empty());  // new files have nothing to keep
    const Expected expected = Count(text);
    for (const auto& [name, records] : {std::pair{store::ListFileTraits<store::EchoFeed>::FileName, expected.EchoFeeds},
                                        std::pair{store::ListFileTraits<store::FileFeed>::FileName, expected.FileFeeds},
                                        std::pair{store::ListFileTraits<store::Nodelink>::FileName, expected.Nodelinks},
                                        std::pair{store::ListFileTraits<store::ProtectedArea>::FileName,
                                                  expected.ProtectedAreas}}) {
        const auto found = first.find(std::string(name));
        const std::size_t bytes = found == first.end() ? 0 : found->second.size();
        if (bytes != records * UnitOf(name))
            std::fprintf(stderr, "%.*s: %zu bytes, %zu lines\n", static_cast<int>(name.size()), name.data(), bytes, records);
        FUZZ_CHECK(bytes % UnitOf(name) == 0 && bytes <= records * UnitOf(name));
        FUZZ_CHECK((bytes == 0) == (records == 0));
    }
    FUZZ_CHECK(first.count(std::string(store::ConfigFileName)) == 1);

    // The same again: RUVO.DAT made afresh to the same bytes, every list's records where they
    // stood, and those without a key once more behind them.
    FUZZ_CHECK(import::ImportLegacyConfig(ConfigDir, input, Null, Null) == 0);
    Files backups;
    const Files second = Snapshot(&backups);
    FUZZ_CHECK(second.size() == first.size());
    // Every file the second run replaced is kept as it was after the first.
    for (const auto& [name, bytes] : backups) FUZZ_CHECK(first.count(name) == 1 && first.at(name) == bytes);
    for (const auto& [name, bytes] : first) {
        const auto again = second.find(name);
        FUZZ_CHECK(again != second.end());
        FUZZ_CHECK(again->second == (name == store::ConfigFileName ? bytes : bytes + Keyless(name, bytes)));
    }

    ClearConfigDir();
    return 0;
}
