#include "editor/main_menu.h"

#include <string_view>

#include "editor/config_report.h"
#include "editor/dialogs.h"
#include "editor/list_editors.h"
#include "editor/menu_tree.h"
#include "store/config_lock.h"
#include "store/global_config.h"
#include "tui/screen.h"

namespace ruvo::editor {

namespace {

// Where a positioned menu window goes; (0, 0) centres it.
struct Place {
    int X = 0, Y = 0;
};

// One level of the menu tree: its window is framed on the first call only, and the selection
// carries from one call to the next. act handles the chosen action row.
template <class Act>
void RunLevel(std::string_view title, const tui::ItemList& items, Place at, Act act) {
    int selection = 1;
    bool framed = true;
    for (;;) {
        platform::Key key;
        selection = tui::RunForm(at.X, at.Y, title, items, selection, framed, {}, key);
        framed = false;
        if (selection == 0) return;
        act(selection);
    }
}

// A form of values only, centred: RunForm comes back on Escape.
void RunFormOnce(std::string_view title, const tui::ItemList& items) {
    platform::Key key;
    tui::RunForm(0, 0, title, items, 1, true, {}, key);
}

// The same with its own saved screen.
void RunSingleForm(std::string_view title, const tui::ItemList& items) {
    tui::PushScreen();
    RunFormOnce(title, items);
    tui::PopScreen();
}

// Opens a level with its own saved screen.
template <class Act>
void OpenLevel(std::string_view title, const tui::ItemList& items, Place at, Act act) {
    tui::PushScreen();
    RunLevel(title, items, at, act);
    tui::PopScreen();
}

void GeneralMenu() {
    OpenLevel("General", GeneralItems, {}, [](int item) {
        if (item == row::SysopAttributes) EditAttributes(store::Config.SysopAttributes);
    });
}

void GlobalMenu() {
    RunLevel("Global", GlobalItems, {5, 6}, [](int item) {
        switch (item) {
        case row::General: GeneralMenu(); break;
        case row::Filenames: RunSingleForm("Filenames", FilenamesItems); break;
        case row::Template: RunSingleForm("Template", TemplateItems); break;
        case row::Log: RunSingleForm("Log", LogItems); break;
        }
    });
}

void AreasMenu() {
    RunLevel("Areas", AreasItems, {5, 7}, [](int item) {
        switch (item) {
        case row::Echomail: RunSingleForm("Echomail", EchomailItems); break;
        case row::FileAreas: RunSingleForm("File", FileAreaItems); break;
        }
    });
}

void GenerateMenu() {
    RunLevel("Generate", GenerateItems, {}, [](int item) {
        switch (item) {
        case row::MsgAreaExtra: EditExtraLines(store::Config.MsgAreaCtlExtra, "Msg Extra"); break;
        case row::FileAreaExtra: EditExtraLines(store::Config.FileAreaCtlExtra, "File Extra"); break;
        }
    });
}

void ManagerMenu() {
    RunLevel("Manager", ManagerItems, {5, 11}, [](int item) {
        switch (item) {
        case row::EchoFeeds: EditEchoFeeds(); break;
        case row::FileFeeds: EditFileFeeds(); break;
        case row::Nodelinks: EditNodelinks(); break;
        case row::Security: SecurityMenu(); break;
        }
    });
}

// A submenu of the main menu: its own saved screen and a blank status line; the PopScreen
// brings "F10=Export" back.
void OpenFromMain(void (*run)()) {
    tui::PushScreen();
    tui::StatusLine("");
    run();
    tui::PopScreen();
}

}  // namespace

void SecurityMenu() {
    OpenLevel("Security", SecurityItems, {}, [](int item) {
        switch (item) {
        case row::IgnoreFrom: EditExtraLines(store::Config.IgnoreFromList, "Ignore From"); break;
        case row::OpenSystemAttributes: EditAttributes(store::Config.OpenSystemAttributes); break;
        case row::ProtectedAreas: EditProtectedAreas(); break;
        }
    });
}

void MainMenu() {
    // F10 writes the report; a typed capital D stands in for it on terminals that keep F10 for
    // themselves.
    const platform::KeySet exportKeys{platform::key::F10, platform::Typed('D')};
    int selection = 1;
    bool framed = true;
    // Without the configuration lock the help line says so for as long as the menu shows.
    const std::string& lockNote = store::ConfigLockNote();
    tui::StatusLine(lockNote.empty() ? std::string("F10=Export") : "F10=Export   " + lockNote);
    for (;;) {
        platform::Key key;
        selection = tui::RunForm(3, 4, "Main", MainItems, selection, framed, exportKeys, key);
        framed = false;
        if (selection == 0) {
            if (!exportKeys.Contains(key)) return;  // Escape
            WriteConfigReport();     // the bar starts again on "Global"
            continue;
        }
        switch (selection) {
        case row::Global: OpenFromMain(GlobalMenu); break;
        case row::Areas: OpenFromMain(AreasMenu); break;
        case row::Message: OpenFromMain([] { RunFormOnce("Message", MessageItems); }); break;
        case row::Files: OpenFromMain([] { RunFormOnce("Files", FilesItems); }); break;
        case row::Announce: OpenFromMain([] { RunFormOnce("Announce", AnnounceItems); }); break;
        case row::Generate: OpenFromMain(GenerateMenu); break;
        case row::Manager: OpenFromMain(ManagerMenu); break;
        }
    }
}

}  // namespace ruvo::editor
