// The guard before toml++: the characters its tables have no answer for, found wherever the parser
// would ask about them, and nowhere else.
#include <gtest/gtest.h>

#include <string>

#include "store/document_guard.h"

namespace ruvo::store {
namespace {

TEST(DocumentGuard, FindsWhatTheParserCannotAnswerWhereItWouldAsk) {
    struct Case { std::string text; bool found; std::size_t line; char32_t c; bool quoted; };
    const Case cases[] = {
        {"a = 1\n", false, 0, 0, false},
        {"a = 1\n\xC2\xA1 = 2\n", true, 2, 0xA1, false},               // outside quotes
        {"# \xC2\xA1 in a comment\na = 1\n", false, 0, 0, false},
        {"a = \"\xC2\xA1\"\n", false, 0, 0, false},                     // inside quotes
        {"a = '\xC2\xA1'\n", false, 0, 0, false},
        {"a = \"\"\"x\n\xC2\xA1\"\"\"\n", false, 0, 0, false},          // in a multi-line string
        {"a = \"\"\"x\\\xC2\xA1\"\"\"\n", true, 1, 0xA1, true},         // right after a backslash
        {"a = \"\"\"x\\  \n  \xC2\xA1\"\"\"\n", true, 2, 0xA1, true},    // the first after an escaped line end is asked of
        {"a = [1,\xE2\x80\xA8 2]\n", true, 1, 0x2028, false},
        {"a = \"x\" # \xE2\x80\xA8\n", false, 0, 0, false},
        {"a = \"\\\"\xC2\xA1\"\n", false, 0, 0, false},                 // an escaped quote keeps the string open
        {"a = '''x''''\n\xC2\x85\n", true, 2, 0x85, false},             // four quotes close a literal
    };
    for (const Case& c : cases) {
        std::size_t line = 0;
        char32_t found = 0;
        std::string_view shown;
        bool quoted = false;
        EXPECT_EQ(FindUnparsable(c.text, line, found, shown, quoted), c.found) << c.text;
        if (!c.found) continue;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(found, c.c) << c.text;
        EXPECT_EQ(quoted, c.quoted) << c.text;
    }
    EXPECT_FALSE(ParserHasNoAnswer(U'e'));
    EXPECT_TRUE(ParserHasNoAnswer(0x2029));
}

}  // namespace
}  // namespace ruvo::store
