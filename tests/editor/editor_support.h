// Test support for the settings editor: a scratch configuration directory (RUVO) and a scratch
// current directory for the reports, a headless terminal whose key reads leave a picture of the
// screen behind, and the toolkit's state put back around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "editor/startup.h"
#include "support/files.h"
#include "support/toolkit.h"
#include "runtime/codepage.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "store/config_file.h"
#include "store/global_config.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace ruvo::editor::testing {

using platform::Key;
using platform::Page;
using platform::Typed;
namespace key = platform::key;

constexpr Key Enter = key::Enter;
constexpr Key Esc = key::Escape;
constexpr Key Up = key::Up;
constexpr Key Down = key::Down;
constexpr Key F10 = key::F10;

using Scratch = test::ScratchDir;
using test::ReadFile;
using test::WriteFile;

inline std::string Bytes(const store::GlobalConfig& c) {
    return std::string(reinterpret_cast<const char*>(&c), sizeof c);
}

// Does any row of the page hold text (code page 437 bytes)?
inline bool Shows(const Page& page, std::string_view text) {
    for (int row = 1; row <= platform::PageRows; ++row)
        if (platform::RowBytes(page, row).find(text) != std::string::npos) return true;
    return false;
}

// A picture of the screen at the moment the program waited for a key.
struct Moment {
    Page Screen;
    std::uint64_t NowMs;
};

class EditorTest : public ::testing::Test {
protected:
    // RUVO: always under /tmp, so that a path the screens show has the same length wherever the
    // tests run (the pictures mask its six random letters).
    Scratch ConfigDir{"ruvo", "/tmp"};
    Scratch WorkDir;    // the current directory: reports land here
    platform::HeadlessTerminal Term;
    std::vector<Moment> Moments;  // one per key read, in order

    void SetUp() override {
        char buffer[4096];
        oldCwd_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        ASSERT_EQ(::chdir(WorkDir.Path.c_str()), 0);
        ::setenv("RUVO", ConfigDir.Path.c_str(), 1);
        con.Terminal = &Term;
        ResetToolkit();
        Term.OnRead(
            [](platform::HeadlessTerminal& t, void* self) {
                static_cast<EditorTest*>(self)->Moments.push_back({t.Shown(), t.NowMs()});
            },
            this);
    }
    void TearDown() override {
        ResetToolkit();
        platform::SetCurrentTerminal(nullptr);
        ::unsetenv("RUVO");
        [[maybe_unused]] int rc = ::chdir(oldCwd_.c_str());
    }

    void ResetToolkit() { test::Fresh(con); }

    tui::Console con;
    store::GlobalConfig Settings{};  // a record for the pieces of the editor a test runs alone

    void Keys(std::initializer_list<Key> keys) { Term.Press(keys); }
    void Type(std::string_view text) { Term.Type(text); }
    // Keys that move the bar down n rows.
    void DownBy(int n) {
        for (int i = 0; i < n; ++i) Term.Press(Down);
    }
    // Enter on the row, the text typed into its field, Enter.
    void EnterText(std::string_view text) {
        Keys({Enter});
        Type(text);
        Keys({Enter});
    }

    int Run(editor::CommandLine commandLine = {}, const std::string& lockNote = {}) {
        return editor::RunEditor(Term, commandLine, lockNote);
    }

    std::string ConfigFile() const { return ConfigDir / "RUVO.DAT"; }

    // A RUVO.DAT of the defaults, as the editor makes it in the configuration directory.
    store::GlobalConfig WriteDefaults() {
        store::GlobalConfig c;
        store::ApplyDefaults(c, ConfigDir.Path + "/");
        WriteFile(ConfigFile(), Bytes(c));
        return c;
    }

    // The first moment whose screen shows text; null when none did.
    const Moment* FirstShowing(std::string_view text) const {
        for (const Moment& m : Moments)
            if (Shows(m.Screen, text)) return &m;
        return nullptr;
    }

private:
    std::string oldCwd_;
};

}  // namespace ruvo::editor::testing
