/*
 * Builds the rows for the records of the lists and for the dialogs behind their action rows. The
 * rows write straight into the record, block or switch array passed in and keep references to it,
 * so it must stay where it is until the form is closed. Both kinds of feed share one table, with
 * one row chosen by overload.
 */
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
        // With width 2, k = 1 gives " 1" and k = 10 gives "10", so the digits line up.
        std::string caption = runtime::PadLeft(runtime::LongToText(static_cast<std::int32_t>(k)), captionWidth);
        // The overload that takes a caption: it looks up no description and sets no rule, so a
        // caller that needs one adds it afterwards, as AkaRows does.
        rows.push_back(Text(caption, lines[k - 1], help));
    }
    return rows;
}

constexpr std::string_view ExtraLineHelp = "A line written as it stands into each new area's entry (blank: none)";
constexpr std::string_view AkaHelp = "Another address of this link, such as 2:5020/1234.5 (blank: none)";
constexpr std::string_view ForwardListHelp =
    "Precede file specification with @ for AREAS.BBS/FILEBONE.NA formatted file";

}  // namespace

tui::Rows SwitchRows(const store::FlagDialogKind& kind, std::uint8_t* switches) {
    tui::Rows rows;
    // Rows follow the order of Shown, but a switch byte lies where StoredIndex puts its bit, so a
    // row's position must not be used as the index.
    for (const store::FlagSwitch& s : kind.Shown) rows.push_back(Switch(s.Caption, switches[store::StoredIndex(kind, s.Bit)], s.Help));
    return rows;
}

tui::Rows ForwardListRows(store::ShortString<60> (&lists)[3]) { return LineRows<60>(lists, 0, ForwardListHelp); }
tui::Rows ExtraLineRows(store::Lines<24, 10>& block) { return LineRows<24>(block.Line, 2, ExtraLineHelp); }
tui::Rows AkaRows(store::NodelinkAkas& akas) {
    tui::Rows rows = LineRows<20>(akas.Akas, 2, AkaHelp);
    // Each aka is an address, refused like the record's own; one already stored that is none is
    // shown as it is, with a note.
    const store::FieldSpec& spec = store::AkasSpec();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The get cannot throw here, as LineRows makes nothing but text fields.
        std::get<tui::TextField>(rows[k].Value).Refuse = TextRule(spec);
        // Binds this row's own aka and checks it at each call, so the note goes away once the
        // address is corrected.
        rows[k].LiveHelp = [&spec, &aka = akas.Akas[k]]() -> std::string {
            const std::string why = store::RefusedText(spec, aka.Get(), store::AsCodePage437);
            return why.empty() ? std::string(AkaHelp) : "Not valid, kept until changed: " + why;
        };
    }
    return rows;
}

tui::Rows ProtectedAreaRows(store::ProtectedArea& p) {
    return {
        Text(p, p.Tag),
        YesNo(p, p.FileArea),
        Number(p, p.Level, 5),
        Text(p, p.Locks),
    };
}

// The akas are a block apart from n, so their row is a plain Action with caption and help from
// AkasSpec; FieldAction would look for a member of n.
tui::Rows NodelinkRows(tui::Console& con, store::Nodelink& n, store::NodelinkAkas& akas) {
    return {
        Text(n, n.Address),
        Text(n, n.Name),
        Password(n, n.Password),
        Number(n, n.Level, 5),
        Text(n, n.Keys),
        FieldAction(n, n.Attributes, [&con, &n] { return EditAttributes(con, n.Attributes); }),
        FieldAction(n, n.TicFlags, [&con, &n] { return EditTicFlags(con, n.TicFlags, store::NodelinkTicDialog); }),
        FieldAction(n, n.ManagementFlags, [&con, &n] { return EditManagement(con, n.ManagementFlags); }),
        Text(n, n.LanguageFile),
        Action(store::AkasSpec().Caption, [&con, &akas] { return EditAkas(con, akas); }, store::AkasSpec().Help),
    };
}

namespace {

// The tenth row is the one where the feeds differ: an echomail feed's switches for the areas it
// creates, a file feed's TIC flags.
tui::Row FeedTenthRow(tui::Console&, store::EchoFeed& e) { return Text(e, e.Switches); }
// Both overloads take the console so that FeedRows can call either in the same way; the type of
// the feed picks one.
tui::Row FeedTenthRow(tui::Console& con, store::FileFeed& f) {
    return FieldAction(f, f.TicFlags, [&con, &f] { return EditTicFlags(con, f.TicFlags, store::FeedTicDialog); });
}

// The form of both feeds, in screen order.
template <typename Feed>
tui::Rows FeedRows(tui::Console& con, Feed& f) {
    // Compiles for both feeds as long as they name these members alike; a field that only one has
    // belongs in an overload such as FeedTenthRow.
    return {
        Text(f, f.Address),
        Text(f, f.Name),
        Password(f, f.Password),
        FieldAction(f, f.Attributes, [&con, &f] { return EditAttributes(con, f.Attributes); }),
        YesNo(f, f.CanCreateAreas),
        FieldAction(f, f.ForwardLists, [&con, &f] { return EditForwardLists(con, f.ForwardLists); }),
        Number(f, f.Level, 5),
        Text(f, f.Locks),
        Text(f, f.UseAka),
        FeedTenthRow(con, f),
        Text(f, f.AnnounceCreated),
        Text(f, f.NewAreaPath),
        Text(f, f.AddNodelinks),
    };
}

}  // namespace

tui::Rows EchoFeedRows(tui::Console& con, store::EchoFeed& e) { return FeedRows(con, e); }
tui::Rows FileFeedRows(tui::Console& con, store::FileFeed& f) { return FeedRows(con, f); }

}  // namespace ruvo::editor
