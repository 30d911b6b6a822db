// RUVO.DAT against what else may be on the disk: a FIFO or a device in its place, a file of
// another owner.

#include <fcntl.h>
#include <sys/stat.h>

#include "editor_support.h"
#include "support/deadline.h"
#include "store/config_lock.h"
#include "support/killed.h"
#include "support/other_user.h"

namespace ruvo::editor::testing {
namespace {

TEST_F(EditorTest, AFifoOrADeviceInPlaceOfRuvoDatIsRefusedAtOnce) {
    test::Deadline deadline(30);
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "/dev/zero");
        std::filesystem::remove(ConfigFile());
        ASSERT_EQ(fifo ? ::mkfifo(ConfigFile().c_str(), 0600) : ::symlink("/dev/zero", ConfigFile().c_str()), 0);
        Moments.clear();
        ResetToolkit();
        Keys({Typed(' ')});  // any key closes the box
        EXPECT_EQ(Run(), 1);
        EXPECT_NE(FirstShowing("Unable to read `RUVO.DAT'"), nullptr);
        EXPECT_EQ(FirstShowing("not found, create?"), nullptr);
        EXPECT_EQ(Term.KeysLeft(), 0u);
        struct stat st;
        ASSERT_EQ(::lstat(ConfigFile().c_str(), &st), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        EXPECT_EQ(test::Listing(ConfigDir.Path), "RUVO.DAT ");
    }
}

// The save at the end by a member of the file's group keeps the group; what it could not keep is
// said on standard error once the terminal is handed back.
TEST_F(EditorTest, TheSaveAtTheEndSaysWhatItCouldNotKeepAfterTheTerminalIsBack) {
    test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "cannot switch users here";
    WriteDefaults();
    ASSERT_EQ(::chown(ConfigDir.Path.c_str(), 0, test::SharedGroup), 0);
    ASSERT_EQ(::chmod(ConfigDir.Path.c_str(), 0770), 0);
    ASSERT_EQ(::chown(ConfigFile().c_str(), 0, test::SharedGroup), 0);
    ASSERT_EQ(::chmod(ConfigFile().c_str(), 0660), 0);
    ASSERT_EQ(::chmod(WorkDir.Path.c_str(), 0777), 0);

    const std::string got = other.Run(true, [&] {
        // Files, "Check CRC" toggled; Escape twice; Yes to "Save changes?".
        Keys({Down, Down, Down, Enter, Enter, Esc, Esc, Enter});
        int err[2];
        if (::pipe(err) != 0) return std::string("[no pipe]");
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[1]);
        const int code = Run();
        const int restoresAtEnd = Term.RestoreCount();
        ::close(STDERR_FILENO);
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
        struct stat st;
        if (::stat(ConfigFile().c_str(), &st) != 0) return std::string("[gone]");
        return std::to_string(code) + " restored " + std::to_string(restoresAtEnd) + " " + said +
               (st.st_gid == test::SharedGroup ? "group kept" : "group lost");
    });
    EXPECT_EQ(got, "0 restored 1 ruvocfg: `RUVO.DAT' kept its group 4242 but not its owner root\ngroup kept");
    EXPECT_EQ(test::ModeOf(ConfigFile()), 0660u);
}

// Another program replaces RUVO.DAT while the editor runs: the save at the end asks first. Yes
// writes the editor's settings; No is as a failed save ("Save changes?" again), and the other
// program's file stays when the user then drops the changes.
TEST_F(EditorTest, ARuvoDatChangedUnderTheEditorIsOverwrittenOnlyOnYes) {
    constexpr std::string_view Question = "`RUVO.DAT' was changed by another program. Overwrite?";
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ::unlink((ConfigDir / "RUVO.BAK").c_str());
        const store::GlobalConfig mine = WriteDefaults();
        store::GlobalConfig theirs;
        store::ApplyDefaults(theirs, ConfigDir.Path + "/");
        theirs.SysopName.Set("Written Elsewhere");
        struct Context {
            std::vector<Moment>* Moments;
            std::string Path, Bytes;
        } context{&Moments, ConfigFile(), editor::testing::Bytes(theirs)};
        Moments.clear();
        ResetToolkit();
        Term.OnRead(
            [](platform::HeadlessTerminal& t, void* p) {
                auto& c = *static_cast<Context*>(p);
                if (c.Moments->empty()) test::ReplaceFile(c.Path, c.Bytes);  // at the first key wait
                c.Moments->push_back({t.Shown(), t.NowMs()});
            },
            &context);
        // Files, "Check CRC" toggled; Escape twice; Yes to "Save changes?".
        Keys({Down, Down, Down, Enter, Enter, Esc, Esc, Enter});
        if (yes)
            Keys({Up, Enter});  // the bar starts on No
        else
            Keys({Enter, Down, Enter});  // No to overwriting, then No to "Save changes?"
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Term.KeysLeft(), 0u);
        EXPECT_NE(FirstShowing(Question), nullptr);
        store::GlobalConfig now;
        ASSERT_EQ(store::LoadConfig(ConfigDir.Path + "/", now), store::LoadResult::Ok);
        EXPECT_EQ(now.SysopName.Get(), yes ? mine.SysopName.Get() : "Written Elsewhere");
        EXPECT_EQ(now.CheckCrc.Value != theirs.CheckCrc.Value, yes);
        int asked = 0;
        for (const Moment& m : Moments) asked += Shows(m.Screen, "Save changes?") && !Shows(m.Screen, "Overwrite");
        EXPECT_EQ(asked, yes ? 1 : 3);  // a wait per key: Enter; Enter, then Down and Enter
        // What the other program wrote is the backup of an overwrite.
        EXPECT_EQ(test::Listing(ConfigDir.Path), yes ? "RUVO.BAK RUVO.DAT " : "RUVO.DAT ");
        if (yes) {
            EXPECT_EQ(test::ReadFile(ConfigDir / "RUVO.BAK"), context.Bytes);
        }
    }
}

