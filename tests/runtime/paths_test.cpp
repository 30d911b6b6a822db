#include <gtest/gtest.h>

#include "runtime/paths.h"

using namespace ruvo::runtime;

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
