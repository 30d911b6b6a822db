/*
 * Checks that lists of fixed-size records go to disk and come back byte for byte. Each test works
 * in its own scratch directory: it builds a RecordList or a raw byte string, passes it through
 * WriteListFile, ReadListFile, ListFromBytes or AppendRecord, and compares the resulting bytes,
 * file mode or ReadStatus. Records are compared as raw memory, so the layout in memory and the
 * layout on disk are held to be the same, and literal sizes and offsets such as 4460 or 36 must
 * change along with the record structs.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "runtime/strings.h"
#include "store/config_file.h"
#include "store/list_file.h"
#include "support/files.h"

namespace ruvo::store {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// A new record at the end; the reference holds until the next one is added.
template <class Record>
ListRecord<Record>& Add(RecordList<Record>& list) {
    return list.Records.emplace_back();
}

// Copies by length, not up to a zero byte, so comparing two results also covers reserved bytes,
// link bytes and the unused tail of a string field.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

TEST(ListFile, WriteLeavesOutRecordsWithoutAKeyWord) {
    ScratchDir dir("lf");
    RecordList<EchoFeed> list;
    struct Case {
        const char* Address;
        bool Written;
    };
    // The key is the first word of Address: spaces, a tab and an empty string give none, while
    // "1:2/4 second" has one and is stored whole, second word included.
    const Case cases[] = {{"1:2/3", true}, {"   ", false}, {"", false}, {"1:2/4 second", true}, {"\t", false}};
    for (const Case& c : cases) {
        ListRecord<EchoFeed>& n = Add(list);
        n.Rec.Address.Set(c.Address);
        n.Rec.Name.Set("Areafix");  // filled in, but no key
        std::memset(n.Rec.Reserved466.Bytes, 0x5A, sizeof n.Rec.Reserved466.Bytes);
        std::memcpy(n.Rec.Next.Bytes, "\x01\x02\x03\x04", 4);  // link bytes are written as held
    }
    ASSERT_TRUE(WriteListFile(dir / "ECHOFEED.DAT", list));
    std::string expected;
    for (const ListRecord<EchoFeed>& n : list.Records)
        if (!runtime::FirstWord(n.Rec.Address.Get()).empty()) expected += Bytes(&n.Rec, sizeof n.Rec);
    // Two of the five cases have a key, so 8976 bytes. The literal pins the record size and the
    // count, which the loop above, using the same FirstWord rule, could not do alone.
    EXPECT_EQ(expected.size(), 2 * 4488u);
    EXPECT_EQ(ReadFile(dir / "ECHOFEED.DAT"), expected);
    EXPECT_EQ(test::ModeOf(dir / "ECHOFEED.DAT"), 0600u);  // holds passwords

    RecordList<EchoFeed> back;
    ASSERT_EQ(ReadListFile(dir / "ECHOFEED.DAT", back), ReadStatus::Ok);
    ASSERT_EQ(back.Size(), 2u);
    EXPECT_EQ(back.Records[1].Rec.Address.Get(), "1:2/4 second");
    EXPECT_EQ(Bytes(&back.Records[0].Rec, 4488), Bytes(&list.Records[0].Rec, 4488));
}

TEST(ListFile, EmptyListIsAnEmptyFile) {
    ScratchDir dir("lf");
    // Starts with one full record's worth of old bytes, so a write that failed to empty the file
    // would show.
    WriteFile(dir / "PROTAREA.DAT", std::string(4195, 'x'));
    chmod((dir / "PROTAREA.DAT").c_str(), 0604);
    ASSERT_TRUE(WriteListFile(dir / "PROTAREA.DAT", RecordList<ProtectedArea>{}));
    EXPECT_EQ(ReadFile(dir / "PROTAREA.DAT"), "");
    EXPECT_EQ(test::ModeOf(dir / "PROTAREA.DAT"), 0604u);  // an existing file keeps its mode
    ASSERT_TRUE(WriteListFile(dir / "NEW.DAT", RecordList<ProtectedArea>{}));
    EXPECT_EQ(test::ModeOf(dir / "NEW.DAT"), 0666 & ~test::CurrentUmask());  // no passwords in it
}

TEST(ListFile, NodelinksAreFollowedByTheirAkaBlocks) {
    ScratchDir dir("lf");
    RecordList<Nodelink> list;
    Add(list).Rec.Address.Set("1:2/3");
    Add(list).Rec.Address.Set("1:2/5");  // a new record's aka block is 210 zero bytes
    // Taken after both Add calls, since the second could move the first record and leave the
    // reference dangling.
    ListRecord<Nodelink>& a = list.Records[0];
    a.Akas.Akas[0].Set("2:3/4");
    a.Akas.Akas[9].Set("9:9/9");
    std::memset(list.Records[1].Rec.AkaLink.Bytes, 0xEE, 4);
    ASSERT_TRUE(WriteListFile(dir / "NODELINK.DAT", list));
    std::string file = ReadFile(dir / "NODELINK.DAT");
    ASSERT_EQ(file.size(), 2 * 4460u);
    EXPECT_EQ(file.substr(0, 4250), Bytes(&a.Rec, 4250));
    EXPECT_EQ(file.substr(4250, 210), Bytes(&a.Akas, 210));
    // A slot is a length byte followed by its text. The literal is split because "\x052" would be
    // read as one hex escape, swallowing the 2. Slots are 21 bytes, so the tenth starts at 9 * 21
    // = 189 within the block.
    EXPECT_EQ(file.substr(4250, 6), std::string("\x05" "2:3/4"));
    EXPECT_EQ(file.substr(4250 + 189, 6), std::string("\x05" "9:9/9"));
    EXPECT_EQ(file.substr(4460 + 4250), std::string(210, '\0'));

    RecordList<Nodelink> back;
    ASSERT_EQ(ReadListFile(dir / "NODELINK.DAT", back), ReadStatus::Ok);
    ASSERT_EQ(back.Size(), 2u);
    EXPECT_EQ(back.Records[0].Akas.Akas[0].Get(), "2:3/4");
    EXPECT_EQ(back.Records[0].Akas.Akas[9].Get(), "9:9/9");
    EXPECT_EQ(back.Records[1].Rec.AkaLink.Bytes[0], 0xEE);  // as read
}

TEST(ListFile, ReadStatuses) {
    ScratchDir dir("lf");
    RecordList<FileFeed> list;
    // A leftover record, to show that a failed read empties the list instead of keeping what it
    // held.
    Add(list).Rec.Address.Set("stale");
    EXPECT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Missing);
    EXPECT_TRUE(list.Empty());

    std::string two(2 * 4450, '\0');
    // Byte 36 is the length of the first record's Address and byte 37 its one character. The
    // second record stays all zero, so it reads back as a record but has no key and is dropped on
    // writing.
    two[36] = 1;
    two[37] = 'A';
    two[303] = 0x77;  // the reserved byte before CanCreateAreas
    WriteFile(dir / "FILEFEED.DAT", two + "x");  // not a whole number of units
    EXPECT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Damaged);
    EXPECT_TRUE(list.Empty());

    WriteFile(dir / "FILEFEED.DAT", two);
    ASSERT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Ok);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Records[0].Rec.Reserved303.Bytes[0], 0x77);
    ASSERT_TRUE(WriteListFile(dir / "FILEFEED.DAT", list));
    EXPECT_EQ(ReadFile(dir / "FILEFEED.DAT"), two.substr(0, 4450));  // the second had no address

    // Something exists at this name but cannot be read as a file, which must be told apart from
    // Missing.
    std::filesystem::create_directory(dir / "ADIR.DAT");
    EXPECT_EQ(ReadListFile(dir / "ADIR.DAT", list), ReadStatus::Unreadable);
}

// Bytes in memory give the records the same bytes in a file give, a nodelink's aka block included.
TEST(ListFile, FromBytesAsFromTheFile) {
    ScratchDir dir("lf");
    constexpr std::size_t Unit = 4460;
    std::string three(3 * Unit, '\0');
    // The pattern repeats after 256 bytes and 4460 is no multiple of that, so the units differ:
    // the first starts with 1, the second with 125. Records swapped or read from a wrong offset
    // would not match.
    for (std::size_t i = 0; i < three.size(); ++i) three[i] = static_cast<char>((i * 13 + 1) & 0xFF);
    struct Case {
        std::size_t Size;
        ReadStatus Status;
        int Records;
    };
    // No bytes at all is a valid empty list. 4250 is a nodelink without its aka block, which
    // counts as damaged, not as a short record.
    const Case cases[] = {{0, ReadStatus::Ok, 0},          {Unit, ReadStatus::Ok, 1},
                          {3 * Unit, ReadStatus::Ok, 3},    {Unit - 1, ReadStatus::Damaged, 0},
                          {Unit + 1, ReadStatus::Damaged, 0}, {4250, ReadStatus::Damaged, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        const std::string bytes = three.substr(0, c.Size);
        RecordList<Nodelink> fromBytes, fromFile;
        Add(fromBytes).Rec.Address.Set("stale");  // replaced, whatever the result
        EXPECT_EQ(ListFromBytes(bytes, fromBytes), c.Status);
        WriteFile(dir / "NODELINK.DAT", bytes);
        EXPECT_EQ(ReadListFile(dir / "NODELINK.DAT", fromFile), c.Status);
        // Must stop the test on a mismatch, because the loop below indexes both lists by this
        // size.
        ASSERT_EQ(fromBytes.Size(), static_cast<std::size_t>(c.Records));
        ASSERT_EQ(fromFile.Size(), fromBytes.Size());
        for (std::size_t i = 0; i < fromBytes.Size(); ++i) {
            const ListRecord<Nodelink>& a = fromBytes.Records[i];
            EXPECT_EQ(Bytes(&a.Rec, 4250) + Bytes(&a.Akas, 210), bytes.substr(i * Unit, Unit));
            EXPECT_EQ(Bytes(&a, Unit), Bytes(&fromFile.Records[i], Unit));
        }
    }
}

TEST(ListFile, ManyRecordsReadInOrder) {
    ScratchDir dir("lf");
    std::string file;
    for (int i = 0; i < 100; ++i) {
        ProtectedArea r{};
        r.Tag.Set("AREA" + std::to_string(i));
        // Gives each record its own link bytes, 0 to 99. They are written as held, so after the
        // first record is erased the file must equal the old one from byte 4195 on, with no links
        // renumbered.
        std::memset(r.Next.Bytes, i, 4);
        file += Bytes(&r, sizeof r);
    }
    WriteFile(dir / "PROTAREA.DAT", file);
    RecordList<ProtectedArea> list;
    ASSERT_EQ(ReadListFile(dir / "PROTAREA.DAT", list), ReadStatus::Ok);
    ASSERT_EQ(list.Size(), 100u);
    for (std::size_t i = 0; i < list.Size(); ++i) EXPECT_EQ(list.Records[i].Rec.Tag.Get(), "AREA" + std::to_string(i));
    list.Records.erase(list.Records.begin());
    ASSERT_TRUE(WriteListFile(dir / "PROTAREA.DAT", list));
    EXPECT_EQ(ReadFile(dir / "PROTAREA.DAT"), file.substr(4195));
}

TEST(ListFile, AppendAddsOneUnitAtTheEnd) {
    ScratchDir dir("lf");
    std::string unit(4460, 'u');
    ASSERT_TRUE(AppendRecord(dir / "NODELINK.DAT", unit.data(), unit.size()));
    EXPECT_EQ(test::ModeOf(dir / "NODELINK.DAT"), 0600u);
    // A single byte is accepted: AppendRecord adds what it is given and does not check it against
    // a record size, so passing a whole unit is up to the caller.
    ASSERT_TRUE(AppendRecord(dir / "NODELINK.DAT", "v", 1));
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), unit + "v");
    ASSERT_TRUE(AppendRecord(dir / "PROTAREA.DAT", "p", 1, 0666));
    EXPECT_EQ(test::ModeOf(dir / "PROTAREA.DAT"), 0666 & ~test::CurrentUmask());
    // A regular file used as a directory, and then a directory that does not exist: both must
    // return false, so a missing parent is not created.
    WriteFile(dir / "regular", "");
    EXPECT_FALSE(AppendRecord(dir / "regular/NODELINK.DAT", "x", 1));
    EXPECT_FALSE(AppendRecord(dir / "missing/NODELINK.DAT", "x", 1));
}

}  // namespace
}  // namespace ruvo::store
