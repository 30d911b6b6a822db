/*
 * Builds the plain-text reports of the four record lists and hands each to WriteReport under its
 * own file name. Control runs from a Write function, which picks the locale's encoding, to the
 * matching Report function, and from there to ListReport, which walks the list and calls a small
 * block function per record. The feed and nodelink blocks share their opening lines, and the two
 * feed blocks their closing lines too. The lists are only read, and nothing is kept between calls.
 */
#include "editor/list_reports.h"

#include <cstdint>
#include <string_view>

#include "editor/report_file.h"
#include "runtime/strings.h"
#include "store/flags.h"

namespace ruvo::editor {

namespace {

using runtime::PadRight;

std::string PasswordStars(const store::ShortString<8>& password) {
    // The stars are eight whatever the password's length, so the report tells that one is set but
    // neither its text nor how long it is.
    return password.Length() > 0 ? "********" : "";
}

// "No " carries a blank to be as wide as "Yes", so what follows on the line starts in the same
// column for both.
std::string_view YesNoColumn(const store::Bool8& flag) { return flag.Get() ? "Yes" : "No "; }

// The first word of every text in use, each followed by a blank.
template <std::size_t N, std::size_t Count>
std::string FirstWords(const store::ShortString<N> (&texts)[Count]) {
    std::string out;
    // Unused entries leave no gap: with the first and third in use the result is two words, and it
    // does not show which slots they came from. The last word keeps its blank too.
    for (const auto& text : texts)
        if (text.Length() > 0) out += runtime::FirstWord(text.Get()) + " ";
    return out;
}

// Lines 1 to 3 are the same in every feed and nodelink block.
template <class Record>
void NodeHeader(ReportText& report, const Record& r) {
    report.Line(" Node " + r.Address.Get());
    report.Line("  Name: " + PadRight(r.Name.Get(), 40) + "Pw: " + PasswordStars(r.Password));
}

// The lines of a feed from "Aka:" on, alike for echo and file feeds.
template <class Feed>
void FeedTail(ReportText& report, const Feed& r) {
    report.Line("  Aka:  " + r.UseAka.Get());
    report.Line("  Fwds: " + FirstWords(r.ForwardLists));
    report.Line("  Ann:  " + r.AnnounceCreated.Get());
    report.Line("  Path: " + r.NewAreaPath.Get());
    report.Line("  Add:  " + r.AddNodelinks.Get());
    // This empty line parts one record from the next, so a feed's block has to call FeedTail last.
    report.Line();
}

// A report: its title line, an empty line, and the block of every record in list order.
template <class Record, class Block>
std::string ListReport(std::string_view title, const store::RecordList<Record>& list, ReportEncoding encoding,
                       Block block) {
    ReportText report(encoding);
    report.Line(TitleLine(title));
    report.Line();
    // The block gets the whole ListRecord and not just its Rec, because a nodelink's akas are
    // stored beside the record.
    for (const store::ListRecord<Record>& record : list.Records) block(report, record);
    // Bytes is a member of a local object, so a plain return would copy the whole text; the move
    // hands it over.
    return std::move(report.Bytes);
}

template <class Record>
int Count(const store::RecordList<Record>& list) { return static_cast<int>(list.Size()); }

}  // namespace

std::string LevelText(const store::Int16LE& level) {
    // The level is stored signed but shown unsigned: the bits 0xFFFF read as -1 and without the
    // cast would print so, with it they print as 65535. The browse lines use this same text.
    return runtime::LongToText(static_cast<std::uint16_t>(level.Get()));
}

std::string EchoFeedReport(const store::RecordList<store::EchoFeed>& list, ReportEncoding encoding) {
    return ListReport("ECHO FEEDS", list, encoding, [](ReportText& report, const store::ListRecord<store::EchoFeed>& node) {
        const store::EchoFeed& r = node.Rec;
        NodeHeader(report, r);
        report.Line("  Acc:  " + PadRight(LevelText(r.Level), 16) + "Locks: " + r.Locks.Get());
        // The three characters of the flag and the 13 blanks make up the 16 columns of the padded
        // level above, which puts "Msg:" under "Locks:".
        report.Line(std::string("  New:  ") + std::string(YesNoColumn(r.CanCreateAreas)) + "             Msg:  " +
                    store::AttributeLetters(r.Attributes.Get()) + "              Sw: " + r.Switches.Get());
        FeedTail(report, r);
    });
}

std::string FileFeedReport(const store::RecordList<store::FileFeed>& list, ReportEncoding encoding) {
    return ListReport("FILE FEEDS", list, encoding, [](ReportText& report, const store::ListRecord<store::FileFeed>& node) {
        const store::FileFeed& r = node.Rec;
        NodeHeader(report, r);
        report.Line("  Acc:  " + PadRight(LevelText(r.Level), 16) + "Locks: " + r.Locks.Get());
        report.Line(std::string("  New:  ") + std::string(YesNoColumn(r.CanCreateAreas)) + "             Msg:  " +
                    store::AttributeLetters(r.Attributes.Get()) + "              Tic: " +
                    store::FeedTicLetters(r.TicFlags.Get()));
        FeedTail(report, r);
    });
}

std::string NodelinkReport(const store::RecordList<store::Nodelink>& list, ReportEncoding encoding) {
    return ListReport("NODELINKS", list, encoding, [](ReportText& report, const store::ListRecord<store::Nodelink>& node) {
        const store::Nodelink& r = node.Rec;
        NodeHeader(report, r);
        report.Line("  Acc:  " + PadRight(LevelText(r.Level), 16) + "Keys: " + r.Keys.Get());
        report.Line("  Msg:  " + store::AttributeLetters(r.Attributes.Get()) + "            Tic: " +
                    store::NodeTicLetters(r.TicFlags.Get()) + "            Mgmt: " +
                    store::ManagementLetters(r.ManagementFlags.Get()));
        report.Line("  Lang: " + r.LanguageFile.Get());
        // The akas come from node.Akas, not from r; only the address part, the first word of each,
        // is listed.
        report.Line("  Akas: " + FirstWords(node.Akas.Akas));
        report.Line();
    });
}

std::string ProtectedAreaReport(const store::RecordList<store::ProtectedArea>& list, ReportEncoding encoding) {
    return ListReport("PROTECTED AREAS", list, encoding,
                      [](ReportText& report, const store::ListRecord<store::ProtectedArea>& node) {
                          const store::ProtectedArea& r = node.Rec;
                          report.Line(" Area " + r.Tag.Get());
                          report.Line(std::string("  Type: ") + (r.FileArea.Get() ? "File" : "Echo"));
                          report.Line("  Acc:  " + PadRight(LevelText(r.Level), 16) + "Locks: " + r.Locks.Get());
                          report.Line();
                      });
}

void WriteEchoFeedReport(tui::Console& con, const store::RecordList<store::EchoFeed>& list) {
    // The count is of the records in memory, so it includes unsaved ones and those without a key,
    // which a save would leave out.
    WriteReport(con, "ECHOFEED.TXT", EchoFeedReport(list, LocaleReportEncoding()), Count(list));
}
void WriteFileFeedReport(tui::Console& con, const store::RecordList<store::FileFeed>& list) {
    WriteReport(con, "FILEFEED.TXT", FileFeedReport(list, LocaleReportEncoding()), Count(list));
}
void WriteNodelinkReport(tui::Console& con, const store::RecordList<store::Nodelink>& list) {
    WriteReport(con, "NODELINK.TXT", NodelinkReport(list, LocaleReportEncoding()), Count(list));
}
void WriteProtectedAreaReport(tui::Console& con, const store::RecordList<store::ProtectedArea>& list) {
    WriteReport(con, "PROTAREA.TXT", ProtectedAreaReport(list, LocaleReportEncoding()), Count(list));
}

}  // namespace ruvo::editor
