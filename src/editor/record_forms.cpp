#include "editor/record_forms.h"

#include <span>

#include "editor/menu_rows.h"
#include "runtime/strings.h"

namespace ruvo::editor {

tui::ItemList EchoFeedItems, FileFeedItems, NodelinkItems, ProtectedAreaItems;
tui::ItemList AttributeItems, ManagementItems, NodelinkTicItems, FeedTicItems;
tui::ItemList ForwardListItems, ExtraLineItems, AkaItems;

store::EchoFeed EchoFeedScratch;
store::FileFeed FileFeedScratch;
store::Nodelink NodelinkScratch;
store::ProtectedArea ProtectedAreaScratch;

store::NodelinkAkas AkaScratch;
store::ShortString<60> ForwardListScratch[3];
store::Lines<24, 10> ExtraLineScratch;

std::uint8_t AttributeSwitch[4];
std::uint8_t ManagementSwitch[5];
std::uint8_t TicSwitch[8];

namespace {

static_assert(std::size(AttributeSwitch) == std::size(store::AttributeBits));
static_assert(std::size(ManagementSwitch) == std::size(store::ManagementBits));
static_assert(std::size(TicSwitch) == std::size(store::TicBits));

// A switch list: the dialog kind's switches in the order it shows them, each bound to the byte
// that stands for its bit.
void BuildSwitchList(tui::ItemList& list, const store::FlagDialogKind& kind, std::uint8_t* switches) {
    tui::FreeItems(list);
    for (const store::FlagSwitch& s : kind.Shown) {
        MenuRow row = Switch(s.Caption, switches[store::StoredIndex(kind, s.Bit)]);
        tui::AddItem(row.Caption, row.Value, row.TypeSpec, row.Help, list);
    }
}

// Generated rows k = 1..count over an array of texts; the ten-row lists right-align k in two
// columns.
template <std::size_t N>
void BuildLineList(tui::ItemList& list, std::span<store::ShortString<N>> lines, int captionWidth,
                   std::string_view help) {
    tui::FreeItems(list);
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        std::string caption = runtime::PadLeft(runtime::LongToText(static_cast<std::int32_t>(k)), captionWidth);
        MenuRow row = Text(caption, lines[k - 1], help);
        tui::AddItem(row.Caption, row.Value, row.TypeSpec, row.Help, list);
    }
}

constexpr std::string_view ForwardListHelp =
    "Preceed file specification with @ for AREAS.BBS/FILEBONE.NA formatted file";

}  // namespace

void BuildRecordForms() {
    BuildLineList<20>(AkaItems, AkaScratch.Akas, 2, {});
    BuildSwitchList(AttributeItems, store::AttributeDialog, AttributeSwitch);
    BuildSwitchList(ManagementItems, store::ManagementDialog, ManagementSwitch);
    BuildSwitchList(NodelinkTicItems, store::NodelinkTicDialog, TicSwitch);
    BuildSwitchList(FeedTicItems, store::FeedTicDialog, TicSwitch);
    BuildLineList<24>(ExtraLineItems, ExtraLineScratch.Line, 2, {});
    BuildLineList<60>(ForwardListItems, ForwardListScratch, 0, ForwardListHelp);

    store::ProtectedArea& p = ProtectedAreaScratch;
    BuildList(ProtectedAreaItems, {
        Text("Tag", p.Tag, "Tag for this protected area"),
        YesNo("FileArea", p.FileArea, "Is the area a file area; `No' for an echomail area"),
        Number("Level", p.Level, 3, "Access level for this protected area"),
        Text("Locks", p.Locks, "Locks assigned to this protected area"),
    });

    store::Nodelink& n = NodelinkScratch;
    BuildList(NodelinkItems, {
        Text("Address", n.Address, "Node address of this nodelink"),
        Text("Name", n.Name, "Sysop's name of this nodelink"),
        Password("Password", n.Password, "Password for this nodelink"),
        Number("Level", n.Level, 3, "Access level for this nodelink"),
        Text("Keys", n.Keys, "This nodelink's keys for accesing locked areas"),
        Action("Msg.attributes...", "Message attributes for messages to this nodelink"),
        Action("Tic flags...", "Flags for nodelinks' entry in TIC.CFG"),
        Action("Management flags...", "Management options"),
        Text("Language file", n.LanguageFile, "Language file to use when sending messages to this nodelink"),
        Action("Akas...", "Akas of this nodelink"),
    });

    store::EchoFeed& e = EchoFeedScratch;
    BuildList(EchoFeedItems, {
        Text("Address", e.Address, "Node address of this echomail feed"),
        Text("Name", e.Name, "Name of this echomail feed's echomail area manager"),
        Password("Password", e.Password, "Your password for this echomail feed's system"),
        Action("Msg.attributes...", "Message attributes for messages to this echomail feed"),
        YesNo("Can create areas", e.CanCreateAreas, "Allow this echomail feed to create new echomail areas"),
        Action("Forward list...", "List of echomail areas available to you on this echomail feed's system"),
        Number("Level", e.Level, 3, "Access level for areas created from this echomail feed"),
        Text("Locks", e.Locks, "Locks assigned to areas created from this echomail feed"),
        Text("Use Aka", e.UseAka, "Originating address when sending messages to this echomail feed"),
        Text("Switches", e.Switches, "Squish echo area switches for new areas; `-a'=add areas to AREAS.BBS"),
        Text("Announce created", e.AnnounceCreated, "Announce created areas in these echomail areas"),
        Text("New area path", e.NewAreaPath, "Create areas from this echomail feed in this directory"),
        Text("\xC0 Nodelinks", e.AddNodelinks, "Add these nodelinks to new areas created by this echomail feed"),
    });

    store::FileFeed& f = FileFeedScratch;
    BuildList(FileFeedItems, {
        Text("Address", f.Address, "Node address of this file feed"),
        Text("Name", f.Name, "Name of this file feed's file area manager"),
        Password("Password", f.Password, "Your password for this file feed's system"),
        Action("Msg.attributes...", "Message attributes for messages to this file feed"),
        YesNo("Can create areas", f.CanCreateAreas, "Allow this file feed to create new file areas"),
        Action("Forward list...", "List of file areas available to you on this file feed's system"),
        Number("Level", f.Level, 3, "Access level for areas create by this file feed"),
        Text("Locks", f.Locks, "Locks assigned to areas created by this file feed"),
        Text("Use Aka", f.UseAka, "Originating address when sending messages to this file feed"),
        Action("Tic flags...", "Flags to add to this feed's entry in TIC.CFG"),
        Text("Announce created", f.AnnounceCreated, "Announce created areas in these echomail areas"),
        Text("New area path", f.NewAreaPath, "Create new areas from this file feed in this directory"),
        Text("\xC0 Nodelinks", f.AddNodelinks, "Add these nodelinks to new areas created by this file feed"),
    });
}

}  // namespace ruvo::editor
