#include "editor/menu_tree.h"

#include "editor/dialogs.h"
#include "editor/list_editors.h"
#include "editor/menu_rows.h"

namespace ruvo::editor {

using store::GlobalConfig;

namespace {

// A submenu of the main menu: a window of the cascade on its own saved screen, with a blank
// status line; the PopScreen brings "F10=Report" back.
bool FromMain(tui::Console& con, std::string_view title, const tui::Rows& rows, Place at = {}) {
    tui::PushScreen(con);
    tui::StatusLine(con, "");
    const bool changed = OpenWindow(con, title, rows, at);
    tui::PopScreen(con);
    return changed;
}

}  // namespace

// Captions that begin with "\xC3 " (a branch) or "\xC0 " (the last branch) belong to the row above.
// A list editor saves its own file: what is done there is no change of RUVO.DAT.
tui::Rows MainRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        Action("Global", [&con, &c] { return FromMain(con, "Global", GlobalRows(con, c), {5, 6}); },
               "The system's names and addresses, Ruvo's own files, templates and log"),
        Action("Areas", [&con, &c] { return FromMain(con, "Areas", AreasRows(con, c), {5, 7}); },
               "How echomail and file areas are requested, created and listed"),
        Action("Message", [&con, &c] { return FromMain(con, "Message", MessageRows(c)); },
               "The messages Ruvo writes and how it treats the requests it reads"),
        Action("Files", [&con, &c] { return FromMain(con, "Files", FilesRows(c)); },
               "How incoming and outgoing files are handled"),
        Action("Announce", [&con, &c] { return FromMain(con, "Announce", AnnounceRows(c)); },
               "The messages that announce new areas and new files"),
        Action("Generate", [&con, &c] { return FromMain(con, "Generate", GenerateRows(con, c)); },
               "The MSGAREA.CTL and FILEAREA.CTL entries Ruvo writes for new areas"),
        Action("Manager", [&con, &c, configDir] { return FromMain(con, "Manager", ManagerRows(con, c, configDir), {5, 11}); },
               "Echomail and file feeds, nodelinks and protected areas"),
    };
}

tui::Rows GlobalRows(tui::Console& con, GlobalConfig& c) {
    return {
        Action("General", [&con, &c] { return OpenSavedWindow(con, "General", GeneralRows(con, c)); }, "General operational parameters"),
        Action("Filenames", [&con, &c] { return OpenSavedWindow(con, "Filenames", FilenamesRows(c)); }, "Filenames and paths for Ruvo files"),
        Action("Template", [&con, &c] { return OpenSavedWindow(con, "Template", TemplateRows(c)); }, "Template lines"),
        Action("Log", [&con, &c] { return OpenSavedWindow(con, "Log", LogRows(c)); }, "Log file definition"),
    };
}

tui::Rows GeneralRows(tui::Console& con, GlobalConfig& c) {
    return {
        Text(c, c.SysopName),
        FieldAction(c, c.SysopAttributes, [&con, &c] { return EditAttributes(con, c.SysopAttributes); }),
        Number(c, c.Pointnet, 5),
        YesNo(c, c.CreateBackup),
        YesNo(c, c.MatchZone),
        YesNo(c, c.GroupEchoAreaLines),
        YesNo(c, c.OptimizeConfigFiles),
        YesNo(c, c.DeleteBadMsgs),
        Number(c, c.BbsAreaLevel, 5),
        Text(c, c.BbsAreaLocks),
        Text(c, c.BbsAreaDescription),
        Number(c, c.NodeDimensions, 1),
    };
}

tui::Rows FilenamesRows(GlobalConfig& c) {
    return {
        Text(c, c.SquishConfigFile),
        Text(c, c.TickConfigFile),
        Text(c, c.QueueFile),
        Text(c, c.DeletedAreasFile),
        Text(c, c.PauseFile),
        Text(c, c.LanguageFile),
        Text(c, c.RescanBatchFile),
        Text(c, c.FrontDoorRescanFile),
        Text(c, c.UeftsVolumeFile),
        Text(c, c.FileStatsFile),
    };
}

tui::Rows TemplateRows(GlobalConfig& c) {
    return {
        Text(c, c.EchoAreaTemplate),
        Text(c, c.EchoSpecTemplate),
        Text(c, c.FileSpecTemplate),
        Text(c, c.RescanLineTemplate),
        Text(c, c.FileListFormat),
    };
}

tui::Rows LogRows(GlobalConfig& c) {
    return {
        Text(c, c.LogFile),
        Number(c, c.LogLevel, 1),
        YesNo(c, c.FrontDoorLogStyle),
    };
}

