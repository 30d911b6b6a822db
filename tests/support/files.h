// Test helpers shared by the suites: a scratch directory of its own, whole-file reads and writes, a change of the
// current directory that is put back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <vector>
#include <string>
#include <string_view>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::test {

struct ScratchDir {
    std::string Path;
    // In base, or in the temporary directory of the environment when none is given.
    explicit ScratchDir(const char* prefix = "ruvo", const char* base = nullptr) {
        const std::filesystem::path in = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (in / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        Path = pattern;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string operator/(const std::string& name) const { return Path + "/" + name; }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the file by a new one of these bytes, as another program's safe save does (a new
// inode renamed over the old one).
inline void ReplaceFile(const std::string& path, std::string_view bytes) {
    WriteFile(path + ".another", bytes);
    std::filesystem::rename(path + ".another", path);
}

inline bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

inline mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Names in a directory, sorted, so a test sees every file left behind (temporary files included).
inline std::string Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string s;
    for (const auto& n : names) s += n + " ";
    return s;
}

// Changes the current directory for the life of the object.
struct CwdGuard {
    std::string Old;
    explicit CwdGuard(const std::string& dir) {
        Old = std::filesystem::current_path().string();
        if (chdir(dir.c_str()) != 0) std::abort();
    }
    ~CwdGuard() { (void)chdir(Old.c_str()); }
};

// A file-size limit (RLIMIT_FSIZE) with SIGXFSZ ignored, so that a write past it fails instead of
// killing the test; both are put back when the object goes, or earlier with Lift.
struct FileSizeLimit {
    rlimit Old{};
    struct sigaction OldAction{};
    bool Lifted = false;
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &OldAction);
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit limit = Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit goes now (the next write can succeed); SIGXFSZ stays ignored until the end.
    void Lift() {
        if (!Lifted) setrlimit(RLIMIT_FSIZE, &Old);
        Lifted = true;
    }
    ~FileSizeLimit() {
        Lift();
        sigaction(SIGXFSZ, &OldAction, nullptr);
    }
};

}  // namespace ruvo::test
