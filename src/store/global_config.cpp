#include "store/global_config.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/strings.h"

namespace ruvo::store {

GlobalConfig Config{};

namespace {

// The current directory as the host reports it; the empty text when it cannot be had (a
// directory removed under us), which leaves the bare file names.
std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

void ApplyDefaults(GlobalConfig& c) {
    std::memset(&c, 0, sizeof c);
    // Only the first 40 characters survive in the fields, so the cut of AddBackslash at 255 does
    // not matter here.
    const std::string dir = runtime::AddBackslash(CurrentDirectory());

    c.EchoAliases.Set("AREAFIX AREAMGR ECHOMGR");
    c.AnnounceFrom.Set("Ruvo");
    c.FileAnnounceSubject.Set("New file announcement");
    c.AnnounceTo.Set("All");
    c.NodeDimensions.Set(2);
    c.DeletedAreasFile.Set(dir + "RUVO.DEL");
    c.FakeName.Set("Ruvo");
    c.FileAreaCtlTemplate.Set("%#");
    c.PauseFile.Set(dir + "RUVO.PAU");
    c.LogLevel.Set(6);
    c.MsgAreaCtlTemplate.Set("%#");
    c.DefaultAreaDescription.Set("(no description available)");
    c.OpenSystemAttributes.Set(0x0101);
    c.QueueFile.Set(dir + "RUVO.QUE");
    c.RescanBatchFile.Set(dir + "SQRESCAN.BAT");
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
