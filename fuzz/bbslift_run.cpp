// A whole bbslift run over any AREAS.BBS and any Squish file, in a private directory (in
// RUVO_FUZZ_TMP or else on /dev/shm where there is one, since every run syncs its file). The
// input is the two files' bytes, split at the first "\n====\n". Properties: the run ends with 0,
// or with 1 when it refuses an AREAS.BBS that begins like a Squish file, and then the file is
// byte for byte as it was; the Squish file keeps its old text (up to a Ctrl-Z in its last 128
// bytes) at its start, and the whole of it when nothing was appended; no copy of it is left
// beside it; and a second run over the same AREAS.BBS appends nothing, so the file stays byte for
// byte as the first run left it.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bbslift/bbslift.h"
#include "check.h"

namespace {

std::string Scratch;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The entries of the private directory: the two files, and whatever a run left beside them.
int Entries() {
    int n = 0;
    if (DIR* dir = opendir(Scratch.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string_view name(e->d_name);
            n += name != "." && name != "..";
        }
        closedir(dir);
    }
    return n;
}

int Lift() {
    const std::string areas = Scratch + "/AREAS.BBS", squish = Scratch + "/squish.cfg";
    const char* argv[] = {"bbslift", areas.c_str(), squish.c_str(), "9", "AZ", nullptr};
    return ruvo::bbslift::BbsLift(5, argv);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::getenv("RUVO_FUZZ_TMP");
    std::string dir = base ? base : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    dir += "/bbslift-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    Scratch = dir;
    std::atexit([] {
        if (DIR* d = opendir(Scratch.c_str())) {
            while (dirent* e = readdir(d)) ::unlink((Scratch + "/" + e->d_name).c_str());
            closedir(d);
        }
        ::rmdir(Scratch.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n====\n");
    const std::string_view areas = input.substr(0, split);
    const std::string_view before = split == std::string_view::npos ? std::string_view() : input.substr(split + 6);
    // An include of another file of the system is not what this target is about.
    for (std::string_view w : {"nclude", "NCLUDE"})
        if (before.find(w) != std::string_view::npos) return 0;
    const std::string squish = Scratch + "/squish.cfg";
    Write(Scratch + "/AREAS.BBS", areas);
    Write(squish, before);

    const int code = Lift();
    FUZZ_CHECK(code == 0 || code == 1);
    if (code == 1) {
        FUZZ_CHECK(Read(squish) == before);
        FUZZ_CHECK(Entries() == 2);
        return 0;
    }
    const std::string once = Read(squish);
    std::size_t kept = before.size();
    const std::size_t tail = before.size() < 128 ? 0 : before.size() - 128;
    if (const std::size_t z = before.find('\x1a', tail); z != std::string_view::npos) kept = z;
    FUZZ_CHECK(once.compare(0, kept, before, 0, kept) == 0);
    // Nothing appended leaves the whole file; else the new lines come right after the kept text
    // (and the line end its last line lacked). A Ctrl-Z tail cut off can make the two the same
    // size, so the size tells nothing.
    if (once != before) FUZZ_CHECK(once.size() > kept && once.find("EchoArea  ", kept) <= kept + 2);
    FUZZ_CHECK(Entries() == 2);

    // A Ctrl-Z left inside the old text can fall within the last 128 bytes of a small file once
    // lines follow it, and then cuts the file there on the next run, as the rule says; such a
    // file (a damaged one) is not held to the second run.
    if (std::string_view(before).substr(0, kept).find('\x1a') != std::string_view::npos) return 0;
    FUZZ_CHECK(Lift() == 0);
    FUZZ_CHECK(Read(squish) == once);
    FUZZ_CHECK(Entries() == 2);
    return 0;
}
