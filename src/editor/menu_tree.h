// The fifteen settings menus. Their rows point into the one GlobalConfig (store::Config); they are
// built once at start-up, after the record is loaded, and live for the whole run.
#pragma once

#include "tui/form.h"

namespace ruvo::editor {

extern tui::ItemList MainItems;       // "Main"
extern tui::ItemList GlobalItems;     // "Global"
extern tui::ItemList GeneralItems;    // "General"
extern tui::ItemList FilenamesItems;  // "Filenames"
extern tui::ItemList TemplateItems;   // "Template"
extern tui::ItemList LogItems;        // "Log"
extern tui::ItemList AreasItems;      // "Areas"
extern tui::ItemList EchomailItems;   // "Echomail"
extern tui::ItemList FileAreaItems;   // "File"
extern tui::ItemList MessageItems;    // "Message"
extern tui::ItemList FilesItems;      // "Files"
extern tui::ItemList AnnounceItems;   // "Announce"
extern tui::ItemList GenerateItems;   // "Generate"
extern tui::ItemList SecurityItems;   // "Security"
extern tui::ItemList ManagerItems;    // "Manager"

// Row numbers the menus dispatch on; they follow the tables in menu_tree.cpp.
namespace row {
constexpr int Global = 1, Areas = 2, Message = 3, Files = 4, Announce = 5, Generate = 6, Manager = 7;
constexpr int General = 1, Filenames = 2, Template = 3, Log = 4;
constexpr int SysopAttributes = 2;
constexpr int Echomail = 1, FileAreas = 2;
constexpr int MsgAreaExtra = 3, FileAreaExtra = 6;
constexpr int EchoFeeds = 1, FileFeeds = 2, Nodelinks = 3, Security = 4;
constexpr int IgnoreFrom = 5, OpenSystemAttributes = 9, ProtectedAreas = 16;
}  // namespace row

void BuildMenuTree();

}  // namespace ruvo::editor
