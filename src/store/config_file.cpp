#include "store/config_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "runtime/file_io.h"

namespace ruvo::store {

std::string ConfigDir = "./";

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The first name in byte order in ConfigDir that equals name but for letter case.
std::optional<std::string> CaseVariant(std::string_view name) {
    DIR* dir = opendir(ConfigDir.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate(entry->d_name);
        if (SameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    }
    closedir(dir);
    return best;
}

using runtime::UniqueFd;

// A list file is many small pieces (a record, an aka block, ...): gather them into as few
// system calls as writev allows, finishing any piece that a short write leaves behind.
bool WritePieces(int fd, std::span<const std::string_view> pieces) {
    constexpr std::size_t Batch = 1024;  // IOV_MAX on Linux
    std::size_t next = 0;
    while (next < pieces.size()) {
        iovec vec[Batch];
        std::size_t count = 0, total = 0;
        for (; count < Batch && next + count < pieces.size(); ++count) {
            std::string_view piece = pieces[next + count];
            vec[count].iov_base = const_cast<char*>(piece.data());
            vec[count].iov_len = piece.size();
            total += piece.size();
        }
        ssize_t n = ::writev(fd, vec, static_cast<int>(count));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0 && total > 0) {
            errno = ENOSPC;
            return false;
        }
        // Whole pieces written go; the one cut short is finished with plain writes.
        auto done = static_cast<std::size_t>(n);
        std::size_t i = 0;
        for (; i < count && done >= vec[i].iov_len; ++i) done -= vec[i].iov_len;
        if (i < count) {
            std::string_view rest = pieces[next + i].substr(done);
            if (!runtime::WriteAll(fd, rest)) return false;
            ++i;
        }
        next += i;
    }
    return true;
}

mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is already in place; a directory that cannot be synced changes nothing of that.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool IsTemporaryFileName(std::string_view entry, std::string_view name) {
    constexpr std::size_t Random = 6;  // mkostemp's XXXXXX
    if (entry.size() != 1 + name.size() + 1 + Random || entry.front() != '.') return false;
    if (!SameIgnoringCase(entry.substr(1, name.size()), name) || entry[1 + name.size()] != '.') return false;
    for (char c : entry.substr(entry.size() - Random))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

int RemoveStaleTemporaryFiles() {
    static constexpr std::string_view Names[] = {"RUVO.DAT", "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT",
                                                 "PROTAREA.DAT"};
    DIR* dir = opendir(ConfigDir.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        bool ours = false;
        for (std::string_view name : Names) ours = ours || IsTemporaryFileName(candidate, name);
        if (!ours) continue;
        // A regular file only: anything else under such a name was not made by a writer of ours.
        const std::string path = ConfigDir + std::string(candidate);
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

void InitConfigDir() {
    const char* value = std::getenv("RUVO");
    std::string dir = (value && *value) ? std::string(value) : std::string(".");
    while (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] == '/') dir.pop_back();
    if (dir.back() != '/') dir.push_back('/');
    ConfigDir = dir;
}

std::string ConfigPath(std::string_view name) {
    std::string exact = ConfigDir + std::string(name);
    if (Exists(exact)) return exact;
    if (auto variant = CaseVariant(name)) return ConfigDir + *variant;
    return exact;
}

bool ConfigFileExists(std::string_view name) {
    return Exists(ConfigDir + std::string(name)) || CaseVariant(name).has_value();
}

LoadResult LoadConfig(GlobalConfig& config) {
    const std::string path = ConfigPath(ConfigFileName);
    UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (fd.Value < 0) return ConfigFileExists(ConfigFileName) ? LoadResult::Unreadable : LoadResult::Missing;
    char bytes[sizeof(GlobalConfig)];
    ssize_t got = runtime::ReadFull(fd.Value, bytes, sizeof bytes);
    if (got < 0) return LoadResult::Unreadable;
    return ConfigFromBytes(std::string_view(bytes, static_cast<std::size_t>(got)), config);
}

LoadResult ConfigFromBytes(std::string_view bytes, GlobalConfig& config) {
    if (bytes.size() < sizeof config) return LoadResult::Short;
    std::memcpy(&config, bytes.data(), sizeof config);
    return LoadResult::Ok;
}

LoadResult LoadConfig() { return LoadConfig(Config); }

bool SaveConfig(const GlobalConfig& config, SafeWrite& how) {
    std::string_view pieces[] = {std::string_view(reinterpret_cast<const char*>(&config), sizeof config)};
    return WriteFileAtomic(ConfigPath(ConfigFileName), pieces, how);
}

bool SaveConfig(const GlobalConfig& config) {
    SafeWrite how;
    return SaveConfig(config, how);
}

bool SaveConfig() { return SaveConfig(Config); }

std::string NotKeptNote(std::string_view fileName, const SafeWrite& how) {
    if (how.OwnerKept && how.GroupKept) return {};
    std::string ownerName = std::to_string(how.OldOwner), groupName = std::to_string(how.OldGroup);
    if (const passwd* user = getpwuid(how.OldOwner)) ownerName = user->pw_name;
    if (const struct group* g = getgrgid(how.OldGroup)) groupName = g->gr_name;
    std::string note = "`";
    note.append(fileName).append("' ");
    if (how.GroupKept)
        note += "kept its group " + groupName + " but not its owner " + ownerName;
    else if (how.OwnerKept)
        note += "kept its owner " + ownerName + " but not its group " + groupName;
    else
        note += "is yours now: its owner " + ownerName + " and group " + groupName + " could not be kept";
    if (note.size() > 80) note.resize(80);
    return note;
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

bool WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces, SafeWrite& how) {
    how.Made = false;
    how.OwnerKept = how.GroupKept = true;
    // Where the bytes go: the file itself, or the target of a symbolic link, which stays a link.
    std::string target = path;
    struct stat st;
    bool existing = false;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && how.ReplaceLink) {
            // The rename below puts the file in the link's place; whatever it pointed at stays.
        } else {
            if (S_ISLNK(st.st_mode)) {
                char* resolved = realpath(path.c_str(), nullptr);
                if (!resolved) return false;  // a dangling link: nothing sound to replace
                target = resolved;
                std::free(resolved);
                if (stat(target.c_str(), &st) != 0) return false;
            }
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
                return false;
            }
            if (!S_ISREG(st.st_mode)) {
                errno = EINVAL;
                return false;
            }
            existing = true;
        }
    } else if (errno != ENOENT) {
        return false;
    }

    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The one name pattern of IsTemporaryFileName, so that a later run can tell a stale one.
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base + ".XXXXXX";

    UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));  // created readable by the owner only
    if (fd.Value < 0) return false;
    how.Made = true;

    auto fail = [&]() {
        int saved = errno;
        ::close(fd.Release());
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    };

    if (!WritePieces(fd.Value, pieces)) return fail();
    if (existing) {
        // Giving the file to another owner needs privileges. Without them the group is kept
        // where we are in it, so that the rest of the group keeps the file; what is lost is told
        // to the caller. The mode comes after, since a chown may clear set-id bits.
        how.OldOwner = st.st_uid;
        how.OldGroup = st.st_gid;
        if (fchown(fd.Value, st.st_uid, st.st_gid) != 0) {
            struct stat mine;
            if (fstat(fd.Value, &mine) != 0) return fail();
            how.OwnerKept = mine.st_uid == st.st_uid;
            how.GroupKept = mine.st_gid == st.st_gid || fchown(fd.Value, static_cast<uid_t>(-1), st.st_gid) == 0;
        }
        if (fchmod(fd.Value, st.st_mode & 07777) != 0) return fail();
    } else if (fchmod(fd.Value, how.NewFileMode & ~CurrentUmask() & 07777) != 0) {
        return fail();
    }
    if (fsync(fd.Value) != 0) return fail();
    if (::close(fd.Release()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    SyncDirectory(dir);
    return true;
}

}  // namespace ruvo::store
