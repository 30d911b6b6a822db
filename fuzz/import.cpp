// ruvocfg /C over any SQUISH.CFG text, into an empty configuration directory each time (a
// private one per process, in RUVO_FUZZ_TMP or else on /dev/shm where there is one, since every
// run syncs its files). The input is a readable file and the directory is writable, so the run
// ends with 0; then RUVO.DAT is exactly one record, each list file is a whole number of records,
// one for every line of its keyword, and nothing else is left in the directory.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "import/import.h"
#include "store/config_file.h"
#include "store/global_config.h"
#include "store/list_file.h"
#include "store/records.h"

using namespace ruvo;

namespace {

std::string Scratch;  // the process's own directory: SQUISH.CFG and cfg/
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
    const std::string cfg = Scratch + "/cfg/";
    FUZZ_CHECK(store::WriteFileAtomic(input, text));

    FUZZ_CHECK(import::ImportLegacyConfig(cfg, input, Null, Null) == 0);

    const Expected expected = Count(text);
    struct File {
        std::string_view Name;
        std::size_t Unit;
        std::size_t Records;
        bool Found = false;
    } files[] = {
        {store::ConfigFileName, store::GlobalConfigSize, 1},
        {store::ListFileTraits<store::EchoFeed>::FileName, store::ListFileTraits<store::EchoFeed>::UnitSize, expected.EchoFeeds},
        {store::ListFileTraits<store::FileFeed>::FileName, store::ListFileTraits<store::FileFeed>::UnitSize, expected.FileFeeds},
        {store::ListFileTraits<store::Nodelink>::FileName, store::ListFileTraits<store::Nodelink>::UnitSize, expected.Nodelinks},
        {store::ListFileTraits<store::ProtectedArea>::FileName, store::ListFileTraits<store::ProtectedArea>::UnitSize,
         expected.ProtectedAreas},
    };
    DIR* dir = opendir(cfg.c_str());
    FUZZ_CHECK(dir != nullptr);
    while (dirent* e = readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        File* file = nullptr;
        for (File& f : files)
            if (f.Name == name) file = &f;
        if (!file) std::fprintf(stderr, "left in the directory: %s\n", e->d_name);
        FUZZ_CHECK(file != nullptr);
        struct stat st;
        FUZZ_CHECK(::lstat((cfg + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode));
        const auto bytes = static_cast<std::size_t>(st.st_size);
        FUZZ_CHECK(bytes % file->Unit == 0);
        if (bytes / file->Unit != file->Records)
            std::fprintf(stderr, "%s: %zu records, %zu lines\n", e->d_name, bytes / file->Unit, file->Records);
        FUZZ_CHECK(bytes / file->Unit == file->Records);
        file->Found = true;
        ::unlink((cfg + e->d_name).c_str());
    }
    closedir(dir);
    // A list without records may be made empty or not at all; RUVO.DAT is always written.
    for (const File& f : files) FUZZ_CHECK(f.Found || f.Records == 0);
    return 0;
}
