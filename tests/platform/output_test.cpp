// What the backend sends to the terminal: only the cells that changed, the page laid out for the
// terminal's size, and colour codes only where colour is wanted. The terminal writes into a pipe
// whose contents the test counts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/curses_terminal.h"
#include "pty_support.h"

namespace ruvo::platform {
namespace {

using testing::KnownTerminal;
using testing::ScopedEnv;
using testing::ScopedLocale;

constexpr const char* Type = "xterm-256color";

// A terminal on pipes of the given size.
struct PipeTerminal {
    int Out[2] = {-1, -1};
    int In[2] = {-1, -1};
    std::unique_ptr<Terminal> Term;
    std::string Error;

    PipeTerminal(int columns, int rows) {
        ScopedEnv lines("LINES", std::to_string(rows).c_str());
        ScopedEnv cols("COLUMNS", std::to_string(columns).c_str());
        if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(In, O_CLOEXEC) != 0) return;
        fcntl(Out[0], F_SETFL, O_NONBLOCK);
        fcntl(Out[0], F_SETPIPE_SZ, 1 << 20);
        Term = OpenTerminalOn(TerminalOptions{In[0], Out[1], Type}, Error);
    }
    ~PipeTerminal() {
        Term.reset();
        for (int fd : {Out[0], Out[1], In[0], In[1]})
            if (fd >= 0) close(fd);
    }
    // Everything written since the last call.
    std::string Sent() {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(Out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
};

// True when a select-graphic-rendition sequence in text sets a colour.
bool SetsColour(const std::string& text) {
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        std::size_t end = text.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || text[end] != 'm') continue;
        std::string params = text.substr(at + 2, end - at - 2);
        std::size_t start = 0;
        while (start <= params.size()) {
            std::size_t semi = params.find(';', start);
            if (semi == std::string::npos) semi = params.size();
            int p = semi > start ? std::stoi(params.substr(start, semi - start)) : 0;
            if ((p >= 30 && p <= 38) || (p >= 40 && p <= 48) || (p >= 90 && p <= 97) || (p >= 100 && p <= 107))
                return true;
            start = semi + 1;
        }
    }
    return false;
}

// A page like the program's: status line, double rules, a shaded desktop, a framed window.
Page SamplePage() {
    Page page;
    for (int column = 1; column <= PageColumns; ++column) {
        page.At(column, 1) = {' ', 0x05};
        page.At(column, 2) = {0xCD, 0x09};
        page.At(column, 24) = {0xCD, 0x09};
        page.At(column, 25) = {' ', 0x02};
        for (int row = 3; row <= 23; ++row) page.At(column, row) = {0xB0, 0x07};
    }
    for (int row = 6; row <= 12; ++row)
        for (int column = 20; column <= 50; ++column) page.At(column, row) = {' ', 0x17};
    page.At(20, 6) = {0xC9, 0x17};
    page.At(50, 6) = {0xBB, 0x17};
    page.At(3, 25) = {'H', 0x02};
    return page;
}

class Output : public ::testing::Test {
protected:
    void SetUp() override {
        if (!KnownTerminal(Type)) GTEST_SKIP() << "no terminfo entry for " << Type;
    }
    ScopedEnv noColour_{"NO_COLOR", nullptr};
    ScopedLocale locale_{"C.UTF-8"};
};

TEST_F(Output, OnlyChangedCellsAreSent) {
    PipeTerminal t(80, 25);
    ASSERT_TRUE(t.Term) << t.Error;
    t.Sent();
    Page page = SamplePage();
    t.Term->Show(page, 1, 1, false);
    std::string first = t.Sent();
    EXPECT_GT(first.size(), 2000u);
    EXPECT_NE(first.find("\xE2\x95\x90"), std::string::npos);  // the double rule, as UTF-8

    t.Term->Show(page, 1, 1, false);
    EXPECT_EQ(t.Sent(), "");

    page.At(40, 10) = {'x', 0x70};
    t.Term->Show(page, 1, 1, false);
    std::string one = t.Sent();
    EXPECT_GT(one.size(), 0u);
    EXPECT_LT(one.size(), 64u);
    EXPECT_NE(one.find('x'), std::string::npos);

    // Showing the cursor on an unchanged page moves it and nothing else.
    t.Term->Show(page, 30, 8, true);
    EXPECT_LT(t.Sent().size(), 30u);
    t.Term->Show(page, 30, 8, true);
    EXPECT_EQ(t.Sent(), "");
}

TEST_F(Output, TwentyFourRowsShowTheHelpLineInPlaceOfTheBottomRule) {
    PipeTerminal t(80, 24);
    ASSERT_TRUE(t.Term) << t.Error;
    Page page = SamplePage();
    t.Term->Show(page, 1, 1, false);
    t.Sent();

    page.At(10, 24) = {0xC4, 0x09};  // the bottom rule is not shown
    t.Term->Show(page, 1, 1, false);
    EXPECT_EQ(t.Sent(), "");

    page.At(10, 25) = {'q', 0x02};  // the help line is, on the last row
    t.Term->Show(page, 1, 1, false);
    std::string sent = t.Sent();
    EXPECT_NE(sent.find('q'), std::string::npos);
}

TEST_F(Output, TooSmallATerminalShowsOnlyTheNotice) {
    PipeTerminal t(70, 20);
    ASSERT_TRUE(t.Term) << t.Error;
    Page page = SamplePage();
    t.Term->Show(page, 1, 1, false);
    std::string sent = t.Sent();
    EXPECT_NE(sent.find("80 x 24"), std::string::npos);
    EXPECT_EQ(sent.find("\xE2\x95\x90"), std::string::npos);
    page.At(5, 5) = {'x', 0x07};
    t.Term->Show(page, 1, 1, false);
    EXPECT_EQ(t.Sent(), "");
}

TEST_F(Output, NoColourDrawsWithoutColourCodes) {
    for (const char* value : {"", "1"}) {
        ScopedEnv noColour("NO_COLOR", value);
        PipeTerminal t(80, 25);
        ASSERT_TRUE(t.Term) << t.Error;
        t.Sent();
        EXPECT_EQ(t.Term->IsColour(), *value == '\0') << "NO_COLOR=" << value;
        Page page = SamplePage();
        page.At(30, 8) = {'B', 0x70};
        t.Term->Show(page, 1, 1, false);
        std::string sent = t.Sent();
        EXPECT_EQ(SetsColour(sent), *value == '\0') << "NO_COLOR=" << value;
        if (*value) {
            EXPECT_NE(sent.find("7m"), std::string::npos);  // the bar in reverse video
        }
    }
}

TEST_F(Output, KeypadStaysNumeric) {
    PipeTerminal t(80, 25);
    ASSERT_TRUE(t.Term) << t.Error;
    std::string opening = t.Sent();
    std::size_t application = opening.find("\x1b[?1h\x1b=");  // smkx: cursor keys and keypad
    ASSERT_NE(application, std::string::npos);
    EXPECT_NE(opening.find("\x1b>", application), std::string::npos);  // the keypad back to digits
}

TEST_F(Output, AsciiOutsideUtf8) {
    ScopedLocale ascii("C");
    PipeTerminal t(80, 25);
    ASSERT_TRUE(t.Term) << t.Error;
    t.Term->Show(SamplePage(), 1, 1, false);
    std::string sent = t.Sent();
    for (char c : sent) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_NE(sent.find('='), std::string::npos);  // the double rule
    EXPECT_NE(sent.find('#'), std::string::npos);  // the shaded desktop
}

}  // namespace
}  // namespace ruvo::platform
