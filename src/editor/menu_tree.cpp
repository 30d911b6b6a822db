/*
 * Builds the settings menus as tables of rows that edit one GlobalConfig in place. A row that
 * opens a submenu builds that submenu's table when it is opened, and the table lives until its
 * window closes. The console and the configuration are held by reference and must outlive the
 * rows, while the directory is copied into the callbacks that need it. Whether something changed
 * is returned from the innermost window through the open callbacks to the main menu; the rows of
 * the list editors return false instead.
 */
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
    // Pushed before the status line is blanked: the saved screen must still hold the main menu's
    // top line, or PopScreen would put back a blank one.
    tui::PushScreen(con);
    tui::StatusLine(con, "");
    const bool changed = OpenWindow(con, title, rows, at);
    tui::PopScreen(con);
    return changed;
}

}  // namespace

// The rows that open a menu take their captions, help lines and window titles from the menu
// places of the field descriptions (store/record_fields.h), as the document's comments do.
// Captions that begin with "\xC3 " (a branch) or "\xC0 " (the last branch) belong to the row above.
// A list editor saves its own file: what is done there is no change of RUVO.DAT.
tui::Rows MainRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    // Global, Areas and Manager open at a fixed column and row, such as {5, 6}; the other four
    // pass no Place and get (0, 0), which centres them.
    return {
        MenuAction(store::GlobalMenu, [&con, &c] { return FromMain(con, store::GlobalMenu.Title(), GlobalRows(con, c), {5, 6}); }),
        MenuAction(store::AreasMenu, [&con, &c] { return FromMain(con, store::AreasMenu.Title(), AreasRows(con, c), {5, 7}); }),
        MenuAction(store::MessageMenu, [&con, &c] { return FromMain(con, store::MessageMenu.Title(), MessageRows(c)); }),
        MenuAction(store::FilesMenu, [&con, &c] { return FromMain(con, store::FilesMenu.Title(), FilesRows(c)); }),
        MenuAction(store::AnnounceMenu, [&con, &c] { return FromMain(con, store::AnnounceMenu.Title(), AnnounceRows(c)); }),
        MenuAction(store::GenerateMenu, [&con, &c] { return FromMain(con, store::GenerateMenu.Title(), GenerateRows(con, c)); }),
        MenuAction(store::ManagerMenu,
                   [&con, &c, configDir] { return FromMain(con, store::ManagerMenu.Title(), ManagerRows(con, c, configDir), {5, 11}); }),
    };
}

// These windows open over the Global menu, so they use OpenSavedWindow and not FromMain: the top
// line is already blank, and closing one brings the Global menu back as it was.
tui::Rows GlobalRows(tui::Console& con, GlobalConfig& c) {
    return {
        MenuAction(store::GeneralMenu, [&con, &c] { return OpenSavedWindow(con, store::GeneralMenu.Title(), GeneralRows(con, c)); }),
        MenuAction(store::FilenamesMenu, [&con, &c] { return OpenSavedWindow(con, store::FilenamesMenu.Title(), FilenamesRows(c)); }),
        MenuAction(store::TemplateMenu, [&con, &c] { return OpenSavedWindow(con, store::TemplateMenu.Title(), TemplateRows(c)); }),
        MenuAction(store::LogMenu, [&con, &c] { return OpenSavedWindow(con, store::LogMenu.Title(), LogRows(c)); }),
    };
}

// The record goes along with each member because the description is looked up from the two
// together; a member of another record would not find its own. Five characters are enough for
// 65535, the largest unsigned 16-bit value.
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

// No console is passed here, as no row of this table opens a window; the tables that take a
// console have at least one row that does.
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

// LogLevel is edited in one character, so no more than a single digit can be typed; the number
// rule of its description may narrow that further.
tui::Rows LogRows(GlobalConfig& c) {
    return {
        Text(c, c.LogFile),
        Number(c, c.LogLevel, 1),
        YesNo(c, c.FrontDoorLogStyle),
    };
}

// Saved screens stack here: closing Echomail or File pops back to the Areas window, and closing
// that one pops back to the main menu.
tui::Rows AreasRows(tui::Console& con, GlobalConfig& c) {
    return {
        MenuAction(store::EchomailMenu, [&con, &c] { return OpenSavedWindow(con, store::EchomailMenu.Title(), EchomailRows(c)); }),
        MenuAction(store::FileAreaMenu, [&con, &c] { return OpenSavedWindow(con, store::FileAreaMenu.Title(), FileAreaRows(c)); }),
    };
}

tui::Rows EchomailRows(GlobalConfig& c) {
    return {
        Text(c, c.EchoAliases),
        Text(c, c.NewEchoAreasPath),
        Text(c, c.EchoGroupFile),
    };
}

// Mirrors EchomailRows with the members for file areas; the two tables share no field, so an edit
// in one leaves the other as it was.
tui::Rows FileAreaRows(GlobalConfig& c) {
    return {
        Text(c, c.FileAliases),
        Text(c, c.NewFileAreasPath),
        Text(c, c.FileGroupFile),
    };
}

// The rows are bound to the bytes of c itself. There is no working copy to confirm or roll back in
// this table, so whether an edit reaches the disk is decided by the code that saves c.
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

// The order of the lines is the order on the screen. Caption, help and rules are found through the
// member, so moving a line moves the row and nothing else.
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

// Whether one of these rows refuses what is typed is decided by the role in its field's
// description, not here: TextRule gives no rule to a field that holds no addresses.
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

// The headings take their text from group descriptions, since no field stands behind them. Both
// blocks of extra lines go through the same dialog, each call with its own block and its own text.
tui::Rows GenerateRows(tui::Console& con, GlobalConfig& c) {
    return {
        Heading(store::MsgAreaCtlGroup.Title(), store::MsgAreaCtlGroup.Help),
        Text(c, c.MsgAreaCtlTemplate),
        FieldAction(c, c.MsgAreaCtlExtra, [&con, &c] { return EditExtraLines(con, c.MsgAreaCtlExtra, "Msg Extra"); }),
        Heading(store::FileAreaCtlGroup.Title(), store::FileAreaCtlGroup.Help),
        Text(c, c.FileAreaCtlTemplate),
        FieldAction(c, c.FileAreaCtlExtra, [&con, &c] { return EditExtraLines(con, c.FileAreaCtlExtra, "File Extra"); }),
        Text(c, c.UploadPath),
    };
}

// Mixes settings of c with one list editor. Only the last row needs configDir, and it returns
// false because its records are not part of c; the other rows report their changes as usual.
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
        MenuAction(store::ProtectedAreasMenu, [&con, configDir] { EditProtectedAreas(con, configDir); return false; }),
    };
}

// configDir comes down from MainRows and goes on to SecurityRows. Each callback captures it by
// value, so none depends on the caller's string still being there when Enter is pressed.
tui::Rows ManagerRows(tui::Console& con, GlobalConfig& c, const std::string& configDir) {
    return {
        MenuAction(store::EchoFeedsMenu, [&con, configDir] { EditEchoFeeds(con, configDir); return false; }),
        MenuAction(store::FileFeedsMenu, [&con, configDir] { EditFileFeeds(con, configDir); return false; }),
        MenuAction(store::NodelinksMenu, [&con, configDir] { EditNodelinks(con, configDir); return false; }),
        MenuAction(store::SecurityMenu,
                   [&con, &c, configDir] { return OpenSavedWindow(con, store::SecurityMenu.Title(), SecurityRows(con, c, configDir)); }),
    };
}

}  // namespace ruvo::editor
