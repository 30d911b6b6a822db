/*
 * Checks the settings record as a file of 6428 bytes: the defaults written into it, loading and
 * saving, and how the file and its directory are found. Expected contents are built from raw
 * offsets, so a moved struct member shows up as a difference instead of moving the expectation
 * with it. The file tests work in scratch directories, while the last test changes the environment
 * of the process and puts it back.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "store/config_file.h"
#include "store/global_config.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Builds a stored text: one length byte, then the characters, cut to the capacity. Text("Ruvo") is
// 04 and four letters. The default of 255 is the most that a length byte can count.
std::string Text(const std::string& s, std::size_t capacity = 255) {
    std::string t = s.substr(0, std::min(s.size(), capacity));
    return std::string(1, static_cast<char>(t.size())) + t;
}

// The default image written from raw offsets, independent of the struct.
std::string ExpectedDefaults(const std::string& dir) {
    // dir must end in a slash, since the file names are put right behind it, and may have at most
    // 28 characters: 28 and the 12 of SQRESCAN.BAT fill the 40 of the field. A longer one would be
    // cut here, whereas ApplyDefaults falls back to the bare name.
    std::string image(6428, '\0');
    struct Put {
        std::size_t Offset;
        std::string Bytes;
    };
    const Put puts[] = {
        {0, Text("AREAFIX AREAMGR ECHOMGR")},
        {41, Text("Ruvo")},
        {200, Text("New file announcement")},
        {241, Text("All")},
        {318, std::string("\x02\x00", 2)},
        {354, Text(dir + "RUVO.DEL", 40)},
        {395, Text("Ruvo")},
        {473, Text("%#")},
        {889, Text(dir + "RUVO.PAU", 40)},
        {1013, std::string("\x06\x00", 2)},
        {1017, Text("%#")},
        {1890, Text("(no description available)")},
        {1938, "\x01\x01"},
        {1970, Text(dir + "RUVO.QUE", 40)},
        {2083, Text(dir + "SQRESCAN.BAT", 40)},
        {2124, Text("SQUISH RESCAN %t %a")},
        {2211, "\x01\x01"},
        {2213, Text("Sysop")},
        {2249, Text("RAID TIC TICK FILEMGR")},
        {2331, "\x01"},
        {2332, Text("New area announcement")},
        {2373, "\x01\x01"},  // CheckCrc, SendFileAttaches
        {2457, "\x01"},
        {2543, Text("%12f [   0] %d")},
        {2584, Text("EchoArea  %t %p %s %n")},
        {2625, Text(";EchoSpec %t %a %l %d")},
        {2960, Text("Ruvo")},
    };
    for (const Put& p : puts) image.replace(p.Offset, p.Bytes.size(), p.Bytes);
    return image;
}

// The defaults of configDir, started from cwd, as SaveConfig writes them into dir.
std::string DefaultsSavedIn(const std::string& cwd, const std::string& configDir, const std::string& dir) {
    test::CwdGuard guard(cwd);
    GlobalConfig c;
    std::memset(&c, 0xAA, sizeof c);  // every byte must be set by the defaults
    // configDir shapes the paths inside the record, while the file itself goes to dir. That is why
    // the cases can use configuration directories that do not exist.
    ApplyDefaults(c, configDir);
    EXPECT_TRUE(SaveConfig(dir + "/", c));
    return ReadFile(dir + "/RUVO.DAT");
}

TEST(GlobalConfig, DefaultImageByteForByte) {
    ScratchDir dir("rd");
    std::string image = DefaultsSavedIn("/", dir.Path + "/", dir.Path);
    // The size has to be right before the loop below may index up to 6427.
    ASSERT_EQ(image.size(), 6428u);
    std::string here = dir.Path + "/";
    EXPECT_EQ(image, ExpectedDefaults(here));
    // The reserved ranges are zero.
    for (auto [from, to] : {std::pair{1349, 1598}, {1640, 1889}, {2052, 2082}, {3001, 6427}})
        for (int i = from; i <= to; ++i) ASSERT_EQ(image[static_cast<std::size_t>(i)], 0) << "offset " << i;
}

TEST(GlobalConfig, PathDefaultsFromTheConfigurationDirectory) {
    ScratchDir dir("rd");
    std::filesystem::create_directories(dir.Path + "/fido/ruvo");
    const std::string fido = dir.Path + "/fido/";
    struct Case { const char* cwd; std::string configDir, expected; };
    const Case cases[] = {
        {"/", "/", "/"},
        {"/", "", "/"},  // RUVO unset: the current directory
        {"fido", "./", fido},
        {"fido", "ruvo/", fido + "ruvo/"},
        {"fido", ".//ruvo/./", fido + "ruvo/"},
        {"fido/ruvo", "../", fido},
        {"fido/ruvo", "../../../../../../../../..", "/"},
        {"/", "/home//fido/./ruvo/../ruvo", "/home/fido/ruvo/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configDir);
        // A case's cwd that starts with a slash is used as it is, and any other is taken below the
        // scratch directory.
        std::string cwd = c.cwd[0] == '/' ? c.cwd : dir.Path + "/" + c.cwd;
        std::string image = DefaultsSavedIn(cwd, c.configDir, dir.Path);
        EXPECT_EQ(image, ExpectedDefaults(c.expected));
        // The 9 is the length byte and the 8 characters of RUVO.DEL, so the comparison covers the
        // whole stored path.
        EXPECT_EQ(image.substr(354, c.expected.size() + 9), Text(c.expected + "RUVO.DEL"));
    }
}

TEST(GlobalConfig, APathDefaultTooLongForItsFieldIsTheBareName) {
    ScratchDir dir("rd");
    // The text of the 40-character field at offset in the image.
    auto field = [](const std::string& image, std::size_t offset) {
        // Without the cast a length above 127 could be negative where char is signed, and substr
        // would then take the rest of the image.
        return image.substr(offset + 1, static_cast<unsigned char>(image[offset]));
    };
    // 40 characters hold "/aaa.../RUVO.DEL" for a directory of 32; SQRESCAN.BAT needs 4 more.
    const std::string fits = "/" + std::string(30, 'a') + "/", longer = "/" + std::string(31, 'a') + "/";
    std::string image = DefaultsSavedIn("/", fits, dir.Path);
    EXPECT_EQ(field(image, 354), fits + "RUVO.DEL");
    EXPECT_EQ(field(image, 2083), "SQRESCAN.BAT");
    // This directory has 33 characters, and 33 + 8 = 41 is one too many for the names of 8
    // characters as well.
    image = DefaultsSavedIn("/", longer, dir.Path);
    EXPECT_EQ(field(image, 354), "RUVO.DEL");
    EXPECT_EQ(field(image, 889), "RUVO.PAU");
    EXPECT_EQ(field(image, 1970), "RUVO.QUE");
}

TEST(GlobalConfig, RoundTripKeepsReservedBytesAndLeftovers) {
    ScratchDir dir("rd");
    const std::string configDir = dir.Path + "/";
    std::string image(6428, '\0');
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a byte that
    // is lost, moved or cleared is likely to show.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    image[354] = 5;  // a text of 5 whose later bytes hold older text
    image.append("tail beyond the record");
    WriteFile(dir / "RUVO.DAT", image);

    GlobalConfig c;
    ASSERT_EQ(LoadConfig(configDir, c), LoadResult::Ok);
    EXPECT_EQ(c.DeletedAreasFile.Get(), image.substr(355, 5));
    ASSERT_TRUE(SaveConfig(configDir, c));
    // Bytes beyond the record are dropped; everything else is written back as read.
    EXPECT_EQ(ReadFile(dir / "RUVO.DAT"), image.substr(0, 6428));
}

TEST(GlobalConfig, LengthByteAboveCapacityReadsAsCapacity) {
    GlobalConfig c{};
    c.EchoAliases.Len = 200;  // capacity 40
    std::memset(c.EchoAliases.Text, 'A', 40);
    EXPECT_EQ(c.EchoAliases.Get(), std::string(40, 'A'));
    ScratchDir dir("rd");
    const std::string configDir = dir.Path + "/";
    ASSERT_TRUE(SaveConfig(configDir, c));
    GlobalConfig back;
    ASSERT_EQ(LoadConfig(configDir, back), LoadResult::Ok);
    EXPECT_EQ(back.EchoAliases.Len, 200);  // the byte stays until the field is edited
    EXPECT_EQ(back.EchoAliases.Get().size(), 40u);
}

TEST(ConfigFile, LoadResults) {
    ScratchDir dir("rd");
    const std::string configDir = dir.Path + "/";
    GlobalConfig c{};
    EXPECT_EQ(LoadConfig(configDir, c), LoadResult::Missing);
    // One byte less than the record is already Short. The x bytes differ from the zeros in c, so a
    // partial load would show in the next check but one.
    WriteFile(dir / "RUVO.DAT", std::string(6427, 'x'));
    EXPECT_EQ(LoadConfig(configDir, c), LoadResult::Short);
    EXPECT_EQ(c.EchoAliases.Len, 0);  // not changed by a short file
    std::filesystem::remove(dir / "RUVO.DAT");
    std::filesystem::create_directory(dir / "RUVO.DAT");
    EXPECT_EQ(LoadConfig(configDir, c), LoadResult::Unreadable);
    EXPECT_FALSE(SaveConfig(configDir, c));  // a directory where RUVO.DAT should be is never replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir / "RUVO.DAT"));
}

TEST(ConfigFile, FromBytes) {
    std::string image(6429, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    GlobalConfig c{};
    EXPECT_EQ(ConfigFromBytes(std::string_view(image).substr(0, 6427), c), LoadResult::Short);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c), 6428), std::string(6428, '\0'));  // unchanged
    for (std::size_t size : {6428u, 6429u}) {
        c = GlobalConfig{};
        EXPECT_EQ(ConfigFromBytes(std::string_view(image).substr(0, size), c), LoadResult::Ok);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c), 6428), image.substr(0, 6428));
    }
}

TEST(ConfigFile, LetterCaseOfAnExistingFile) {
    ScratchDir dir("rd");
    const std::string configDir = dir.Path + "/";
    WriteFile(dir / "ruvo.dat", std::string(6428, '\0'));
    // R sorts before r in byte order, so Ruvo.dat is the file that is found and later replaced,
    // while ruvo.dat stays untouched. The test needs a file system that tells the cases apart.
    WriteFile(dir / "Ruvo.dat", std::string(6428, '\0'));
    // Of the names that differ only in case, the first in byte order is the file.
    EXPECT_EQ(ConfigPath(configDir, "RUVO.DAT"), dir / "Ruvo.dat");
    EXPECT_TRUE(ConfigFileExists(configDir, "RUVO.DAT"));
    EXPECT_FALSE(ConfigFileExists(configDir, "ECHOFEED.DAT"));
    EXPECT_EQ(ConfigPath(configDir, "ECHOFEED.DAT"), dir / "ECHOFEED.DAT");

    GlobalConfig c{};
    c.SysopName.Set("Written");
    ASSERT_TRUE(SaveConfig(configDir, c));
    EXPECT_EQ(test::Listing(dir.Path), "Ruvo.bak Ruvo.dat ruvo.dat ");  // the backup in the file's own case
    EXPECT_EQ(ReadFile(dir / "Ruvo.bak"), std::string(6428, '\0'));
    EXPECT_EQ(ReadFile(dir / "Ruvo.dat").substr(2213, 8), Text("Written"));
    // The exact name wins once it exists.
    WriteFile(dir / "RUVO.DAT", "");
    // The exact name is taken even though the file is empty, because the choice goes by the name
    // and not by the contents.
    EXPECT_EQ(ConfigPath(configDir, "RUVO.DAT"), dir / "RUVO.DAT");
}

TEST(ConfigFile, ConfigDirFromTheEnvironment) {
    const char* old = std::getenv("RUVO");
    // The value is copied because setenv may invalidate the pointer that getenv returned. old
    // itself is used afterwards just to tell an unset variable from an empty one, so that the end
    // of the test restores the right state.
    std::string saved = old ? old : "";
    struct Case {
        const char* Value;  // null: unset
        const char* Expected;
    };
    for (Case c : {Case{nullptr, "./"}, Case{"", "./"}, Case{"/srv/fido", "/srv/fido/"}, Case{"/srv/fido/", "/srv/fido/"},
                   Case{"/srv/fido//", "/srv/fido/"}, Case{"/", "/"}, Case{"cfg", "cfg/"}}) {
        if (c.Value) setenv("RUVO", c.Value, 1); else unsetenv("RUVO");
        // EXPECT lets the loop go on after a failure, so the variable is still restored below. An
        // ASSERT would leave the test early with the changed value in place for later tests.
        EXPECT_EQ(ConfigDirFromEnvironment(), c.Expected) << (c.Value ? c.Value : "(unset)");
    }
    if (old) setenv("RUVO", saved.c_str(), 1); else unsetenv("RUVO");
}

}  // namespace
}  // namespace ruvo::store
