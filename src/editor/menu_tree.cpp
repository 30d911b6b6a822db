#include "editor/menu_tree.h"

#include "editor/dialogs.h"
#include "editor/list_editors.h"
#include "editor/menu_rows.h"

namespace ruvo::editor {

using store::GlobalConfig;

namespace {

// A submenu of the main menu: a window of the cascade on its own saved screen, with a blank
// status line; the PopScreen brings "F10=Export" back.
bool FromMain(tui::Console& con, std::string_view title, const tui::Rows& rows, Place at = {}) {
    tui::PushScreen(con);
    tui::StatusLine(con, "");
    const bool changed = OpenWindow(con, title, rows, at);
    tui::PopScreen(con);
    return changed;
}

constexpr std::string_view CtlAreaHelp =
    "Template for area name (%T=tag, %t=short tag, %g=group, %l=level, %#=number)";

}  // namespace

// Captions that begin with "\xC3 " (a branch) or "\xC0 " (the last branch) belong to the row above.
// A list editor saves its own file: what is done there is no change of RUVO.DAT.
tui::Rows MainRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        Action("Global", [&con, &c] { return FromMain(con, "Global", GlobalRows(con, c), {5, 6}); }),
        Action("Areas", [&con, &c] { return FromMain(con, "Areas", AreasRows(con, c), {5, 7}); }),
        Action("Message", [&con, &c] { return FromMain(con, "Message", MessageRows(c)); }),
        Action("Files", [&con, &c] { return FromMain(con, "Files", FilesRows(c)); }),
        Action("Announce", [&con, &c] { return FromMain(con, "Announce", AnnounceRows(c)); }),
        Action("Generate", [&con, &c] { return FromMain(con, "Generate", GenerateRows(con, c)); }),
        Action("Manager", [&con, &c, configDir] { return FromMain(con, "Manager", ManagerRows(con, c, configDir), {5, 11}); }),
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
        Text("Sysop", c.SysopName, "Your name"),
        Action("\xC0 Msg attributes...", [&con, &c] { return EditAttributes(con, c.SysopAttributes); }, "Attributes on messages to you"),
        Number(c, "Pointnet", c.Pointnet, 5),
        YesNo("Create backup", c.CreateBackup, "Save configuration file before rewriting"),
        YesNo("Match zone", c.MatchZone, "Use first zone matching address"),
        YesNo("Group EchoArea lines", c.GroupEchoAreaLines, "Group together EchoArea lines in SQUISH.CFG"),
        YesNo("Optimize config files", c.OptimizeConfigFiles, "Optimize configuration files when writing"),
        YesNo("Delete bad msgs", c.DeleteBadMsgs, "Delete bad msgs if area is in delete file"),
        Number(c, "AREAS.BBS Level", c.BbsAreaLevel, 3, "Access level for areas listed in AREAS.BBS"),
        Text("\xC3 Locks", c.BbsAreaLocks, "Locks assigned to areas listed in AREAS.BBS"),
        Text("\xC3 Description", c.BbsAreaDescription, "Description for areas listed in AREAS.BBS"),
        Number(c, "\xC0 Node dimensions", c.NodeDimensions, 1,
               "How many dimensions to write (0=smart, 2=n/n, 3=z:n/n, 4=z:n/n.p)"),
    };
}

tui::Rows FilenamesRows(GlobalConfig& c) {
    return {
        Text("Squish", c.SquishConfigFile, "Squish configuration file"),
        Text("Tick", c.TickConfigFile, "Tick configuration file"),
        Text("Queue", c.QueueFile, "Where Ruvo stores forward requests"),
        Text("Delete", c.DeletedAreasFile, "Where Ruvo stores dropped and deleted area tags"),
        Text("Pause", c.PauseFile, "Where Ruvo stores nodelinks' paused areas"),
        Text("Language", c.LanguageFile, "Default language file"),
        Text("Echo rescan", c.RescanBatchFile, "Name of rescan batch file to create"),
        Text("FD rescan", c.FrontDoorRescanFile, "FrontDoor rescan file"),
        Text("UEFTS", c.UeftsVolumeFile, "UEFTS volume file"),
        Text("File stats", c.FileStatsFile, "Where Ruvo stores traffic statistics for file areas"),
    };
}