tui::Rows AreasRows(tui::Console& con, GlobalConfig& c) {
    return {
        Action("Echomail", [&con, &c] { return OpenSavedWindow(con, "Echomail", EchomailRows(c)); },
               "Echomail areas: their aliases file, where new ones go, their groups"),
        Action("File", [&con, &c] { return OpenSavedWindow(con, "File", FileAreaRows(c)); },
               "File areas: their aliases file, where new ones go, their groups"),
    };
}

tui::Rows EchomailRows(GlobalConfig& c) {
    return {
        Text(c, c.EchoAliases),
        Text(c, c.NewEchoAreasPath),
        Text(c, c.EchoGroupFile),
    };
}

tui::Rows FileAreaRows(GlobalConfig& c) {
    return {
        Text(c, c.FileAliases),
        Text(c, c.NewFileAreasPath),
        Text(c, c.FileGroupFile),
    };
}

tui::Rows MessageRows(GlobalConfig& c) {
    return {
        YesNo(c, c.CopyMessages),
        YesNo(c, c.AlwaysUseIntl),
        Text(c, c.FakeName),
        YesNo(c, c.KillProcessed),
        YesNo(c, c.LeaveUnreceived),
        YesNo(c, c.ShortAreaList),
        YesNo(c, c.ShowAreaFeeds),
        YesNo(c, c.SortAreas),
        YesNo(c, c.CompatibleFormat),
        YesNo(c, c.NotifyWithList),
        YesNo(c, c.RespondWithLinked),
        YesNo(c, c.RespondWithList),
        Text(c, c.DefaultAreaDescription),
        Text(c, c.QueryListFile),
    };
}

tui::Rows FilesRows(GlobalConfig& c) {
    return {
        YesNo(c, c.CheckCrc),
        YesNo(c, c.SendFileAttaches),
        YesNo(c, c.CreateRadFiles),
        YesNo(c, c.ReplaceFiles),
        Text(c, c.IncomingPath),
        Text(c, c.HoldPath),
        Text(c, c.SendAsName),
    };
}

tui::Rows AnnounceRows(GlobalConfig& c) {
    return {
        Text(c, c.AnnounceTo),
        Text(c, c.AnnounceFrom),
        Text(c, c.FileAnnounceSubject),
        Text(c, c.AreaAnnounceSubject),
        Text(c, c.AnnounceHeaderFile),
        Text(c, c.AnnounceFooterFile),
        Text(c, c.NewAnnounceTags),
    };
}

tui::Rows GenerateRows(tui::Console& con, GlobalConfig& c) {
    return {
        Heading("MSGAREA.CTL", "The entry Ruvo writes in MSGAREA.CTL for each new echomail area"),
        Text(c, c.MsgAreaCtlTemplate),
        FieldAction(c, c.MsgAreaCtlExtra, [&con, &c] { return EditExtraLines(con, c.MsgAreaCtlExtra, "Msg Extra"); }),
        Heading("FILEAREA.CTL", "The entry Ruvo writes in FILEAREA.CTL for each new file area"),
        Text(c, c.FileAreaCtlTemplate),
        FieldAction(c, c.FileAreaCtlExtra, [&con, &c] { return EditExtraLines(con, c.FileAreaCtlExtra, "File Extra"); }),
        Text(c, c.UploadPath),
    };
}

tui::Rows SecurityRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        YesNo(c, c.ValidateName),
        YesNo(c, c.CheckFreeRiders),
        YesNo(c, c.ShowProtectedAreas),
        YesNo(c, c.SecretSystem),
        FieldAction(c, c.IgnoreFromList, [&con, &c] { return EditExtraLines(con, c.IgnoreFromList, "Ignore From"); }),
        YesNo(c, c.OpenSystem),
        Number(c, c.OpenSystemLevel, 5),
        Text(c, c.OpenSystemKeys),
        FieldAction(c, c.OpenSystemAttributes, [&con, &c] { return EditAttributes(con, c.OpenSystemAttributes); }),
        YesNo(c, c.DisableQuery),
        YesNo(c, c.DisableHelp),
        YesNo(c, c.DisablePause),
        YesNo(c, c.DisableTic),
        YesNo(c, c.DisableNotLinked),
        YesNo(c, c.DisableRescan),
        Action("Protected areas...", [&con, configDir] { EditProtectedAreas(con, configDir); return false; },
               "Protect forward-requestable areas"),
    };
}

tui::Rows ManagerRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        Action("Echo feeds", [&con, configDir] { EditEchoFeeds(con, configDir); return false; }, "Define your uplinks for echomail areas"),
        Action("File feeds", [&con, configDir] { EditFileFeeds(con, configDir); return false; }, "Define your uplinks for your file areas"),
        Action("Nodelinks", [&con, configDir] { EditNodelinks(con, configDir); return false; }, "Define your downlinks"),
        Action("Security", [&con, &c, configDir] { return OpenSavedWindow(con, "Security", SecurityRows(con, c, configDir)); },
               "Security for nodes and areas"),
    };
}

}  // namespace ruvo::editor
