/*
 * Turns single configuration lines, without their leading keyword, into store records in memory
 * and checks the fields that come out. Each test hands a literal line to one of the four import
 * functions and reads the record back through its getters; OnlyFieldsSet then looks at the raw
 * bytes for anything written beyond the fields a line can fill. The tests share no state and touch
 * no files, so they can run in any order.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "import/import.h"

namespace ruvo::import {
namespace {

// usedUpTo is a byte offset into the record, not a number of fields: with 142, bytes 0 to 141 are
// passed over and one nonzero byte from 142 to the end fails. If a record's layout changes, the
// offsets in the calls have to move with it.
template <class Record>
bool OnlyFieldsSet(const Record& r, std::size_t usedUpTo) {
    // Every byte behind the last field a line can set is zero, link fields included.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t i = usedUpTo; i < sizeof r; ++i)
        if (bytes[i]) return false;
    return true;
}

TEST(ImportRecords, Nodelink) {
    store::Nodelink r = ImportNodelink("1:2/3 100 AB secret Hub_Robot K%T english");
    EXPECT_EQ(r.Address.Get(), "1:2/3");
    EXPECT_EQ(r.Level.Get(), 100);
    EXPECT_EQ(r.Keys.Get(), "AB");
    EXPECT_EQ(r.Password.Get(), "SECRET");
    // An underscore stands for a space, since spaces separate the words of a line.
    EXPECT_EQ(r.Name.Get(), "Hub Robot");
    EXPECT_EQ(r.Attributes.Get(), 0x0081);
    EXPECT_EQ(r.TicFlags.Get(), 0x0001);
    EXPECT_EQ(r.ManagementFlags.Get(), 0x0011);
    EXPECT_EQ(r.LanguageFile.Get(), "ENGLISH");
    EXPECT_TRUE(OnlyFieldsSet(r, 142));

    store::Nodelink ch = ImportNodelink("1:2/3 1 X pw Name ch");  // Crash and Hold in both words
    // 0x0001 is there without any flag (see the bare line below), C adds 0x0002 and H adds 0x0200,
    // which makes 0x0203.
    EXPECT_EQ(ch.Attributes.Get(), 0x0203);
    EXPECT_EQ(ch.TicFlags.Get(), 0x00C0);
    EXPECT_EQ(ch.ManagementFlags.Get(), 0x0010);

    store::Nodelink bare = ImportNodelink("1:2/3");  // missing words give empty texts and zeros
    EXPECT_EQ(bare.Level.Get(), 0);
    EXPECT_EQ(bare.Attributes.Get(), 0x0001);
    EXPECT_EQ(bare.ManagementFlags.Get(), 0x0010);
    EXPECT_EQ(bare.LanguageFile.Get(), "");
}

TEST(ImportRecords, EchoFeed) {
    // The words after N are well formed, so a reader that went on regardless would leave nonzero
    // bytes from 57 on.
    store::EchoFeed off = ImportEchoFeed("1:2/3 N areas.bbs A 10 AB Name pw KC 2:3/4 -p");
    EXPECT_EQ(off.Address.Get(), "1:2/3");
    EXPECT_FALSE(off.CanCreateAreas.Get());
    EXPECT_TRUE(OnlyFieldsSet(off, 57));  // the address alone

    // The switches run from the first dash to the end of the line, with letter case and the three
    // spaces kept, while the password is put in capitals.
    store::EchoFeed r = ImportEchoFeed("1:2/3 yes areas.bbs A 10 AB Up_Link pw kc 2:3/4 -$m500   -p");
    EXPECT_TRUE(r.CanCreateAreas.Get());
    EXPECT_EQ(r.ForwardLists[0].Get(), "@AREAS.BBS");
    EXPECT_EQ(r.ForwardLists[1].Get(), "");
    EXPECT_EQ(r.Level.Get(), 10);
    EXPECT_EQ(r.Locks.Get(), "AB");
    EXPECT_EQ(r.Name.Get(), "Up Link");
    EXPECT_EQ(r.Password.Get(), "PW");
    EXPECT_EQ(r.Attributes.Get(), 0x0083);
    EXPECT_EQ(r.UseAka.Get(), "2:3/4");
    EXPECT_EQ(r.Switches.Get(), "-$m500   -p");
    EXPECT_TRUE(OnlyFieldsSet(r, 343));

    store::EchoFeed plain = ImportEchoFeed("1:2/3 Y backbone.na Plain");
    EXPECT_EQ(plain.ForwardLists[0].Get(), "BACKBONE.NA");
    // The "@" counts against the entry's capacity of 60.
    store::EchoFeed longList = ImportEchoFeed("1:2/3 Y " + std::string(70, 'f') + " A");
    // One "@" and 59 letters make 60; the other 11 of the 70 are dropped.
    EXPECT_EQ(longList.ForwardLists[0].Get(), "@" + std::string(59, 'F'));
}

TEST(ImportRecords, FileFeed) {
    store::FileFeed r = ImportFileFeed("1:2/4 Y filebone.na Raid 5 X File_Robot pw T0&h 1:1/1");
    EXPECT_EQ(r.ForwardLists[0].Get(), "@FILEBONE.NA");
    EXPECT_EQ(r.Level.Get(), 5);
    EXPECT_EQ(r.Name.Get(), "File Robot");
    EXPECT_EQ(r.Attributes.Get(), 0x0201);  // H is Hold in the attribute word too
    EXPECT_EQ(r.TicFlags.Get(), 0x00A9);    // T, passthru, &, H
    EXPECT_EQ(r.UseAka.Get(), "1:1/1");
    EXPECT_EQ(r.Reserved303.Bytes[0], 0);
    EXPECT_TRUE(OnlyFieldsSet(r, 305));
    store::FileFeed areas = ImportFileFeed("1:2/4 Y filebone.na Areas");
    EXPECT_EQ(areas.ForwardLists[0].Get(), "FILEBONE.NA");  // only R marks the list form here
    // A line that ends before the create word counts as a no.
    EXPECT_FALSE(ImportFileFeed("1:2/4").CanCreateAreas.Get());
}

TEST(ImportRecords, ProtectedArea) {
    store::ProtectedArea r = ImportProtectedArea("file mydrop 10 AB");
    EXPECT_TRUE(r.FileArea.Get());
    EXPECT_EQ(r.Tag.Get(), "MYDROP");
    EXPECT_EQ(r.Level.Get(), 10);
    EXPECT_EQ(r.Locks.Get(), "AB");
    EXPECT_TRUE(OnlyFieldsSet(r, 91));
    EXPECT_FALSE(ImportProtectedArea("echo local.sysop 5").FileArea.Get());
}

TEST(ImportRecords, FileNamesOfThisHostKeepTheirLetterCaseAndPasswordsNever) {
    // A slash keeps the letter case of file names only: the password here and the area tag at the
    // end contain one too and still become capitals.
    store::Nodelink n = ImportNodelink("1:2/3 1 A pass/Wd Name K /usr/share/ruvo/English.lng");
    EXPECT_EQ(n.Password.Get(), "PASS/WD");
    EXPECT_EQ(n.LanguageFile.Get(), "/usr/share/ruvo/English.lng");
    store::EchoFeed e = ImportEchoFeed("1:2/3 Y /home/fido/Areas.bbs A 10 AB Hub pw/x");
    EXPECT_EQ(e.ForwardLists[0].Get(), "@/home/fido/Areas.bbs");
    EXPECT_EQ(e.Password.Get(), "PW/X");
    store::FileFeed f = ImportFileFeed("1:2/3 Y /home/fido/filebone.na R 10 AB Hub pw");
    EXPECT_EQ(f.ForwardLists[0].Get(), "@/home/fido/filebone.na");
    EXPECT_EQ(ImportEchoFeed("1:2/3 Y areas.bbs A").ForwardLists[0].Get(), "@AREAS.BBS");
    EXPECT_EQ(ImportProtectedArea("echo local/sysop 1 A").Tag.Get(), "LOCAL/SYSOP");
}

}  // namespace
}  // namespace ruvo::import
