// The configuration's files read as they are on disk: RUVO.DAT's record, a list whole or in parts.
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "runtime/file_io.h"
#include "runtime/paths.h"
#include "store/config_document.h"
#include "store/config_file.h"

namespace ruvo::store {

void SizeLargeBuffer(std::string& bytes, std::size_t size) {
    // A list of 50,000 nodelinks is 220 MB: in pages of 4 KB the first touch of each page costs
    // more than all the rest of the work with it. Large pages where the system has them.
    constexpr std::size_t Large = 2 << 20;
    bytes.reserve(size);
    if (size >= 4 * Large) {
        const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
        const std::uintptr_t from = (start + Large - 1) & ~(Large - 1), to = (start + size) & ~(Large - 1);
        if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    bytes.resize(size);
}

bool ReadUpTo(int fd, std::string& bytes, std::size_t size) {
    bytes.resize(size);
    const ssize_t got = runtime::ReadFull(fd, bytes.data(), size);
    if (got < 0) return false;
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

bool ReadWhole(int fd, std::string& bytes) {
    // Read in one go into memory of the size the file has; whatever it may have grown by since
    // comes after.
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        SizeLargeBuffer(bytes, static_cast<std::size_t>(st.st_size));
        const ssize_t got = runtime::ReadFull(fd, bytes.data(), bytes.size());
        if (got < 0) return false;
        bytes.resize(static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < static_cast<std::size_t>(st.st_size)) return true;
    }
    return runtime::ReadToEnd(fd, bytes);
}

FileRead ReadConfigFile(const std::string& configDir, std::size_t which, ConfigBytes& into) {
    const RecordLayout& layout = which == 0 ? SettingsLayout : *ListLayouts[which - 1];
    const std::string path = ConfigPath(configDir, layout.FileName);
    FileRead file;
    file.Which = which;
    file.Name = runtime::BaseNameOf(path);
    if (which == 0) into.Settings.reset(); else into.Lists[which - 1].clear();
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        file.Error = errno;
        file.State = ConfigFileExists(configDir, layout.FileName) ? FileState::Unreadable : FileState::Missing;
        return file;
    }
    std::string bytes;
    // RUVO.DAT is its first 6428 bytes: a longer file (a sparse one of gigabytes) is not read on.
    const bool read = which == 0 ? ReadUpTo(fd.Value, bytes, layout.UnitSize) : ReadWhole(fd.Value, bytes);
    if (!read) {
        file.Error = errno;
        file.State = FileState::Unreadable;
        return file;
    }
    file.Size = bytes.size();
    struct stat st;
    if (which == 0 && ::fstat(fd.Value, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > file.Size)
        file.Size = static_cast<std::uint64_t>(st.st_size);
    if (which == 0) {
        if (bytes.size() < layout.UnitSize) {
            file.State = FileState::Damaged;
            return file;
        }
        bytes.resize(layout.UnitSize);  // bytes beyond the record are not part of it
        into.Settings = std::move(bytes);
    } else {
        if (bytes.size() % layout.UnitSize != 0) {
            file.State = FileState::Damaged;
            return file;
        }
        into.Lists[which - 1] = std::move(bytes);
    }
    file.State = FileState::Ok;
    return file;
}

FileRead ReadConfigFileInParts(const std::string& configDir, std::size_t which,
                               const std::function<void(std::string_view)>& take) {
    const RecordLayout& layout = *ListLayouts[which - 1];
    const std::string path = ConfigPath(configDir, layout.FileName);
    FileRead file;
    file.Which = which;
    file.Name = runtime::BaseNameOf(path);
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        file.Error = errno;
        file.State = ConfigFileExists(configDir, layout.FileName) ? FileState::Unreadable : FileState::Missing;
        return file;
    }
    constexpr std::size_t Part = 4 << 20;
    std::string buffer(std::max<std::size_t>(1, Part / layout.UnitSize) * layout.UnitSize, '\0');
    for (;;) {
        const ssize_t n = runtime::ReadFull(fd.Value, buffer.data(), buffer.size());
        if (n < 0) {
            file.Error = errno;
            file.State = FileState::Unreadable;
            return file;
        }
        file.Size += static_cast<std::uint64_t>(n);
        const std::size_t whole = static_cast<std::size_t>(n) / layout.UnitSize * layout.UnitSize;
        if (whole > 0) take(std::string_view(buffer.data(), whole));
        if (whole != static_cast<std::size_t>(n)) {
            file.State = FileState::Damaged;  // its length is not a whole number of units
            return file;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) break;
    }
    file.State = FileState::Ok;
    return file;
}

std::string FileFault(const FileRead& file) {
    switch (file.State) {
    case FileState::Damaged:
        if (file.Which == 0)
            return file.Name + ": shorter than its " + std::to_string(SettingsLayout.UnitSize) + " bytes (" +
                   std::to_string(file.Size) + ")";
        return file.Name + ": its length (" + std::to_string(file.Size) + " bytes) is not a whole number of records";
    case FileState::Unreadable: return file.Name + ": cannot be read: " + std::strerror(file.Error);
    default: return {};
    }
}


}  // namespace ruvo::store
