// ruvocfg --export and --apply on a NODELINK.DAT of 50,000 and of 100,000 nodelinks (every text
// filled in, akas too), best of a few runs each: the export to a file, the apply of that document
// into an empty configuration directory, and the apply of it with one value changed onto the full
// directory (the old file read, the records matched, the file written again). Each should stay
// under a second at 50,000 and grow linearly: the ratio of the two times near 2. --check of the
// same directory (every record names one language file that is not there) is set beside the
// floor of any check, a fresh process that reads the files: goal, within 10 times that.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "runtime/file_io.h"
#include "store/config_file.h"
#include "store/global_config.h"
#include "store/records.h"
#include "store/record_fields.h"

namespace {

using ruvo::store::NodelinkUnit;

void WriteNodelinks(const std::string& dir, int count) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * sizeof(NodelinkUnit));
    for (int i = 0; i < count; ++i) {
        NodelinkUnit unit{};
        const std::string address = "2:" + std::to_string(1000 + i / 500) + "/" + std::to_string(i % 500);
        unit.Rec.Name.Set("Sysop Number " + std::to_string(i) + " of Somewhere");
        unit.Rec.Address.Set(address);
        unit.Rec.Password.Set("PW" + std::to_string(i % 100000));
        unit.Rec.Level.Set(static_cast<std::int16_t>(i % 200));
        unit.Rec.Keys.Set("ABCDEF");
        unit.Rec.Attributes.Set(0x0181);
        unit.Rec.ManagementFlags.Set(0x0011);
        unit.Rec.TicFlags.Set(0x0083);
        unit.Rec.LanguageFile.Set("/home/fido/ruvo/ENGLISH.LNG");
        for (int k = 0; k < 3; ++k) unit.AkaBlock.Akas[k].Set(address + "." + std::to_string(k + 1));
        bytes.append(reinterpret_cast<const char*>(&unit), sizeof unit);
    }
    std::filesystem::create_directories(dir);
    const int fd = ::open((dir + "/NODELINK.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || !ruvo::runtime::WriteAll(fd, bytes) || ::close(fd) != 0) std::exit(1);
    ruvo::store::GlobalConfig settings;
    ruvo::store::ApplyDefaults(settings, dir + "/");
    if (!ruvo::store::SaveConfig(dir + "/", settings)) std::exit(1);
}

// A fresh process of program with args, its standard output thrown away; the seconds it took.
// exitOk: the exit code it must end with.
double Run(const std::vector<std::string>& args, const std::string& configDir, int exitOk = 0,
           const char* program = RUVOCFG_BIN) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        setenv("RUVO", configDir.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != exitOk) {
        std::fprintf(stderr, "ruvocfg %s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    return seconds;
}

struct Times {
    double Export = 1e9, ApplyEmpty = 1e9, ApplyChange = 1e9, Check = 1e9, Read = 1e9;
};

Times Measure(const std::string& base, int count, int runs) {
    const std::string full = base + "/full" + std::to_string(count), empty = base + "/empty";
    const std::string doc = base + "/doc.toml", changed = base + "/changed.toml";
    WriteNodelinks(full, count);
    Times t;
    for (int i = 0; i < runs; ++i) t.Export = std::min(t.Export, Run({"--export", doc}, full));
    // --check finds the missing language file (exit 1); the floor reads the same files.
    for (int i = 0; i < runs; ++i) {
        t.Check = std::min(t.Check, Run({"--check"}, full, 1));
        t.Read = std::min(t.Read, Run({"if=" + full + "/NODELINK.DAT", "of=/dev/null", "bs=1M", "status=none"}, full, 0,
                                      "/usr/bin/dd"));
    }
    // One level changed, in the middle of the list.
    std::string text;
    {
        ruvo::runtime::UniqueFd fd(::open(doc.c_str(), O_RDONLY));
        if (!fd.Open() || !ruvo::runtime::ReadToEnd(fd.Value, text)) std::exit(1);
    }
    const std::size_t at = text.find("Level = ", text.size() / 2);
    text.replace(at, text.find('\n', at) - at, "Level = 12345");
    {
        const int fd = ::open(changed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || !ruvo::runtime::WriteAll(fd, text) || ::close(fd) != 0) std::exit(1);
    }
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(empty);
        std::filesystem::create_directory(empty);
        t.ApplyEmpty = std::min(t.ApplyEmpty, Run({"--apply", doc}, empty));
    }
    // Alternately the changed document and the original, so that each run writes the file.
    for (int i = 0; i < runs; ++i) t.ApplyChange = std::min(t.ApplyChange, Run({"--apply", i % 2 ? doc : changed}, full));
    std::printf("%d nodelinks (%zu MB of records, a document of %zu MB):\n", count,
                static_cast<std::size_t>(count) * sizeof(NodelinkUnit) >> 20, text.size() >> 20);
    std::printf("  --export                  %.3f s\n", t.Export);
    std::printf("  --apply into an empty dir %.3f s\n", t.ApplyEmpty);
    std::printf("  --apply of one change     %.3f s\n", t.ApplyChange);
    std::printf("  --check                   %.3f s, %.1f times a read of the files (%.3f s; goal: at most 10)\n", t.Check,
                t.Check / t.Read, t.Read);
    std::filesystem::remove_all(full);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--make") {  // only the directory, for a profiler
        WriteNodelinks(argv[2], 50000);
        return 0;
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::string base = (std::filesystem::temp_directory_path() / "ruvo-text-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    const Times small = Measure(base, 50000, runs);
    const Times large = Measure(base, 100000, runs);
    std::printf("ratio 100000 / 50000: export %.2f, apply into empty %.2f, apply of one change %.2f (best of %d)\n",
                large.Export / small.Export, large.ApplyEmpty / small.ApplyEmpty, large.ApplyChange / small.ApplyChange,
                runs);
    std::filesystem::remove_all(base);
    return 0;
}
