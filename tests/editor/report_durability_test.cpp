// Reports are replaced through the safe writer under their own name in the current directory: a
// symbolic link planted under the name is replaced by the report and its target left alone, and a
// write that fails keeps the old report whole.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "editor/config_report.h"
#include "editor/list_reports.h"
#include "editor/menu_tree.h"
#include "editor/record_forms.h"
#include "editor_support.h"
#include "runtime/file_io.h"
#include "store/list_file.h"

namespace ruvo::editor::testing {
namespace {

class ReportDurabilityTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        tui::SetPalette(con);
        store::ApplyDefaults(Settings, "./");
        feed.Records.emplace_back().Rec.Address.Set("2:5020/1");
        feed.Records[0].Rec.Name.Set("Areafix");
    }
    store::RecordList<store::EchoFeed> feed;

    struct Report {
        const char* Name;
        std::string (*Expected)(store::GlobalConfig&, const store::RecordList<store::EchoFeed>&);
        void (*Write)(tui::Console&, store::GlobalConfig&, const store::RecordList<store::EchoFeed>&);
    };
    static constexpr Report Reports[] = {
        {"RUVOCFG.TXT", [](store::GlobalConfig& c, const store::RecordList<store::EchoFeed>&) { return ConfigReport(c, ReportEncoding::Dos); },
         [](tui::Console& con, store::GlobalConfig& c, const store::RecordList<store::EchoFeed>&) { WriteConfigReport(con, c); }},
        {"ECHOFEED.TXT", [](store::GlobalConfig&, const store::RecordList<store::EchoFeed>& f) { return EchoFeedReport(f, ReportEncoding::Dos); },
         [](tui::Console& con, store::GlobalConfig&, const store::RecordList<store::EchoFeed>& f) { WriteEchoFeedReport(con, f); }},
    };
};

TEST_F(ReportDurabilityTest, APlantedLinkIsReplacedAndItsTargetKept) {
    for (const Report& report : Reports) {
        SCOPED_TRACE(report.Name);
        const std::string target = ConfigDir / "precious", name = WorkDir / report.Name;
        WriteFile(target, "the file a link was planted at\n");
        ::chmod(target.c_str(), 0640);
        ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
        report.Write(con, Settings, feed);
        EXPECT_EQ(ReadFile(target), "the file a link was planted at\n");
        EXPECT_EQ(test::ModeOf(target), 0640u);
        struct stat st;
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadFile(name), report.Expected(Settings, feed));
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~test::CurrentUmask());  // a new file, not the target's mode
        EXPECT_TRUE(Moments.empty());  // no box
        std::filesystem::remove(name);
    }
    EXPECT_EQ(test::Listing(WorkDir.Path), "");
}

TEST_F(ReportDurabilityTest, AFailedWriteKeepsTheOldReportWhole) {
    for (const Report& report : Reports) {
        SCOPED_TRACE(report.Name);
        const std::string name = WorkDir / report.Name;
        const std::string old = "an old report\r\n";
        WriteFile(name, old);
        Moments.clear();
        Keys({Typed(' ')});
        {
            test::FileSizeLimit limit(100);  // shorter than either report
            report.Write(con, Settings, feed);
        }
        EXPECT_EQ(ReadFile(name), old);
        ASSERT_EQ(Moments.size(), 1u);
        EXPECT_TRUE(Shows(Moments[0].Screen, "Unable to write `" + std::string(report.Name) + "'"));
        EXPECT_EQ(test::Listing(WorkDir.Path), std::string(report.Name) + " ");  // no temporary file
        std::filesystem::remove(name);
    }
}

// What a killed run left of a report (its temporary file, no writer holding it) goes with the next
// report of that name; the temporary file of a report being written right now stays.
TEST_F(ReportDurabilityTest, TheNextReportSweepsWhatAKilledOneLeft) {
    for (const Report& report : Reports) {
        SCOPED_TRACE(report.Name);
        const std::string dead = WorkDir / ("." + std::string(report.Name) + ".k1ll3d");
        const std::string live = WorkDir / ("." + std::string(report.Name) + ".w0rk1n");
        WriteFile(dead, "half a report");
        WriteFile(live, "a report on its way");
        runtime::UniqueFd held(::open(live.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.Value, LOCK_EX), 0);
        report.Write(con, Settings, feed);
        EXPECT_EQ(test::Listing(WorkDir.Path), "." + std::string(report.Name) + ".w0rk1n " + report.Name + " ");
        std::filesystem::remove(live);
        std::filesystem::remove(WorkDir / report.Name);
    }
}

}  // namespace
}  // namespace ruvo::editor::testing
