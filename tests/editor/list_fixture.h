// Test support for the list editors: a scratch config directory (also the current directory, where
// the reports go), the headless terminal with a key script, a picture of the screen at every key
// wait, and records built and read back as file bytes.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/list_editors.h"
#include "support/files.h"
#include "support/toolkit.h"
#include "editor/record_forms.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "store/config_file.h"
#include "store/list_file.h"
#include "store/records.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor::testing {

using platform::Key;
using platform::Typed;
namespace key = platform::key;

inline const Key Esc = key::Escape, Enter = key::Enter, Up = key::Up, Down = key::Down,
                 Ins = key::Ins, Del = key::Del, PgUp = key::PgUp,
                 PgDn = key::PgDn, F4 = key::F4, F10 = key::F10, F3 = key::F3;

inline std::string ReadBytes(const std::string& path) { return test::ReadFile(path); }
inline void WriteBytes(const std::string& path, const std::string& bytes) { test::WriteFile(path, bytes); }
using test::Exists;

// The bytes of records as a list file holds them (a nodelink followed by its aka block).
template <class Record>
std::string Bytes(const Record& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}
inline std::string Bytes(const store::Nodelink& r, const store::NodelinkAkas& akas) {
    return Bytes(r) + Bytes(akas);
}

// Records of a list file, parsed back (every unit whole).
template <class Record>
std::vector<Record> Records(const std::string& bytes) {
    constexpr std::size_t unit = store::ListFileTraits<Record>::UnitSize;
    std::vector<Record> out;
    for (std::size_t at = 0; at + unit <= bytes.size(); at += unit) {
        Record r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        out.push_back(r);
    }
    return out;
}

template <class Record>
Record Feed(std::string_view address, std::string_view name = "") {
    Record r{};
    r.Address.Set(address);
    r.Name.Set(name);
    return r;
}

class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ruvo-lists-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        oldCwd = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        configDir = dir + "/";

        terminal = std::make_unique<platform::HeadlessTerminal>(true);
        con.Terminal = terminal.get();
        terminal->OnRead(&ListEditorTest::Record, this);
        test::Fresh(con);
        tui::DrawDesktop(con, "Ruvo", "list editor tests");
    }

    void TearDown() override {
        platform::SetCurrentTerminal(nullptr);
        while (tui::ScreenDepth(con) > 0) tui::PopScreen(con);
        (void)::chdir(oldCwd.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void Record(platform::HeadlessTerminal& t, void* self) {
        auto& test = *static_cast<ListEditorTest*>(self);
        test.screens.push_back(t.Shown());
        if (test.beforeRead) test.beforeRead(test.screens.size());
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Keys(std::initializer_list<Key> keys) { terminal->Press(keys); }
    void Type(std::string_view text) { terminal->Type(text); }
    // Enter on the bar's row, the text, Enter: a text or number field edited from scratch.
    void Edit(std::string_view text) {
        Keys({Enter});
        Type(text);
        Keys({Enter});
    }
    // Moves the bar down n rows.
    void DownBy(int n) {
        for (int i = 0; i < n; ++i) Keys({Down});
    }

    // Runs an editor; every key of the script must be used, and the screen must be as found but
    // for a note on the top line that goes at the next key.
    void Run(void (*editor)(tui::Console&, const std::string&)) {
        const platform::Page before = con.Page;
        const std::size_t depth = tui::ScreenDepth(con);
        editor(con, configDir);
        EXPECT_EQ(terminal->KeysLeft(), 0u) << "keys left over in the script";
        EXPECT_EQ(tui::ScreenDepth(con), depth);
        platform::Page after = con.Page;
        if (con.BehindTopNote) std::copy(con.BehindTopNote->begin(), con.BehindTopNote->end(), after.Cells.begin());
        EXPECT_TRUE(after == before) << "the editor did not leave the screen as it found it";
    }

    // The text of a screen (code page 437 bytes), rows joined by line ends.
    static std::string Text(const platform::Page& page) {
        std::string s;
        for (int row = 1; row <= platform::PageRows; ++row) s += platform::RowBytes(page, row) + "\n";
        return s;
    }
    // How many of the key waits showed the text.
    int WaitsShowing(std::string_view text) const {
        int n = 0;
        for (const platform::Page& page : screens)
            if (Text(page).find(text) != std::string::npos) ++n;
        return n;
    }

    tui::Console con;
    std::string dir, oldCwd;
    std::string configDir;  // dir + "/", as the editor is given it
    std::unique_ptr<platform::HeadlessTerminal> terminal;
    std::vector<platform::Page> screens;  // the page at every key wait, in order
    std::function<void(std::size_t)> beforeRead;
};

}  // namespace ruvo::editor::testing