tui::Rows TemplateRows(GlobalConfig& c) {
    return {
        Text("EchoArea", c.EchoAreaTemplate, "Format for EchoArea lines (%t=tag, %p=path, %s=switches, %n=nodes)"),
        Text("EchoSpec", c.EchoSpecTemplate,
             "Format for ;EchoSpec lines (%t=tag, %a=access level, %l=locks, %d=description)"),
        Text("FileSpec", c.FileSpecTemplate,
             "Format for ;FileSpec lines (%t=tag, %a=access level, %l=locks, %d=description)"),
        Text("Echo rescan", c.RescanLineTemplate, "Template for each line in rescan file (%t=tag, %a=node address)"),
        Text("File list", c.FileListFormat,
             "List file format (%f=file,%d=desc,%p=path,%s=size,%a=area,%c=CRC,%m=date)"),
    };
}

tui::Rows LogRows(GlobalConfig& c) {
    return {
        Text("File", c.LogFile, "Where to log Ruvo's progress"),
        Number(c, "Level", c.LogLevel, 1, "How much information to log (1=minimal, 6=maximum)"),
        YesNo("FD style", c.FrontDoorLogStyle, "Use FrontDoor logging style; `No' for Squish style"),
    };
}

tui::Rows AreasRows(tui::Console& con, GlobalConfig& c) {
    return {
        Action("Echomail", [&con, &c] { return OpenSavedWindow(con, "Echomail", EchomailRows(c)); }),
        Action("File", [&con, &c] { return OpenSavedWindow(con, "File", FileAreaRows(c)); }),
    };
}

tui::Rows EchomailRows(GlobalConfig& c) {
    return {
        Text("Alias", c.EchoAliases, "Alias(es) for echo requests"),
        Text("New areas path", c.NewEchoAreasPath, "Where to create new echomail areas"),
        Text("Group file", c.EchoGroupFile, "Echomail group specifications"),
    };
}

tui::Rows FileAreaRows(GlobalConfig& c) {
    return {
        Text("Alias", c.FileAliases, "Alias(es) for file requests"),
        Text("New areas path", c.NewFileAreasPath, "Where to create new file areas"),
        Text("Group file", c.FileGroupFile, "File group specifications"),
    };
}

tui::Rows MessageRows(GlobalConfig& c) {
    return {
        YesNo("Create copies of messages", c.CopyMessages, "Create copies of generated message"),
        YesNo("Always use INTL line", c.AlwaysUseIntl),
        Text("Fake name", c.FakeName, "Send messages from this name"),
        YesNo("Kill processed", c.KillProcessed, "Delete request message processed by Ruvo"),
        YesNo("Leave unreceived", c.LeaveUnreceived, "Leave processed messages as unreceived"),
        YesNo("Short area list", c.ShortAreaList, "List area tags without descriptions"),
        YesNo("Show area feeds", c.ShowAreaFeeds, "Show feeds for areas"),
        YesNo("Sort areas", c.SortAreas, "Sort area tags"),
        YesNo("Compatible format", c.CompatibleFormat, "Create backwards-compatible formatted messages"),
        YesNo("Notify with list", c.NotifyWithList, "Send a list of areas available when notifying"),
        YesNo("Respond with linked", c.RespondWithLinked, "Include a list of linked areas with replies"),
        YesNo("\xC0 With list", c.RespondWithList, "Include a list of available areas with replies"),
        Text("Default area description", c.DefaultAreaDescription, "Description for areas without one"),
        Text("Query (list) file", c.QueryListFile, "Substitue `available areas' list file"),
    };
}

