/*
 * Runs the configuration check over records built in memory, with a scratch directory for the
 * files and directories that the settings name. The fixture holds what the check takes together:
 * the bytes of the files, one FileRead for each file, and the directory from which relative names
 * are resolved. A test first sets fields or read states, then compares the lines of the check
 * exactly, in text and order. The last test hands a list over through a callback, to see what is
 * counted when its file turns out damaged afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/config_check.h"
#include "store/config_document.h"
#include "store/config_lock.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ScratchDir;
using test::WriteFile;

std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Throws on an unknown name, so a misspelt field fails the test instead of writing to some other
// place.
const FieldSpec& FieldNamed(const RecordLayout& layout, std::string_view name) {
    for (const FieldSpec& f : layout.Fields)
        if (f.Name == name) return f;
    throw std::runtime_error("no field " + std::string(name));
}

// A record of the layout with these texts and every other byte zero.
std::string Unit(const RecordLayout& layout, std::initializer_list<std::pair<const char*, std::string>> texts) {
    // A text starts with its length byte, so the zero fill leaves each text empty and each number
    // 0.
    std::string unit(layout.UnitSize, '\0');
    for (const auto& [name, text] : texts) SetText(Bytes(unit), FieldNamed(layout, name), 0, text);
    return unit;
}

// ConfigDir is built from Dir.Path, so Dir has to stay declared before it. In Read, entry 0 is
// RUVO.DAT and entry 1 + i is list i.
struct Fixture {
    ScratchDir Dir{"check"};
    std::string ConfigDir = Dir.Path + "/";
    ConfigBytes Files;
    FileRead Read[1 + ListCount];

    Fixture() {
        GlobalConfig settings{};  // every file name empty: nothing to check
        Files.Settings = std::string(reinterpret_cast<const char*>(&settings), sizeof settings);
        Read[0] = {0, "RUVO.DAT", FileState::Ok, 0, sizeof settings};
        // A missing list is no problem to the check. The tests that fill Files.Lists leave these
        // entries as Missing, and the records are judged all the same.
        for (std::size_t i = 0; i < ListCount; ++i) Read[1 + i] = {1 + i, std::string(ListLayouts[i]->FileName), FileState::Missing, 0, 0};
    }
    void Set(const char* field, const std::string& text) { SetText(Bytes(*Files.Settings), FieldNamed(SettingsLayout, field), 0, text); }
    std::vector<std::string> Check() { return CheckConfig(Files, Read, ConfigDir); }
    std::string Shown() { return ShownConfigDir(ConfigDir); }
};

TEST(ConfigCheck, AConfigurationWithoutProblemsSaysNothing) {
    Fixture f;
    mkdir((f.Dir / "logs").c_str(), 0755);
    WriteFile(f.Dir / "squish.cfg", "");
    f.Set("SquishConfigFile", "SQUISH.CFG");  // found in another letter case
    f.Set("LogFile", "logs/RUVO.LOG");         // a new file in a directory that exists
    f.Set("PauseFile", "RUVO.PAU");            // in the configuration directory itself
    f.Set("NewEchoAreasPath", f.Dir.Path + "/LOGS/");
    // The zeroed settings hold level 0, which is outside 1 to 6 and would give a line of its own.
    SetWord(Bytes(*f.Files.Settings), FieldNamed(SettingsLayout, "LogLevel"), 6);
    f.Files.Lists[2] = Unit(NodelinkLayout, {{"Address", "2:2448/5"}, {"Password", "SECRET"}}) +
                       Unit(NodelinkLayout, {{"Address", "2:2448/6"}, {"Password", "OTHER"}});
    EXPECT_EQ(f.Check(), std::vector<std::string>{});
}

// The lines of RUVO.DAT are expected in the alphabetical order of their fields, whatever the order
// in which they are set here. The line for LogLevel comes from the zero fill alone.
TEST(ConfigCheck, EachProblemInTheOrderOfTheFiles) {
    Fixture f;
    const std::string dir = f.Shown();
    f.Set("SquishConfigFile", "SQUISH.CFG");
    f.Set("AnnounceHeaderFile", "/nowhere/HEADER.TXT");
    f.Set("TickConfigFile", ".");                  // a directory where a file should be
    f.Set("LogFile", "logs/RUVO.LOG");
    f.Set("NewFileAreasPath", "FILES/");
    (*f.Files.Settings)[offsetof(GlobalConfig, SysopName)] = 60;  // above the field's 35
    // Point 0 is the node itself, so "2:2448/1.0" is a duplicate of "2:2448/1" although the texts
    // differ. The second record sets no password and gets a line for that as well.
    f.Files.Lists[0] = Unit(EchoFeedLayout, {{"Address", "2:2448/1"}, {"Password", "A"}, {"UseAka", "2:2448/x"}}) +
                       Unit(EchoFeedLayout, {{"Address", "2:2448/1.0"}});
    f.Files.Lists[2] = Unit(NodelinkLayout, {{"Address", "2:2448/5"}, {"Password", "SECRET"}, {"LanguageFile", "GERMAN.LNG"}});
    SetText(Bytes(f.Files.Lists[2]), FieldNamed(NodelinkLayout, "Akas"), 2, "not an address");
    // Tags are compared without regard to letter case.
    f.Files.Lists[3] = Unit(ProtectedAreaLayout, {{"Tag", "R24.SYSOP"}}) + Unit(ProtectedAreaLayout, {{"Tag", "r24.sysop"}});
    std::string fileArea = Unit(ProtectedAreaLayout, {{"Tag", "R24.SYSOP"}});
    fileArea[offsetof(ProtectedArea, FileArea)] = 1;  // another kind: no duplicate
    f.Files.Lists[3] += fileArea;
    // Entry 2 is list 1, FILEFEED.DAT. Its one line is about the length of the file.
    f.Read[2].State = FileState::Damaged;
    f.Read[2].Size = 100;
    const std::vector<std::string> expected = {
        "RUVO.DAT: AnnounceHeaderFile: /nowhere/HEADER.TXT does not exist",
        "RUVO.DAT: LogFile: no directory " + dir + "logs for logs/RUVO.LOG",
        "RUVO.DAT: LogLevel: 0 is outside 1 to 6",
        "RUVO.DAT: NewFileAreasPath: no directory " + dir + "FILES",
        "RUVO.DAT: SquishConfigFile: " + dir + "SQUISH.CFG does not exist",
        "RUVO.DAT: SysopName: length byte 60 is above the field's 35 characters",
        "RUVO.DAT: TickConfigFile: " + dir + ". is a directory, not a file",
        "ECHOFEED.DAT record 1 (2:2448/1): UseAka: \"2:2448/x\" is not a network address (zone:net/node, each 0 to 65535)",
        "ECHOFEED.DAT record 2 (2:2448/1.0): Password is empty",
        "ECHOFEED.DAT record 2 (2:2448/1.0): the same address as record 1",
        "FILEFEED.DAT: its length (100 bytes) is not a whole number of records",
        "NODELINK.DAT record 1 (2:2448/5): LanguageFile: " + dir + "GERMAN.LNG does not exist",
        "NODELINK.DAT record 1 (2:2448/5): Akas line 3: \"not an address\" is not a network address (zone:net/node, each 0 to 65535)",
        "PROTAREA.DAT record 2 (r24.sysop): the same tag as record 1",
    };
    EXPECT_EQ(f.Check(), expected);
}

TEST(ConfigCheck, AMissingOrShortRuvoDat) {
    Fixture f;
    // Without the bytes there are no fields to judge, so the read state alone decides the one
    // line: the system's text for a missing file, the size found for a short one.
    f.Files.Settings.reset();
    f.Read[0].State = FileState::Missing;
    EXPECT_EQ(f.Check(), std::vector<std::string>{"RUVO.DAT: " + f.Shown() + "RUVO.DAT: No such file or directory"});
    f.Read[0].State = FileState::Damaged;
    f.Read[0].Size = 6000;
    EXPECT_EQ(f.Check(), std::vector<std::string>{"RUVO.DAT: shorter than its 6428 bytes (6000)"});
}

// The DOS paths of a list are counted only when the list is judged: a file found damaged after
// some of its records were handed over is no file to judge, nor are its names.
TEST(ConfigCheck, TheDosPathsOfAListNotJudgedAreNotCounted) {
    Fixture f;
    // This DOS path is counted in each round; the one in the nodelink record is the second,
    // counted only when the list is judged.
    f.Set("LogFile", "C:\\RUVO\\RUVO.LOG");
    SetWord(Bytes(*f.Files.Settings), FieldNamed(SettingsLayout, "LogLevel"), 1);
    const std::string links =
        Unit(NodelinkLayout, {{"Address", "2:2448/5"}, {"Password", "A"}, {"LanguageFile", "D:GERMAN.LNG"}});
    for (const FileState state : {FileState::Ok, FileState::Damaged, FileState::Unreadable}) {
        CheckAside aside;
        // The records reach the check through take before the returned FileRead says how the read
        // ended, so the check cannot settle the count while it receives them.
        const std::vector<std::string> lines = CheckConfigInParts(
            f.Files.Settings, f.Read[0], f.ConfigDir,
            [&](std::size_t i, const std::function<void(std::string_view)>& take) {
                FileRead read = f.Read[1 + i];
                if (i != 2) return read;
                take(links);
                read.State = state;
                // For the damaged file one byte is added, so that its size is not a whole number
                // of records.
                read.Size = links.size() + (state == FileState::Damaged);
                return read;
            },
            &aside);
        // A judged list gives 2 paths and no line, for a DOS path is not looked up on this host.
        // Otherwise the count stays at 1, and the one line is about the file itself.
        EXPECT_EQ(aside.DosPaths, state == FileState::Ok ? 2u : 1u) << static_cast<int>(state);
        EXPECT_EQ(lines.size(), state == FileState::Ok ? 0u : 1u) << static_cast<int>(state);
    }
}

}  // namespace
}  // namespace ruvo::store
