/*
 * Pins how a path splits into directory and base name, and which paths count as DOS paths.
 */
#include <gtest/gtest.h>

#include "runtime/paths.h"

using namespace ruvo::runtime;

// DirectoryPartOf keeps the final slash, so in each row part and base together give the path back;
// DirectoryOf drops it, except for the root, and says "." where there is no slash.
TEST(Paths, EachPartOfAPath) {
    struct Case { const char* path; const char* directory; const char* part; const char* base; };
    const Case cases[] = {
        {"RUVO.DAT", ".", "", "RUVO.DAT"},
        {"/RUVO.DAT", "/", "/", "RUVO.DAT"},
        {"/home/fido/RUVO.DAT", "/home/fido", "/home/fido/", "RUVO.DAT"},
        {"ruvo/", "ruvo", "ruvo/", ""},
        {"./squish.cfg", ".", "./", "squish.cfg"},
        {"", ".", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(DirectoryPartOf(c.path), c.part) << c.path;
        EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
    }
}

// A colon counts only as the second character after a letter, so "1:RUVO.LOG" is no DOS path.
TEST(Paths, ADosPathHasADriveLetterOrABackslash) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\SQUISH\\SQUISH.CFG", true}, {"c:/fido/ruvo.log", true}, {"D:GERMAN.LNG", true}, {"\\RUVO\\RUVO.LOG", true},
        {"logs\\ruvo.log", true},         {"/home/fido/c:/x", false},  {"RUVO.LOG", false},    {"1:RUVO.LOG", false},
        {"/home/fido/", false},           {"", false},
    };
    for (const auto& [path, dos] : cases) EXPECT_EQ(IsDosPath(path), dos) << path;
}
