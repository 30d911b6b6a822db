#include <gtest/gtest.h>

#include "runtime/locale.h"
#include "support/locale.h"

namespace ruvo::runtime {
namespace {

// A text from a file as a note shows it, in a UTF-8 locale and in any other (the C locale, whose
// character type prints no byte above 0x7F).
TEST(Locale, ATextIsShownAsTheLocaleTakesIt) {
    const test::ScopedLocale plain("C");
    struct Case {
        const char* Why;
        std::string Text, InUtf8, Elsewhere;
    };
    const Case cases[] = {
        {"ASCII", "ECHO.TAG", "ECHO.TAG", "ECHO.TAG"},
        {"valid UTF-8", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xAC", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xAC",
         "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xAC"},
        {"code page 437", "Z\x81rich \x9B\xB0", "Z\xC3\xBCrich \xC2\xA2\xE2\x96\x91", "Z\x81rich \x9B\xB0"},
        // One byte that is no UTF-8 makes the whole text code page 437, its UTF-8 letters too.
        {"mixed", "Z\xC3\xBCrich \x81", "Z\xE2\x94\x9C\xE2\x95\x9Drich \xC3\xBC", "Z\xC3\xBCrich \x81"},
        {"a sequence cut at the end", "Zur\xC3", "Zur\xE2\x94\x9C", "Zur\xC3"},
        {"an overlong slash", "a\xC0\xAF", "a\xE2\x94\x94\xC2\xBB", "a\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87", "\xED\xA0\x80"},
        // Control characters never reach the terminal, as ASCII, as C1 in UTF-8, or amid code
        // page 437 letters.
        {"controls", std::string("a\x1b]0;x\x07\tb\x7f\0c", 12), "a?]0;x??b??c", "a?]0;x??b??c"},
        {"a C1 control", "\xC2\x9B" "2J \xC2\xA0", "?2J \xC2\xA0", "?2J \xC2\xA0"},
        // A C1 control as UTF-8 is shown as ? in the C locale too; a lone byte 0x9B, which a
        // UTF-8 terminal takes as no command, stays.
        {"C1 controls among other bytes", "\xC2\x9D" "0;x\xC2\x9C \xE2\x82\xAC \x9B",
         "\xE2\x94\xAC\xC2\xA5" "0;x\xE2\x94\xAC\xC2\xA3 \xCE\x93\xC3\xA9\xC2\xBC \xC2\xA2",
         "?0;x? \xE2\x82\xAC \x9B"},
        {"controls in code page 437", "\x1b[2J\x81", "?[2J\xC3\xBC", "?[2J\x81"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.Text, true), c.InUtf8) << c.Why;
        EXPECT_EQ(Shown(c.Text, false), c.Elsewhere) << c.Why;
    }
}

}  // namespace
}  // namespace ruvo::runtime
