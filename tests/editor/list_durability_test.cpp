// The list editors against what else may happen to their files: a FIFO or a device in place of
// the file, a save as a user who may not keep the file's owner.

#include <sys/stat.h>

#include "list_fixture.h"
#include "support/deadline.h"
#include "support/killed.h"
#include "support/other_user.h"

namespace ruvo::editor::testing {
namespace {

TEST_F(ListEditorTest, AFifoOrADeviceInPlaceOfAListFileIsRefusedAtOnce) {
    test::Deadline deadline(30);
    const struct {
        const char* file;
        void (*editor)(tui::Console&, const std::string&);
    } lists[] = {
        {"ECHOFEED.DAT", EditEchoFeeds},
        {"FILEFEED.DAT", EditFileFeeds},
        {"NODELINK.DAT", EditNodelinks},
        {"PROTAREA.DAT", EditProtectedAreas},
    };
    for (const auto& list : lists) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(list.file) + (fifo ? " as a FIFO" : " as /dev/zero"));
            const std::string path = Path(list.file);
            std::filesystem::remove(path);
            // /dev/zero never ends: read as a list it would fill the memory.
            ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
            screens.clear();
            Keys({Esc});
            Run(list.editor);
            EXPECT_EQ(WaitsShowing("Unable to read `" + std::string(list.file) + "'"), 1);
            EXPECT_EQ(screens.size(), 1u);
            struct stat st;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
            EXPECT_EQ(test::Listing(dir), std::string(list.file) + " ");
            std::filesystem::remove(path);
        }
    }
}

// A save by a member of the file's group keeps the group and says on the status line that the
// owner could not be kept.
TEST_F(ListEditorTest, ASaveAsAnotherUserSaysWhatItCouldNotKeep) {
    test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "cannot switch users here";
    const std::string path = Path("NODELINK.DAT");
    WriteBytes(path, Bytes(Feed<store::Nodelink>("2:5020/1", "Sysop"), store::NodelinkAkas{}));
    ASSERT_EQ(::chown(dir.c_str(), 0, test::SharedGroup), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0770), 0);
    ASSERT_EQ(::chown(path.c_str(), 0, test::SharedGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);

    const std::string got = other.Run(true, [&] {
        Keys({Down});
        Edit("Another Sysop");
        Keys({Esc, Enter});  // Yes to "Save changes?"
        EditNodelinks(con, configDir);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return std::string("[gone]");
        std::string text = platform::RowBytes(con.Page, 1);
        text.erase(0, text.find_first_not_of(' '));
        return text + (st.st_gid == test::SharedGroup ? " (group kept)" : " (group lost)");
    });
    EXPECT_EQ(got, "`NODELINK.DAT' kept its group 4242 but not its owner root (group kept)");
    EXPECT_EQ(Records<store::Nodelink>(ReadBytes(path)).at(0).Name.Get(), "Another Sysop");
}

// A save keeps the old list as its backup, with its mode; where no backup can be made (here a
// directory has the name) the list is saved all the same and the status line says so.
TEST_F(ListEditorTest, ASaveKeepsABackupOrSaysWhyNot) {
    const std::string path = Path("NODELINK.DAT"), backup = Path("NODELINK.BAK");
    const std::string old = Bytes(Feed<store::Nodelink>("2:5020/1", "Sysop"), store::NodelinkAkas{});
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "no backup possible" : "backup");
        std::filesystem::remove_all(backup);
        WriteBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        if (blocked) std::filesystem::create_directories(backup + "/taken");
        Keys({Down});
        Edit("Another Sysop");
        Keys({Esc, Enter});  // Yes to "Save changes?"
        EditNodelinks(con, configDir);  // the status line stays: not Run, which wants the screen as found
        EXPECT_EQ(Records<store::Nodelink>(ReadBytes(path)).at(0).Name.Get(), "Another Sysop");
        std::string status = platform::RowBytes(con.Page, 1);
        status.erase(0, status.find_first_not_of(' '));
        if (blocked) {
            EXPECT_EQ(status.substr(0, 52), "`NODELINK.DAT' saved, but no backup NODELINK.BAK: Is");
            EXPECT_TRUE(std::filesystem::is_directory(backup + "/taken"));
        } else {
            EXPECT_EQ(ReadBytes(backup), old);
            EXPECT_EQ(test::ModeOf(backup), 0600u);  // a password file's backup stays the owner's
            EXPECT_EQ(status.find("backup"), std::string::npos);
        }
    }
}

