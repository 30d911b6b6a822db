/*
 * Turns the environment into a directory string, finds the configuration files under it, and moves
 * RUVO.DAT's record between disk and memory. Names are appended straight to that string, so it has
 * to end in "/" before it reaches the other functions. Loading and saving both resolve the name
 * through ConfigPath, so a save goes to the same file a load would read. The overloads that write
 * end in the one WriteFileAtomic that takes a SafeWrite.
 */
#include "store/config_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "runtime/file_io.h"
#include "runtime/safe_file.h"
#include "runtime/strings.h"
#include "store/replace_set.h"

namespace ruvo::store {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return lstat(path.c_str(), &st) == 0;
}

// The first name in byte order in configDir that equals name but for letter case.
std::optional<std::string> CaseVariant(const std::string& configDir, std::string_view name) {
    DIR* dir = opendir(configDir.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate(entry->d_name);
        // readdir gives names in no fixed order; keeping the smallest makes the choice the same on
        // every run. With "Ruvo.dat" and "ruvo.dat" present, "Ruvo.dat" wins because "R" sorts
        // before "r".
        if (runtime::SameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    }
    closedir(dir);
    return best;
}

using runtime::UniqueFd;

}  // namespace

bool IsTemporaryFileName(std::string_view entry, std::string_view name) {
    return runtime::IsTemporaryFileName(entry, name);
}

int RemoveStaleTemporaryFiles(const std::string& configDir) {
    DIR* dir = opendir(configDir.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        bool ours = false;
        for (std::string_view name : ConfigFileNames) ours = ours || IsTemporaryFileName(candidate, name);
        // The journal is not in ConfigFileNames, so its temporary files need a test of their own.
        ours = ours || IsTemporaryFileName(candidate, JournalFileName);
        if (!ours) continue;
        // A regular file only: anything else under such a name was not made by a writer of ours.
        const std::string path = configDir + std::string(candidate);
        struct stat st;
        // lstat keeps a link from passing as the regular file it points to. A file that cannot be
        // unlinked is left and not counted.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

std::string ConfigDirFromEnvironment() {
    const char* value = std::getenv("RUVO");
    std::string dir = (value && *value) ? std::string(value) : std::string(".");
    while (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] == '/') dir.pop_back();
    // Repeated slashes are already cut to one here: "/a//" has become "/a/" and stays so, while
    // "/a" gains its slash.
    if (dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string ConfigPath(const std::string& configDir, std::string_view name) {
    std::string exact = configDir + std::string(name);
    if (Exists(exact)) return exact;
    if (auto variant = CaseVariant(configDir, name)) return configDir + *variant;
    return exact;
}

bool ConfigFileExists(const std::string& configDir, std::string_view name) {
    return Exists(configDir + std::string(name)) || CaseVariant(configDir, name).has_value();
}

LoadResult LoadConfig(const std::string& configDir, GlobalConfig& config, FileIdentity* read) {
    const std::string path = ConfigPath(configDir, ConfigFileName);
    if (read) *read = FileIdentity{};
    UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    // A failed open alone does not tell an absent file from an unreadable one, so the directory is
    // asked again.
    if (fd.Value < 0) return ConfigFileExists(configDir, ConfigFileName) ? LoadResult::Unreadable : LoadResult::Missing;
    struct stat st;
    // Taken from the open descriptor, not the path, so the identity belongs to the very file the
    // bytes come from even if the path is replaced meanwhile.
    if (read && fstat(fd.Value, &st) == 0) *read = IdentityOf(st);
    char bytes[sizeof(GlobalConfig)];
    ssize_t got = runtime::ReadFull(fd.Value, bytes, sizeof bytes);
    if (got < 0) return LoadResult::Unreadable;
    return ConfigFromBytes(std::string_view(bytes, static_cast<std::size_t>(got)), config);
}

LoadResult ConfigFromBytes(std::string_view bytes, GlobalConfig& config) {
    // Checked before the copy, so a short input neither reads past its end nor leaves config half
    // filled.
    if (bytes.size() < sizeof config) return LoadResult::Short;
    std::memcpy(&config, bytes.data(), sizeof config);
    return LoadResult::Ok;
}

bool SaveConfig(const std::string& configDir, const GlobalConfig& config, SafeWrite& how) {
    // Overrides whatever the caller set; the other fields of how are passed on as given.
    how.KeepBackup = true;
    // The record's memory is the file's format, byte for byte; the view makes no copy, so config
    // must stay unchanged until the write returns.
    std::string_view pieces[] = {std::string_view(reinterpret_cast<const char*>(&config), sizeof config)};
    return WriteFileAtomic(ConfigPath(configDir, ConfigFileName), pieces, how);
}

bool SaveConfig(const std::string& configDir, const GlobalConfig& config) {
    SafeWrite how;
    return SaveConfig(configDir, config, how);
}



bool WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    std::string_view pieces[] = {bytes};
    return WriteFileAtomic(path, std::span<const std::string_view>(pieces), newFileMode);
}

bool WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces, mode_t newFileMode) {
    SafeWrite how;
    how.NewFileMode = newFileMode;
    return WriteFileAtomic(path, pieces, how);
}


}  // namespace ruvo::store