tui::Rows FilesRows(GlobalConfig& c) {
    return {
        YesNo("Check CRC", c.CheckCrc, "Check CRC on incoming files"),
        YesNo("Fido (f'att)", c.SendFileAttaches, "Send files as file attachments; `No' for FLO files"),
        YesNo("Create RAD files", c.CreateRadFiles, "Create RAD files for announcing hatched files"),
        YesNo("Replace", c.ReplaceFiles, "Delete exisiting file in favour of incoming file"),
        Text("Incoming path", c.IncomingPath, "Path for incoming files"),
        Text("Hold path", c.HoldPath, "Hold directory for TIC files"),
        Text("Send as", c.SendAsName, "Send file attaches from this name"),
    };
}

tui::Rows AnnounceRows(GlobalConfig& c) {
    return {
        Text("To", c.AnnounceTo, "Name that announcement message are addressed to"),
        Text("From", c.AnnounceFrom, "Name that announcement messages are from"),
        Text("Subject (file)", c.FileAnnounceSubject, "Subject line for file announcement messages"),
        Text("Subject (area)", c.AreaAnnounceSubject, "Subject line for area announcement messages"),
        Text("Header file", c.AnnounceHeaderFile, "Header file to appear at the top of announcement messages"),
        Text("Footer file", c.AnnounceFooterFile, "Footer file to appear at the end of announcement messages"),
        Text("New announce tags", c.NewAnnounceTags, "Announce for created areas"),
    };
}

tui::Rows GenerateRows(tui::Console& con, GlobalConfig& c) {
    return {
        Heading("MSGAREA.CTL"),
        Text("\xC3 Area", c.MsgAreaCtlTemplate, CtlAreaHelp),
        Action("\xC0 Extra...", [&con, &c] { return EditExtraLines(con, c.MsgAreaCtlExtra, "Msg Extra"); }),
        Heading("FILEAREA.CTL"),
        Text("\xC3 Area", c.FileAreaCtlTemplate, CtlAreaHelp),
        Action("\xC3 Extra...", [&con, &c] { return EditExtraLines(con, c.FileAreaCtlExtra, "File Extra"); }),
        Text("\xC0 Upload", c.UploadPath, "Path for uploads (blank=download directory)"),
    };
}

tui::Rows SecurityRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        YesNo("Validate name", c.ValidateName, "Ensure `From' name is valid"),
        YesNo("Check for free-riders", c.CheckFreeRiders, "Drop areas carried by free-loaders only"),
        YesNo("Show protected areas", c.ShowProtectedAreas,
              "Show areas regardless of access when listed in a query message"),
        YesNo("Secret system", c.SecretSystem, "Ignore requests from unconfigured nodes"),
        Action("Ignore msgs from...", [&con, &c] { return EditExtraLines(con, c.IgnoreFromList, "Ignore From"); },
               "Ignore requests from certain names"),
        YesNo("Open system", c.OpenSystem, "Accept requests from any address"),
        Number(c, "\xC3 Level", c.OpenSystemLevel, 3, "Access level for open system requests"),
        Text("\xC3 Keys", c.OpenSystemKeys, "Open request keys for accessing locked areas"),
        Action("\xC0 Msg.attributes...", [&con, &c] { return EditAttributes(con, c.OpenSystemAttributes); },
               "Message attributes to open system requests"),
        YesNo("Disable query", c.DisableQuery, "Disallow use of %QUERY token and -Q switch"),
        YesNo("\xC3 Help", c.DisableHelp, "Disallow use of %HELP token and -H switch"),
        YesNo("\xC3 Pause", c.DisablePause, "Disallow use of %PAUSE and %RESUME tokens"),
        YesNo("\xC3 Tic", c.DisableTic, "Disallow use of %TIC token"),
        YesNo("\xC3 Not linked", c.DisableNotLinked, "Disallow use of %NOTLINKED token and -N switch"),
        YesNo("\xC0 Rescan", c.DisableRescan, "Disallow use of %RESCAN token and -R switch"),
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
