// Test support for the text UI: a headless terminal installed for each test, the toolkit's state
// reset around it, and screens read as rows of text plus attribute ranges.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/codepage.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "support/toolkit.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::tui::testing {

using platform::Page;
using platform::Typed;
namespace key = platform::key;

// One moment at which the program waited for a key: the page shown and the cursor.
struct Snapshot {
    Page Screen;
    int CursorColumn, CursorRow;
    bool CursorVisible;
};

// Columns c1..c2 (1-based, inclusive) of a row, as UTF-8 text.
inline std::string Text(const Page& page, int row, int c1, int c2) {
    std::string bytes = platform::RowBytes(page, row);
    return runtime::Cp437ToUtf8(bytes.substr(static_cast<std::size_t>(c1 - 1), static_cast<std::size_t>(c2 - c1 + 1)));
}
inline std::string Row(const Page& page, int row) { return platform::RowUtf8(page, row); }

// Every cell of columns c1..c2 of the row has the attribute.
inline ::testing::AssertionResult AttrIs(const Page& page, int row, int c1, int c2, std::uint8_t attr) {
    std::string bad;
    for (int column = c1; column <= c2; ++column) {
        std::uint8_t got = page.At(column, row).Attr;
        if (got != attr) bad += " col " + std::to_string(column) + "=" + std::to_string(got);
    }
    if (bad.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " wants attribute " << int(attr) << ":" << bad;
}

// Every cell of the rectangle has the attribute.
inline ::testing::AssertionResult BoxAttrIs(const Page& page, int x1, int y1, int x2, int y2, std::uint8_t attr) {
    for (int row = y1; row <= y2; ++row) {
        ::testing::AssertionResult result = AttrIs(page, row, x1, x2, attr);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

inline std::uint8_t Attr(std::uint8_t foreground, std::uint8_t background) {
    return static_cast<std::uint8_t>(foreground + 16 * background);
}

inline std::string Repeat(std::string_view s, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += s;
    return t;
}

inline std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// A ShortString variable of capacity N, as a record holds one.
template <int N>
struct TextVar {
    std::uint8_t Bytes[N + 1] = {};
    explicit TextVar(std::string_view text = "") { Set(text); }
    void Set(std::string_view text) {
        Bytes[0] = static_cast<std::uint8_t>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) Bytes[i + 1] = static_cast<std::uint8_t>(text[i]);
    }
    std::string Get() const { return std::string(reinterpret_cast<const char*>(Bytes + 1), Bytes[0]); }
};

class TuiTest : public ::testing::Test {
protected:
    void SetUp() override { Install(true); }

    void TearDown() override {
        platform::SetCurrentTerminal(nullptr);
        Reset();
    }

    // A fresh terminal, colour or monochrome, and the toolkit as at start-up.
    void Install(bool colour) {
        terminal = std::make_unique<platform::HeadlessTerminal>(colour);
        con.Terminal = terminal.get();
        terminal->OnRead(&TuiTest::Record, this);
        Reset();
    }

    void Reset() { test::Fresh(con); }

    tui::Console con;

    static void Record(platform::HeadlessTerminal& t, void* self) {
        TuiTest& test = *static_cast<TuiTest*>(self);
        test.snapshots.push_back({t.Shown(), t.CursorColumn(), t.CursorRow(), t.CursorVisible()});
        if (test.beforeRead) test.beforeRead(test.snapshots.size());
    }

    // The rows of `list`: lines to choose, with a help text each.
    void Actions(int count, const std::string& prefix = "Item ") {
        for (int i = 1; i <= count; ++i) list.push_back({prefix + std::to_string(i), Line{}, "Help " + std::to_string(i)});
    }

    const Page& Screen() const { return con.Page; }

    std::unique_ptr<platform::HeadlessTerminal> terminal;
    // Every wait for a key, in order.
    std::vector<Snapshot> snapshots;
    // Called at the n-th wait (from 1), after its snapshot, before the key is taken.
    std::function<void(std::size_t)> beforeRead;
    Rows list;
};

}  // namespace ruvo::tui::testing
