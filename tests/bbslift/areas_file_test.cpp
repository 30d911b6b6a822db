// AREAS.BBS as lines and parts, the first line's meaning, and the work of several threads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbslift/areas_file.h"
#include "bbslift/in_order.h"

using namespace ruvo::bbslift;

namespace {

// Copies each line, since NextLine hands out views. The loop has no step of its own: NextLine has
// to move the position on.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string_view line;
    for (std::size_t at = 0; NextLine(text, at, line);) lines.emplace_back(line);
    return lines;
}

TEST(AreasFile, LinesEndInLfCrLfOrCrAlone) {
    struct Case { std::string text; std::vector<std::string> lines; };
    // An end after the last line adds no empty line, yet "\r\n" alone is one. In "a\r\r\nb" the
    // first CR ends "a", and the CR LF after it ends one empty line, not two.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\rc\r", {"a", "b", "c"}},          // an old Macintosh editor's file
        {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"x \tC:\\A A 1\r", {"x \tC:\\A A 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

// Parts start at line starts, whichever line ends the text uses, and hold every line once.
TEST(AreasFile, PartsStartAtLines) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += "c:\\m\\a" + std::to_string(i) + " A" + std::to_string(i) + end;
        const std::vector<std::size_t> starts = LineChunks(text, 1000);
        // The shortest of the three texts has 48,780 bytes. If it came back as a single part, the
        // comparison below would prove nothing.
        ASSERT_GT(starts.size(), 30u);
        std::vector<std::string> joined;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t stop = k + 1 < starts.size() ? starts[k + 1] : text.size();
            // A part starting between CR and LF would add an empty line here, and one starting
            // inside a line would split it; both show up against the lines of the whole text.
            for (std::string& line : Lines(std::string_view(text).substr(starts[k], stop - starts[k])))
                joined.push_back(line);
        }
        EXPECT_EQ(joined, Lines(text));
    }
    // No line starts after the first byte, so the text stays one part, however small the size
    // asked for.
    EXPECT_EQ(LineChunks("one line without an end", 4), std::vector<std::size_t>{0});
}

TEST(AreasFile, TheFirstLineWithWords) {
    struct Case { const char* text; std::size_t number; bool origin, squishLike; };
    const Case cases[] = {
        {"; comment\r\n\r\nSample BBS ! Joe\r\nc:\\a A\r\n", 3, true, false},
        {"c:\\a A 1:2/3\r\n", 1, false, false},
        {"; Squish configuration\nAddress 2:5020/1\nEchoArea X /m/x\n", 2, true, true},
        {"echoarea X /m/x\n", 1, true, true},
        {"INCLUDE areas.cfg\n", 1, true, true},
        {"LocalArea L /m/l\n", 1, true, true},
        {"Routing.cfg A 1\n", 1, true, false},
        {"Origin:/x A\n", 1, false, false},  // a word with a path character is a path
        {"; only comments\n", 0, false, false},
    };
    for (const Case& c : cases) {
        const FirstLine first = FindFirstLine(c.text);
        EXPECT_EQ(first.Number, c.number) << c.text;
        EXPECT_EQ(first.Origin, c.origin) << c.text;
        EXPECT_EQ(first.SquishLike, c.squishLike) << c.text;
    }
}

TEST(AreasFile, ATagWithAControlCharacterIsNoTag) {
    const FirstLine first = FindFirstLine("System\n");
    // The length 10 keeps the NUL inside the string; without it the first such text would end as
    // "c:\a A", a plain area line. The byte 0xC4 is allowed in a tag, 0x7F is not.
    const std::pair<std::string, LineKind> cases[] = {
        {"c:\\a A\x01Z 1", LineKind::ControlInTag}, {std::string("c:\\a A\0Z 1", 10), LineKind::ControlInTag},
        {"c:\\a A\x7f 1", LineKind::ControlInTag},   {"c:\\a \xc4rger 1", LineKind::Area},
        {"c:\\a", LineKind::Nothing},                 {"  ; c:\\a A", LineKind::Nothing},
        {std::string("c:\\a\0x A 1", 10), LineKind::ControlInPath}, {"\x1b[2Jc:\\a A", LineKind::ControlInPath},
    };
    for (const auto& [line, kind] : cases) EXPECT_EQ(KindOf(SplitAreaLine(line), 100, first), kind) << line;
}

