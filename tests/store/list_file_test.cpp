/*
 * Checks that record lists and their files on disk agree byte for byte, in both directions. Most
 * tests build a list or a raw byte image, pass it through the writer or reader, and compare the
 * result with the records' own memory, so reserved and link bytes count as much as named fields.
 * File sizes and offsets are spelled out as numbers, which pins the disk layout independently of
 * the structs. The remaining checks cover the read statuses, the modes of new and existing files,
 * and appending without a list. Each test works in its own scratch directory.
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

// Appends an empty record: a null position makes InsertBefore put the node at the end, so file
// order follows the order of the calls. The pointer returned is for filling in the record, and the
// tests never delete it.
template <class Record>
RecordNode<Record>* Add(RecordList<Record>& list) {
    auto* node = new RecordNode<Record>;
    InsertBefore(list, nullptr, node);
    return node;
}

// The explicit length keeps zero bytes, so a whole record can be compared as one string.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

TEST(ListFile, WriteLeavesOutRecordsWithoutAKeyWord) {
    ScratchDir dir("lf");
    RecordList<EchoFeed> list;
    struct Case {
        const char* Address;
        bool Written;
    };
    // The key is the first word of Address: three spaces or a tab give no word and the record is
    // dropped, while "1:2/4 second" has one and is stored with its full text.
    const Case cases[] = {{"1:2/3", true}, {"   ", false}, {"", false}, {"1:2/4 second", true}, {"\t", false}};
    for (const Case& c : cases) {
        RecordNode<EchoFeed>* n = Add(list);
        n->Rec.Address.Set(c.Address);
        n->Rec.Name.Set("Areafix");  // filled in, but no key
        std::memset(n->Rec.Reserved466.Bytes, 0x5A, sizeof n->Rec.Reserved466.Bytes);
        std::memcpy(n->Rec.Next.Bytes, "\x01\x02\x03\x04", 4);  // link bytes are written as held
    }
    ASSERT_TRUE(WriteListFile(dir / "ECHOFEED.DAT", list.First));
    // Built from the nodes in memory, so the filled reserved and link bytes must reach the file
    // unchanged.
    std::string expected;
    for (auto* n = list.First; n; n = n->Next)
        if (!runtime::FirstWord(n->Rec.Address.Get()).empty()) expected += Bytes(&n->Rec, sizeof n->Rec);
    // Two of the five records have a key, so 8976 bytes. The literal size also catches a change in
    // the record layout, which the comparison below would follow without noticing.
    EXPECT_EQ(expected.size(), 2 * 4488u);
    EXPECT_EQ(ReadFile(dir / "ECHOFEED.DAT"), expected);
    EXPECT_EQ(test::ModeOf(dir / "ECHOFEED.DAT"), 0600u);  // holds passwords

    RecordList<EchoFeed> back;
    ASSERT_EQ(ReadListFile(dir / "ECHOFEED.DAT", back), ReadStatus::Ok);
    ASSERT_TRUE(back.First && back.First->Next && !back.First->Next->Next);
    EXPECT_EQ(back.First->Next->Prev, back.First);
    EXPECT_EQ(back.First->Next->Rec.Address.Get(), "1:2/4 second");
    EXPECT_EQ(Bytes(&back.First->Rec, 4488), Bytes(&list.First->Rec, 4488));
}

TEST(ListFile, EmptyListIsAnEmptyFile) {
    ScratchDir dir("lf");
    // The old content is one record long, so a writer that skipped empty lists would leave it
    // behind.
    WriteFile(dir / "PROTAREA.DAT", std::string(4195, 'x'));
    chmod((dir / "PROTAREA.DAT").c_str(), 0604);
    // The record type has to be named, since it cannot be deduced from a null pointer.
    ASSERT_TRUE(WriteListFile<ProtectedArea>(dir / "PROTAREA.DAT", nullptr));
    EXPECT_EQ(ReadFile(dir / "PROTAREA.DAT"), "");
    EXPECT_EQ(test::ModeOf(dir / "PROTAREA.DAT"), 0604u);  // an existing file keeps its mode
    ASSERT_TRUE(WriteListFile<ProtectedArea>(dir / "NEW.DAT", nullptr));
    EXPECT_EQ(test::ModeOf(dir / "NEW.DAT"), 0666 & ~test::CurrentUmask());  // no passwords in it
}

// A unit on disk is the 4250-byte record followed by 210 bytes of akas, ten entries of 21 bytes,
// 4460 in all.
TEST(ListFile, NodelinksAreFollowedByTheirAkaBlocks) {
    ScratchDir dir("lf");
    RecordList<Nodelink> list;
    auto* a = Add(list);
    a->Rec.Address.Set("1:2/3");
    a->Akas = std::make_unique<NodelinkAkas>();
    a->Akas->Akas[0].Set("2:3/4");
    a->Akas->Akas[9].Set("9:9/9");
    auto* b = Add(list);  // a node without an aka block writes 210 zero bytes
    b->Rec.Address.Set("1:2/5");
    std::memset(b->Rec.AkaLink.Bytes, 0xEE, 4);
    ASSERT_TRUE(WriteListFile(dir / "NODELINK.DAT", list.First));
    std::string file = ReadFile(dir / "NODELINK.DAT");
    ASSERT_EQ(file.size(), 2 * 4460u);
    EXPECT_EQ(file.substr(0, 4250), Bytes(&a->Rec, 4250));
    EXPECT_EQ(file.substr(4250, 210), Bytes(a->Akas.get(), 210));
    // An entry is a length byte and then its text. The literal is split because "\x052" would be
    // read as a single hex escape.
    EXPECT_EQ(file.substr(4250, 6), std::string("\x05" "2:3/4"));
    // The last entry, index 9, starts 9 * 21 = 189 bytes into the block.
    EXPECT_EQ(file.substr(4250 + 189, 6), std::string("\x05" "9:9/9"));
    EXPECT_EQ(file.substr(4460 + 4250), std::string(210, '\0'));

    RecordList<Nodelink> back;
    ASSERT_EQ(ReadListFile(dir / "NODELINK.DAT", back), ReadStatus::Ok);
    ASSERT_TRUE(back.First && back.First->Next);
    for (auto* n = back.First; n; n = n->Next) ASSERT_TRUE(n->Akas);  // every node gets one
    EXPECT_EQ(back.First->Akas->Akas[0].Get(), "2:3/4");
    EXPECT_EQ(back.First->Next->Rec.AkaLink.Bytes[0], 0xEE);  // as read
}

TEST(ListFile, ReadStatuses) {
    ScratchDir dir("lf");
    RecordList<FileFeed> list;
    // A record left from earlier use shows that a failed read empties the list too.
    Add(list)->Rec.Address.Set("stale");
    EXPECT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Missing);
    EXPECT_EQ(list.First, nullptr);

    std::string two(2 * 4450, '\0');
    // A length byte of 1 and the letter A make the first record's address "A". The second record
    // stays all zero and so has no key.
    two[36] = 1;
    two[37] = 'A';
    two[303] = 0x77;  // the reserved byte before CanCreateAreas
    // At 8901 bytes the first two records are whole, yet none is handed over: a stray byte
    // condemns the entire file.
    WriteFile(dir / "FILEFEED.DAT", two + "x");  // not a whole number of units
    EXPECT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Damaged);
    EXPECT_EQ(list.First, nullptr);

    WriteFile(dir / "FILEFEED.DAT", two);
    ASSERT_EQ(ReadListFile(dir / "FILEFEED.DAT", list), ReadStatus::Ok);
    ASSERT_TRUE(list.First && list.First->Next);
    EXPECT_EQ(list.First->Rec.Reserved303.Bytes[0], 0x77);
    ASSERT_TRUE(WriteListFile(dir / "FILEFEED.DAT", list.First));
    EXPECT_EQ(ReadFile(dir / "FILEFEED.DAT"), two.substr(0, 4450));  // the second had no address

    // A directory exists but cannot be read as a list, which is told apart from Missing.
    std::filesystem::create_directory(dir / "ADIR.DAT");
    EXPECT_EQ(ReadListFile(dir / "ADIR.DAT", list), ReadStatus::Unreadable);
}

// Bytes in memory give the records the same bytes in a file give, a nodelink's aka block included.
TEST(ListFile, FromBytesAsFromTheFile) {
    ScratchDir dir("lf");
    constexpr std::size_t Unit = 4460;
    std::string three(3 * Unit, '\0');
    // The pattern repeats after 256 bytes, and 4460 is no multiple of that, so the units differ:
    // they begin with 1, 125 and 249. A unit read from the wrong place would show.
    for (std::size_t i = 0; i < three.size(); ++i) three[i] = static_cast<char>((i * 13 + 1) & 0xFF);
    struct Case {
        std::size_t Size;
        ReadStatus Status;
        int Records;
    };
    // No bytes at all is a valid empty list. The 4250-byte case is a record without its aka block,
    // which is damaged.
    const Case cases[] = {{0, ReadStatus::Ok, 0},          {Unit, ReadStatus::Ok, 1},
                          {3 * Unit, ReadStatus::Ok, 3},    {Unit - 1, ReadStatus::Damaged, 0},
                          {Unit + 1, ReadStatus::Damaged, 0}, {4250, ReadStatus::Damaged, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        const std::string bytes = three.substr(0, c.Size);
        RecordList<Nodelink> fromBytes, fromFile;
        Add(fromBytes)->Rec.Address.Set("stale");  // replaced, whatever the result
        EXPECT_EQ(ListFromBytes(bytes, fromBytes), c.Status);
        WriteFile(dir / "NODELINK.DAT", bytes);
        EXPECT_EQ(ReadListFile(dir / "NODELINK.DAT", fromFile), c.Status);
        int records = 0;
        const RecordNode<Nodelink>* a = fromBytes.First;
        // Both lists are walked in step, with the file's list deciding when to stop.
        for (const RecordNode<Nodelink>* b = fromFile.First; b; a = a->Next, b = b->Next, ++records) {
            ASSERT_TRUE(a && a->Akas);
            EXPECT_EQ(Bytes(&a->Rec, 4250) + Bytes(a->Akas.get(), 210), bytes.substr(records * Unit, Unit));
            EXPECT_EQ(Bytes(&a->Rec, 4250), Bytes(&b->Rec, 4250));
            // The back link must lead to a node whose Next is this one, or be null at the head.
            EXPECT_EQ(a->Prev ? a->Prev->Next : fromBytes.First, a);
        }
        // The list from memory must end at the same point. For the damaged sizes the loop never
        // runs, and this shows that the stale record is gone.
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(records, c.Records);
    }
}

TEST(ListFile, ManyRecordsReadInOrder) {
    ScratchDir dir("lf");
    std::string file;
    for (int i = 0; i < 100; ++i) {
        ProtectedArea r{};
        r.Tag.Set("AREA" + std::to_string(i));
        // Link bytes that differ per record make the final comparison notice if they were cleared
        // or rewritten.
        std::memset(r.Next.Bytes, i, 4);
        file += Bytes(&r, sizeof r);
    }
    WriteFile(dir / "PROTAREA.DAT", file);
    RecordList<ProtectedArea> list;
    ASSERT_EQ(ReadListFile(dir / "PROTAREA.DAT", list), ReadStatus::Ok);
    int i = 0;
    for (auto* n = list.First; n; n = n->Next, ++i) EXPECT_EQ(n->Rec.Tag.Get(), "AREA" + std::to_string(i));
    EXPECT_EQ(i, 100);
    // Moving hands over the nodes and leaves the source empty.
    RecordList<ProtectedArea> moved(std::move(list));
    EXPECT_EQ(list.First, nullptr);
    auto first = Unlink(moved, moved.First);
    EXPECT_EQ(first->Rec.Tag.Get(), "AREA0");
    // Taking out the head must clear the back link of the node that replaces it.
    EXPECT_EQ(moved.First->Prev, nullptr);
    ASSERT_TRUE(WriteListFile(dir / "PROTAREA.DAT", moved.First));
    // With AREA0 gone, the file is the original from its second 4195-byte record on.
    EXPECT_EQ(ReadFile(dir / "PROTAREA.DAT"), file.substr(4195));
}

// Appending creates a missing file, with mode 0600 unless another is passed, and the umask applies
// to that. The length is not checked against a unit, as the single "v" shows, so a caller must
// pass whole units to keep the file readable.
TEST(ListFile, AppendAddsOneUnitAtTheEnd) {
    ScratchDir dir("lf");
    std::string unit(4460, 'u');
    ASSERT_TRUE(AppendRecord(dir / "NODELINK.DAT", unit.data(), unit.size()));
    EXPECT_EQ(test::ModeOf(dir / "NODELINK.DAT"), 0600u);
    ASSERT_TRUE(AppendRecord(dir / "NODELINK.DAT", "v", 1));
    EXPECT_EQ(ReadFile(dir / "NODELINK.DAT"), unit + "v");
    ASSERT_TRUE(AppendRecord(dir / "PROTAREA.DAT", "p", 1, 0666));
    EXPECT_EQ(test::ModeOf(dir / "PROTAREA.DAT"), 0666 & ~test::CurrentUmask());
    WriteFile(dir / "regular", "");
    // A path that runs through a regular file or a missing directory fails, since no directories
    // are created on the way.
    EXPECT_FALSE(AppendRecord(dir / "regular/NODELINK.DAT", "x", 1));
    EXPECT_FALSE(AppendRecord(dir / "missing/NODELINK.DAT", "x", 1));
}

}  // namespace
}  // namespace ruvo::store