// A configuration directory that cannot be locked (here: one the user may write but not read) is
// no reason to refuse: the main menu says so on its top line for as long as it shows.
TEST_F(EditorTest, WithoutTheLockTheMainMenuSaysSo) {
    test::OtherUser other;
    if (!other.Available) GTEST_SKIP() << "cannot switch users here";
    WriteDefaults();
    ASSERT_EQ(::chmod(ConfigDir.Path.c_str(), 0333), 0);
    ASSERT_EQ(::chmod(WorkDir.Path.c_str(), 0777), 0);
    const std::string got = other.Run(false, [&] {
        const store::ConfigRun run = store::BeginConfigRun(store::ConfigDirFromEnvironment(), stderr, false);
        if (!run.Proceed) return std::string("[refused]");
        Keys({Enter, Esc, Esc});  // Global and back: the line comes back with the main menu
        if (Run({}, run.LockNote) != 0) return std::string("[failed]");
        std::string lines;
        for (const Moment& m : {Moments.front(), Moments.back()}) {
            std::string row = platform::RowBytes(m.Screen, 1);
            lines += row.erase(0, row.find_first_not_of(' ')) + "|";
        }
        return lines;
    });
    EXPECT_EQ(got, "F10=Report   Not locked: another ruvocfg may write here too|"
                   "F10=Report   Not locked: another ruvocfg may write here too|");
}

// The save at the end killed after each of its writes and its rename: RUVO.DAT is the old or the
// new one, whole, a backup there is the old one whole, and the next run leaves no temporary file.
TEST_F(EditorTest, TheSaveAtTheEndKilledAtEveryWriteLeavesTheOldOrTheNewFile) {
    const auto save = [&] {
        Keys({Down, Down, Down, Enter, Enter, Esc, Esc, Enter});  // Check CRC toggled; Yes to "Save changes?"
        Run();
    };
    const std::string old = Bytes(WriteDefaults());
    ASSERT_EQ(test::RunStoppedAfter(0, save), 0);
    const std::string saved = test::ReadFile(ConfigFile());
    ASSERT_NE(saved, old);
    bool finished = false;
    for (long n = 1; n < 20 && !finished; ++n) {
        SCOPED_TRACE("killed after file change " + std::to_string(n));
        ::unlink((ConfigDir / "RUVO.BAK").c_str());  // it may be a second name of RUVO.DAT
        test::WriteFile(ConfigFile(), old);
        const int exit = test::RunStoppedAfter(n, save);
        finished = exit == 0;
        if (!finished) {
            EXPECT_EQ(exit, 128 + SIGKILL);
        }
        EXPECT_EQ(test::NextRuvocfgRun(ConfigDir.Path), 1);
        const std::string now = test::ReadFile(ConfigFile());
        EXPECT_TRUE(now == old || now == saved);
        const bool backedUp = test::Exists(ConfigDir / "RUVO.BAK");
        EXPECT_EQ(test::Listing(ConfigDir.Path), backedUp ? "RUVO.BAK RUVO.DAT " : "RUVO.DAT ");
        if (backedUp) {
            EXPECT_EQ(test::ReadFile(ConfigDir / "RUVO.BAK"), old);
        }
        if (now == saved) {
            EXPECT_TRUE(backedUp);
        }
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace ruvo::editor::testing
