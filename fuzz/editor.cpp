// The whole settings editor under an arbitrary key stream, over arbitrary RUVO.DAT and list file
// bytes, through the headless terminal. Property: whatever the keys do, every file the editor
// writes is whole: RUVO.DAT exactly one record, a list file a whole number of units.
//
// The input: one byte of flags (bit 0: RUVO.DAT from the input, else the defaults; bit 1: no
// RUVO.DAT at all; bits 2-5: ECHOFEED.DAT, FILEFEED.DAT, NODELINK.DAT, PROTAREA.DAT present),
// then RUVO.DAT's bytes (a record's worth; what the input lacks is taken from the defaults, since
// a short RUVO.DAT ends the program), then for each list present a two-byte length and its bytes,
// then the keys, one byte each (the low ones named keys, a resize and a mouse report, the others
// typed); a mouse report takes the next three bytes for its button, column and row.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "check.h"
#include "editor/startup.h"
#include "platform/headless.h"
#include "store/global_config.h"
#include "store/list_file.h"
#include "store/records.h"

using namespace ruvo;

namespace {

std::string Dir;

struct ListFile {
    const char* Name;
    std::size_t Unit;
};
const ListFile Lists[] = {
    {"ECHOFEED.DAT", store::ListFileTraits<store::EchoFeed>::UnitSize},
    {"FILEFEED.DAT", store::ListFileTraits<store::FileFeed>::UnitSize},
    {"NODELINK.DAT", store::ListFileTraits<store::Nodelink>::UnitSize},
    {"PROTAREA.DAT", store::ListFileTraits<store::ProtectedArea>::UnitSize},
};

const platform::Key NamedKeys[] = {
    platform::key::Enter, platform::key::Enter, platform::key::Enter, platform::key::Escape,
    platform::key::Escape, platform::key::Up, platform::key::Down, platform::key::Down,
    platform::key::Left, platform::key::Right, platform::key::Home, platform::key::End,
    platform::key::Ins, platform::key::Del, platform::key::PgUp, platform::key::PgDn,
    platform::key::F4, platform::key::F10, platform::key::Backspace, platform::key::F1,
    platform::Typed('D'), platform::Typed('S'), platform::Typed('y'),
};
constexpr std::uint8_t ResizeByte = std::size(NamedKeys);
constexpr std::uint8_t MouseByte = ResizeByte + 1;

// The bytes still to be read.
struct Input {
    const std::uint8_t* At;
    std::size_t Left;
    std::string_view Take(std::size_t n) {
        n = std::min(n, Left);
        std::string_view taken(reinterpret_cast<const char*>(At), n);
        At += n;
        Left -= n;
        return taken;
    }
};

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes, or nothing when it is not there (a directory counts as there, unreadable).
bool Read(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void Empty(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlink((dir + "/" + e->d_name).c_str());
        closedir(d);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/ruvo-fuzz-editor-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    Dir = pattern;
    // The configuration and the reports (written to the current directory) in one place.
    if (::chdir(Dir.c_str()) != 0) std::abort();
    ::setenv("RUVO", Dir.c_str(), 1);
    std::atexit([] {
        Empty(Dir);
        ::rmdir(Dir.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Empty(Dir);
    Input in{data + 1, size - 1};
    const std::uint8_t flags = data[0];

    std::string config;
    if (!(flags & 2)) {
        store::GlobalConfig defaults;
        store::ApplyDefaults(defaults, Dir + "/");
        config.assign(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        if (flags & 1) {
            std::string_view given = in.Take(sizeof defaults);
            config.replace(0, given.size(), given);
        }
        Write(Dir + "/RUVO.DAT", config);
    }
    std::string given[std::size(Lists)];
    bool present[std::size(Lists)] = {};
    for (std::size_t i = 0; i < std::size(Lists); ++i) {
        if (!(flags & (4u << i))) continue;
        std::string_view length = in.Take(2);
        std::size_t n = length.size() == 2 ? (static_cast<unsigned char>(length[0]) |
                                               (static_cast<unsigned char>(length[1]) << 8))
                                           : 0;
        given[i] = std::string(in.Take(n));
        present[i] = true;
        Write(Dir + "/" + Lists[i].Name, given[i]);
    }

    platform::HeadlessTerminal terminal((flags & 0x40) == 0);
    for (std::string_view keys = in.Take(in.Left); !keys.empty();) {
        const unsigned char b = static_cast<unsigned char>(keys.front());
        keys.remove_prefix(1);
        if (b < ResizeByte) {
            terminal.Press(NamedKeys[b]);
        } else if (b == ResizeByte) {
            terminal.Send(platform::Event::Resized());
        } else if (b == MouseByte && keys.size() >= 3) {
            // Any button, at any cell of the page and a little beyond it.
            const auto at = [&keys](int n) { return static_cast<unsigned char>(keys[static_cast<std::size_t>(n)]); };
            platform::Mouse m{at(1) % 82, at(2) % 27, static_cast<platform::MouseButton>(at(0) % 6)};
            keys.remove_prefix(3);
            terminal.Send(platform::Event::OfMouse(m));
        } else {
            terminal.Press(platform::Typed(b));
        }
    }
    try {
        editor::RunEditor(terminal, {});
    } catch (const platform::ScriptExhausted&) {
        // The keys ran out with the editor waiting for one more: where most runs end.
    }
    platform::SetCurrentTerminal(nullptr);

    std::string now;
    if (Read(Dir + "/RUVO.DAT", now) && (now != config || flags & 2))
        FUZZ_CHECK(now.size() == sizeof(store::GlobalConfig));
    for (std::size_t i = 0; i < std::size(Lists); ++i) {
        if (!Read(Dir + "/" + Lists[i].Name, now)) continue;
        if (present[i] && now == given[i]) continue;  // not written
        FUZZ_CHECK(now.size() % Lists[i].Unit == 0);
    }
    return 0;
}