// Another program replaces the list while the editor has it open (by a file of the same size):
// the save asks first. Yes writes the editor's list; No keeps the editor open with it, and
// the other program's file stays.
TEST_F(ListEditorTest, AFileChangedUnderTheEditorIsOverwrittenOnlyOnYes) {
    const std::string path = Path("ECHOFEED.DAT");
    const std::string theirs = Bytes(Feed<store::EchoFeed>("1:1/1", "Theirs"));
    constexpr std::string_view Question = "`ECHOFEED.DAT' was changed by another program. Overwrite?";
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        WriteBytes(path, Bytes(Feed<store::EchoFeed>("2:5020/1", "Ours")));
        screens.clear();
        beforeRead = [&](std::size_t n) {
            if (n == 1) test::ReplaceFile(path, theirs);  // while the form shows
        };
        Keys({Down});
        Edit("Edited");
        Keys({Esc, Enter});  // Yes to "Save changes?"
        if (yes) {
            Keys({Up, Enter});  // Yes: overwrite (the bar starts on No)
        } else {
            Keys({Enter});             // No: back in the form with the edit
            Keys({Esc, Down, Enter});  // No to "Save changes?" this time
        }
        Run(EditEchoFeeds);
        beforeRead = nullptr;
        EXPECT_EQ(WaitsShowing(Question), yes ? 2 : 1);  // a wait per key answering it
        const auto records = Records<store::EchoFeed>(ReadBytes(path));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Name.Get(), yes ? "Edited" : "Theirs");
        if (!yes) {
            // The form came back with the edited record, and "Save changes?" was asked again.
            std::size_t after = screens.size();
            while (after > 0 && Text(screens[after - 1]).find(Question) == std::string::npos) --after;
            ASSERT_LT(after, screens.size());
            EXPECT_NE(Text(screens[after]).find("Edited"), std::string::npos);
            EXPECT_EQ(Text(screens[after]).find("Save changes?"), std::string::npos);
            EXPECT_EQ(WaitsShowing("Save changes?"), 3);
        }
        // What the other program wrote is the backup of an overwrite.
        EXPECT_EQ(test::Listing(dir), yes ? "ECHOFEED.BAK ECHOFEED.DAT " : "ECHOFEED.DAT ");
        if (yes) {
            EXPECT_EQ(ReadBytes(Path("ECHOFEED.BAK")), theirs);
        }
        ::unlink(Path("ECHOFEED.BAK").c_str());
    }
}

// A list save killed after each of its writes (a list of many nodelinks takes several) and its
// rename: the file is the old or the new one, whole, a backup there is the old one whole, and the
// next run leaves no temporary file.
TEST_F(ListEditorTest, AListSaveKilledAtEveryWriteLeavesTheOldOrTheNewFile) {
    const std::string path = Path("NODELINK.DAT");
    std::string old;
    for (int i = 0; i < 3000; ++i)
        old += Bytes(Feed<store::Nodelink>("2:5020/" + std::to_string(i), "Sysop"), store::NodelinkAkas{});
    const auto save = [&] {
        Keys({Down});
        Edit("Another Sysop");
        Keys({Esc, Enter});  // Yes to "Save changes?"
        EditNodelinks(con, configDir);
    };
    WriteBytes(path, old);
    ASSERT_EQ(test::RunStoppedAfter(0, save), 0);
    const std::string saved = ReadBytes(path);
    ASSERT_NE(saved, old);
    long n = 1;
    for (bool finished = false; n < 100 && !finished; ++n) {
        SCOPED_TRACE("killed after file change " + std::to_string(n));
        ::unlink(Path("NODELINK.BAK").c_str());  // it may be a second name of NODELINK.DAT
        WriteBytes(path, old);
        const int exit = test::RunStoppedAfter(n, save);
        finished = exit == 0;
        if (!finished) {
            EXPECT_EQ(exit, 128 + SIGKILL);
        }
        EXPECT_EQ(test::NextRuvocfgRun(dir), 1);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == old || now == saved);
        const bool backedUp = test::Exists(Path("NODELINK.BAK"));
        EXPECT_EQ(test::Listing(dir), backedUp ? "NODELINK.BAK NODELINK.DAT " : "NODELINK.DAT ");
        if (backedUp) {
            EXPECT_EQ(ReadBytes(Path("NODELINK.BAK")), old);
        }
        if (now == saved) {
            EXPECT_TRUE(backedUp);
        }
    }
    EXPECT_GT(n, 3);  // the records go in one write, then the rename: each a point
}

}  // namespace
}  // namespace ruvo::editor::testing
