/*
 * Fills a GlobalConfig with its starting values and makes directory names absolute by working on
 * their text. ApplyDefaults clears the record, resolves the configuration directory once, then
 * sets the non-zero fields, four of them file names put behind that directory. When the directory
 * cannot be resolved the prefix is empty and the bare names remain.
 */
#include "store/global_config.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "store/config_file.h"

namespace ruvo::store {

namespace {

// The current directory as the host reports it; the empty text when it cannot be had (a
// directory removed under us), which leaves the bare file names.
std::string CurrentDirectory() {
    // PATH_MAX is a first guess, not a limit: ERANGE doubles the buffer until it has passed 1 MiB,
    // and any other error gives up at once.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// dir + name when that fits a field of 40 characters, else the bare name.
template <std::size_t N>
void SetPathDefault(ShortString<N>& field, const std::string& dir, std::string_view name) {
    // Checked before Set, which would cut the text. dir brings its own closing slash, so RUVO.DEL
    // (8 characters) fits behind a directory of up to 32 characters, SQRESCAN.BAT (12) behind one
    // of up to 28; one record can therefore mix full paths and bare names.
    std::string path = dir + std::string(name);
    field.Set(path.size() <= N ? path : std::string(name));
}

}  // namespace

std::string AbsoluteDirectory(std::string_view dir) {
    std::string joined;
    if (dir.empty() || dir.front() != '/') {
        joined = CurrentDirectory();
        if (joined.empty()) return {};
        joined.push_back('/');
    }
    joined.append(dir);
    // The parts are views into joined, which must stay unchanged until they are put together
    // below.
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();  // the parent of the root is the root
            continue;
        }
        parts.push_back(part);
    }
    // "/a/./b//../c" leaves the parts a and c and gives "/a/c/"; with no parts left the result is
    // "/".
    std::string absolute = "/";
    for (std::string_view part : parts) absolute.append(part).push_back('/');
    return absolute;
}

void ApplyDefaults(GlobalConfig& c, std::string_view configDir) {
    std::memset(&c, 0, sizeof c);
    const std::string dir = AbsoluteDirectory(configDir);

    c.EchoAliases.Set("AREAFIX AREAMGR ECHOMGR");
    c.AnnounceFrom.Set("Ruvo");
    c.FileAnnounceSubject.Set("New file announcement");
    c.AnnounceTo.Set("All");
    c.NodeDimensions.Set(2);
    SetPathDefault(c.DeletedAreasFile, dir, "RUVO.DEL");
    c.FakeName.Set("Ruvo");
    c.FileAreaCtlTemplate.Set("%#");
    SetPathDefault(c.PauseFile, dir, "RUVO.PAU");
    c.LogLevel.Set(6);
    c.MsgAreaCtlTemplate.Set("%#");
    c.DefaultAreaDescription.Set("(no description available)");
    c.OpenSystemAttributes.Set(0x0101);
    SetPathDefault(c.QueueFile, dir, "RUVO.QUE");
    SetPathDefault(c.RescanBatchFile, dir, "SQRESCAN.BAT");
    c.RescanLineTemplate.Set("SQUISH RESCAN %t %a");
    c.SysopAttributes.Set(0x0101);
    c.SysopName.Set("Sysop");
    c.FileAliases.Set("RAID TIC TICK FILEMGR");
    c.SortAreas.Set(true);
    c.AreaAnnounceSubject.Set("New area announcement");
    c.CheckCrc.Set(true);
    c.SendFileAttaches.Set(true);
    c.CreateRadFiles.Set(true);
    c.FileListFormat.Set("%12f [   0] %d");
    c.EchoAreaTemplate.Set("EchoArea  %t %p %s %n");
    c.EchoSpecTemplate.Set(";EchoSpec %t %a %l %d");
    c.SendAsName.Set("Ruvo");
}

}  // namespace ruvo::store