// Results come in order, at most the given number of parts ahead, and a failure on any thread
// reaches the caller.
TEST(Workers, ResultsInOrderAndErrorsPassedOn) {
    Workers workers(4);
    for (int round = 0; round < 3; ++round) {  // the threads take job after job
        // The -1 marks a result not yet made. Each call writes an element of its own, so the
        // workers need no lock for results.
        std::vector<int> results(500, -1), order;
        std::atomic<std::size_t> highest{0};
        std::size_t done = 0;
        bool ahead = true;
        workers.InOrder(
            results.size(), 8,
            [&](std::size_t k) {
                results[k] = static_cast<int>(k * k);
                std::size_t seen = highest.load();
                // Raises highest to k unless it is there already. A failed exchange loads the
                // present value into seen, so a slow thread with a small k cannot lower the
                // maximum.
                while (k > seen && !highest.compare_exchange_weak(seen, k)) {}
            },
            [&](std::size_t k) {
                // A part handed over before its work is done is recorded as -1, so the check of
                // order below catches that as well as a wrong sequence.
                order.push_back(results[k] == static_cast<int>(k * k) ? static_cast<int>(k) : -1);
                // While part k is taken, parts up to k + 8 may have run, and one more is
                // tolerated: at k = 0 a highest of 10 fails.
                if (highest.load() > k + 8 + 1) ahead = false;
                ++done;
                return true;
            });
        ASSERT_EQ(order.size(), results.size());
        for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], static_cast<int>(k));
        EXPECT_TRUE(ahead);
    }
    std::size_t taken = 0;
    // The second callback stops the run by returning false. That happens first at k = 9, so taken
    // ends at 10 and no later part may be handed over.
    EXPECT_FALSE(workers.InOrder(100, 4, [](std::size_t) {}, [&taken](std::size_t k) {
        taken = k + 1;
        return k < 9;
    }));
    EXPECT_EQ(taken, 10u);
    // The exception is thrown in the work of part 37 and has to come out of InOrder itself. The
    // same Workers object has just had a run stopped early and must still take this job.
    EXPECT_THROW(workers.InOrder(100, 4,
                                 [](std::size_t k) {
                                     if (k == 37) throw std::runtime_error("no room");
                                 },
                                 [](std::size_t) { return true; }),
                 std::runtime_error);
}

}  // namespace

namespace {

// Opens the file anew, so each read starts at its beginning. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::string ReadWith(const std::string& path, unsigned threads) {
    Workers workers(threads);
    AreasText text;
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(text.Read(fd, workers));
    ::close(fd);
    // A copy, because the AreasText ends with this function.
    return std::string(text.Text());
}

// A big file is read in blocks on several threads: the same bytes as one read after the other,
// up to the first Ctrl-Z wherever it falls.
TEST(AreasText, ABigFileReadInBlocksIsTheFile) {
    // An array and not a pointer to a literal, since mkstemp writes the real name over the X's.
    char name[] = "/tmp/areas-text-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string bytes;
    // The extra 12345 bytes keep the size from being a whole number of MiB, so a last, shorter
    // block is tried too.
    for (int i = 0; bytes.size() < (19u << 20) + 12345; ++i) bytes += "/m/a" + std::to_string(i) + " A" + std::to_string(i) + " 1 2 3\r\n";
    // No Ctrl-Z at all, one just past 13 MiB (byte 13631495), one exactly at 4 MiB, and one in the
    // first line.
    for (const std::size_t ctrlZ : {std::string::npos, std::size_t{13} << 20 | 7, std::size_t{4} << 20, std::size_t{5}}) {
        std::string file = bytes;
        if (ctrlZ != std::string::npos) file[ctrlZ] = 26;
        // Each round writes the same number of bytes over the last round's, so the file needs no
        // truncation, and the fresh copy of bytes removes the earlier Ctrl-Z.
        ASSERT_EQ(::pwrite(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
        const std::string expected = file.substr(0, ctrlZ);
        // Compared inside EXPECT_TRUE, so a failure prints the position of the Ctrl-Z and not two
        // texts of 19 MiB.
        EXPECT_TRUE(ReadWith(name, 4) == expected) << ctrlZ;
        EXPECT_TRUE(ReadWith(name, 1) == expected) << ctrlZ;
    }
    ::close(fd);
    ::unlink(name);
}

}  // namespace
