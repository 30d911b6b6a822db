#include "editor/record_forms.h"

#include <span>

#include "editor/dialogs.h"
#include "editor/menu_rows.h"
#include "runtime/strings.h"

namespace ruvo::editor {

namespace {

// Generated rows k = 1..count over an array of texts; the ten-row lists right-align k in two
// columns.
template <std::size_t N>
tui::Rows LineRows(std::span<store::ShortString<N>> lines, int captionWidth, std::string_view help) {
    tui::Rows rows;
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        std::string caption = runtime::PadLeft(runtime::LongToText(static_cast<std::int32_t>(k)), captionWidth);
        rows.push_back(Text(caption, lines[k - 1], help));
    }
    return rows;
}

constexpr std::string_view ForwardListHelp =
    "Preceed file specification with @ for AREAS.BBS/FILEBONE.NA formatted file";

}  // namespace

tui::Rows SwitchRows(const store::FlagDialogKind& kind, std::uint8_t* switches) {
    tui::Rows rows;
    for (const store::FlagSwitch& s : kind.Shown) rows.push_back(Switch(s.Caption, switches[store::StoredIndex(kind, s.Bit)]));
    return rows;
}

tui::Rows ForwardListRows(store::ShortString<60> (&lists)[3]) { return LineRows<60>(lists, 0, ForwardListHelp); }
tui::Rows ExtraLineRows(store::Lines<24, 10>& block) { return LineRows<24>(block.Line, 2, {}); }
tui::Rows AkaRows(store::NodelinkAkas& akas) {
    tui::Rows rows = LineRows<20>(akas.Akas, 2, {});
    // Each aka is an address, refused like the record's own; one already stored that is none is
    // shown as it is, with a note.
    const store::FieldSpec& spec = store::AkasSpec();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::get<tui::TextField>(rows[k].Value).Refuse = TextRule(spec);
        const std::string why = store::RefusedText(spec, akas.Akas[k].Get());
        if (!why.empty()) rows[k].Help = "Not valid, kept until changed: " + why;
    }
    return rows;
}

tui::Rows ProtectedAreaRows(store::ProtectedArea& p) {
    return {
        Text("Tag", p.Tag, "Tag for this protected area"),
        YesNo("FileArea", p.FileArea, "Is the area a file area; `No' for an echomail area"),
        Number(p, "Level", p.Level, 3, "Access level for this protected area"),
        Text("Locks", p.Locks, "Locks assigned to this protected area"),
    };
}

tui::Rows NodelinkRows(tui::Console& con, store::Nodelink& n, store::NodelinkAkas& akas) {
    return {
        Text(n, "Address", n.Address, "Node address of this nodelink"),
        Text("Name", n.Name, "Sysop's name of this nodelink"),
        Password("Password", n.Password, "Password for this nodelink"),
        Number(n, "Level", n.Level, 3, "Access level for this nodelink"),
        Text("Keys", n.Keys, "This nodelink's keys for accesing locked areas"),
        Action("Msg.attributes...", [&con, &n] { return EditAttributes(con, n.Attributes); }, "Message attributes for messages to this nodelink"),
        Action("Tic flags...", [&con, &n] { return EditTicFlags(con, n.TicFlags, store::NodelinkTicDialog); }, "Flags for nodelinks' entry in TIC.CFG"),
        Action("Management flags...", [&con, &n] { return EditManagement(con, n.ManagementFlags); }, "Management options"),
        Text("Language file", n.LanguageFile, "Language file to use when sending messages to this nodelink"),
        Action("Akas...", [&con, &akas] { return EditAkas(con, akas); }, "Akas of this nodelink"),
    };
}

tui::Rows EchoFeedRows(tui::Console& con, store::EchoFeed& e) {
    return {
        Text(e, "Address", e.Address, "Node address of this echomail feed"),
        Text("Name", e.Name, "Name of this echomail feed's echomail area manager"),
        Password("Password", e.Password, "Your password for this echomail feed's system"),
        Action("Msg.attributes...", [&con, &e] { return EditAttributes(con, e.Attributes); }, "Message attributes for messages to this echomail feed"),
        YesNo("Can create areas", e.CanCreateAreas, "Allow this echomail feed to create new echomail areas"),
        Action("Forward list...", [&con, &e] { return EditForwardLists(con, e.ForwardLists); },
               "List of echomail areas available to you on this echomail feed's system"),
        Number(e, "Level", e.Level, 3, "Access level for areas created from this echomail feed"),
        Text("Locks", e.Locks, "Locks assigned to areas created from this echomail feed"),
        Text(e, "Use Aka", e.UseAka, "Originating address when sending messages to this echomail feed"),
        Text("Switches", e.Switches, "Squish echo area switches for new areas; `-a'=add areas to AREAS.BBS"),
        Text("Announce created", e.AnnounceCreated, "Announce created areas in these echomail areas"),
        Text("New area path", e.NewAreaPath, "Create areas from this echomail feed in this directory"),
        Text("\xC0 Nodelinks", e.AddNodelinks, "Add these nodelinks to new areas created by this echomail feed"),
    };
}

tui::Rows FileFeedRows(tui::Console& con, store::FileFeed& f) {
    return {
        Text(f, "Address", f.Address, "Node address of this file feed"),
        Text("Name", f.Name, "Name of this file feed's file area manager"),
        Password("Password", f.Password, "Your password for this file feed's system"),
        Action("Msg.attributes...", [&con, &f] { return EditAttributes(con, f.Attributes); }, "Message attributes for messages to this file feed"),
        YesNo("Can create areas", f.CanCreateAreas, "Allow this file feed to create new file areas"),
        Action("Forward list...", [&con, &f] { return EditForwardLists(con, f.ForwardLists); },
               "List of file areas available to you on this file feed's system"),
        Number(f, "Level", f.Level, 3, "Access level for areas create by this file feed"),
        Text("Locks", f.Locks, "Locks assigned to areas created by this file feed"),
        Text(f, "Use Aka", f.UseAka, "Originating address when sending messages to this file feed"),
        Action("Tic flags...", [&con, &f] { return EditTicFlags(con, f.TicFlags, store::FeedTicDialog); }, "Flags to add to this feed's entry in TIC.CFG"),
        Text("Announce created", f.AnnounceCreated, "Announce created areas in these echomail areas"),
        Text("New area path", f.NewAreaPath, "Create new areas from this file feed in this directory"),
        Text("\xC0 Nodelinks", f.AddNodelinks, "Add these nodelinks to new areas created by this file feed"),
    };
}

}  // namespace ruvo::editor
