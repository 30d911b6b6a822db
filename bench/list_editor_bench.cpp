// The nodelinks editor on a NODELINK.DAT of 50,000 nodelinks, through the headless terminal:
// load, open the browse list, step through the list, move the bar in the browse list, search it
// and jump to its ends, save.
// Each figure is the best of a few runs; the goals are under 0.3 s to load and under 0.1 s to
// open the browse list. Beside them, in fresh processes: the first form against a plain read of
// the file into memory (goal: within 2 times).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "editor/list_editors.h"
#include "editor/record_forms.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "store/config_file.h"
#include "store/records.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace {

using namespace ruvo;
using Clock = std::chrono::steady_clock;
using platform::Typed;
namespace key = platform::key;

constexpr int Nodelinks = 50000;

std::string MakeNodelinkFile(const std::string& dir) {
    std::string path = dir + "/NODELINK.DAT";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < Nodelinks; ++i) {
        store::Nodelink r{};
        r.Address.Set("2:" + std::to_string(5000 + i / 1000) + "/" + std::to_string(i % 1000));
        r.Name.Set("Sysop number " + std::to_string(i));
        r.Password.Set("pw" + std::to_string(i % 1000));
        r.Level.Set(static_cast<std::int16_t>(i % 500));
        r.Keys.Set("ABC");
        r.Attributes.Set(0x0182);
        r.TicFlags.Set(0x0011);
        r.ManagementFlags.Set(0x0013);
        store::NodelinkAkas akas{};
        akas.Akas[0].Set("1:" + std::to_string(i) + "/1");
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
        out.write(reinterpret_cast<const char*>(&akas), sizeof akas);
    }
    return path;
}

// The moment of every key wait.
std::vector<Clock::time_point> waits;
void Stamp(platform::HeadlessTerminal&, void*) { waits.push_back(Clock::now()); }

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Run {
    Clock::time_point start, end;
};

Run RunEditor(tui::Console& con, platform::HeadlessTerminal& terminal, const std::string& configDir) {
    waits.clear();
    terminal.OnRead(Stamp, nullptr);
    Run run;
    run.start = Clock::now();
    editor::EditNodelinks(con, configDir);
    run.end = Clock::now();
    if (terminal.KeysLeft() != 0) {
        std::fprintf(stderr, "the key script was not used up\n");
        std::exit(1);
    }
    return run;
}

// In this fresh process: the time from here to the first form of the nodelinks in configDir.
int FirstFormHere(const std::string& configDir) {
    const Clock::time_point start = Clock::now();
    platform::HeadlessTerminal terminal(true);
    platform::SetCurrentTerminal(&terminal);
    tui::Console con;
    con.Terminal = &terminal;
    tui::SetPalette(con);
    terminal.Press(key::Escape);
    waits.clear();
    terminal.OnRead(Stamp, nullptr);
    editor::EditNodelinks(con, configDir);
    std::printf("%.6f\n", Seconds(start, waits.at(0)));
    platform::SetCurrentTerminal(nullptr);
    return 0;
}

// In this fresh process: the time to read the whole file into memory of its own, the floor.
int ReadHere(const std::string& file) {
    const Clock::time_point start = Clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t got = 0;
    for (ssize_t n; got < size && (n = ::read(fd, bytes.get() + got, size - got)) > 0;) got += static_cast<std::size_t>(n);
    ::close(fd);
    std::printf("%.6f\n", Seconds(start, Clock::now()));
    return got == size ? 0 : 1;
}

// The best of a few fresh runs of this program with the words given.
double BestFreshRun(const std::string& mode, const std::string& what) {
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        int out[2];
        if (::pipe(out) != 0) std::exit(1);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::execl("/proc/self/exe", "list_editor_bench", mode.c_str(), what.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char text[64] = {};
        const ssize_t n = ::read(out[0], text, sizeof text - 1);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the fresh run %s failed\n", mode.c_str());
            std::exit(1);
        }
        best = std::min(best, std::strtod(text, nullptr));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-form") == 0) return FirstFormHere(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return ReadHere(argv[2]);
    std::string pattern = (std::filesystem::temp_directory_path() / "ruvo-listbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string dir = pattern;
    const std::string file = MakeNodelinkFile(dir);
    const std::string configDir = dir + "/";

    platform::HeadlessTerminal terminal(true);
    platform::SetCurrentTerminal(&terminal);
    tui::Console con;
    con.Terminal = &terminal;
    tui::SetPalette(con);
    tui::DrawDesktop(con, "Ruvo", "benchmark");

    constexpr int Rounds = 5;
    double load = 1e9, browse = 1e9, back = 1e9, save = 1e9;
    double step = 1e9, browseAtEnd = 1e9, barMove = 1e9, enterFar = 1e9;
    double searchKey = 1e9, pageKey = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        // Load, F10, Esc, change the first name, Esc, Yes.
        terminal.Press({key::F10, key::Escape, key::Down, key::Enter, Typed('X'), key::Enter, key::Escape, key::Enter});
        Run a = RunEditor(con, terminal, configDir);
        load = std::min(load, Seconds(a.start, waits[0]));
        browse = std::min(browse, Seconds(waits[0], waits[1]));
        back = std::min(back, Seconds(waits[1], waits[2]));
        save = std::min(save, Seconds(waits[7], a.end));

        // PgDn to the last nodelink, F10 there, the bar up 200 lines, Enter; leave without a change.
        for (int i = 1; i < Nodelinks; ++i) terminal.Press(key::PgDn);
        terminal.Press(key::F10);
        constexpr int Ups = 200;
        for (int i = 0; i < Ups; ++i) terminal.Press(key::Up);
        terminal.Press({key::Enter, key::Escape});
        RunEditor(con, terminal, configDir);
        const std::size_t atLast = static_cast<std::size_t>(Nodelinks) - 1;  // the wait before F10
        step = std::min(step, Seconds(waits[0], waits[atLast]) / (Nodelinks - 1));
        browseAtEnd = std::min(browseAtEnd, Seconds(waits[atLast], waits[atLast + 1]));
        barMove = std::min(barMove, Seconds(waits[atLast + 1], waits[atLast + 1 + Ups]) / Ups);
        enterFar = std::min(enterFar, Seconds(waits[atLast + 1 + Ups], waits[atLast + 2 + Ups]));

        // F10, a search typed key by key whose line is near the end (each key scans from the bar
        // on), End and Home and PgDn; Esc clears the search, Esc closes, Esc leaves.
        const std::string search = "number 49998";
        terminal.Press(key::F10);
        for (char c : search) terminal.Press(Typed(static_cast<std::uint8_t>(c)));
        constexpr int Pages = 20;
        for (int i = 0; i < Pages; ++i) terminal.Press(i % 2 ? key::Home : key::End);
        terminal.Press({key::Escape, key::Escape, key::Escape});
        RunEditor(con, terminal, configDir);
        const std::size_t typed = 1 + search.size();  // the wait after the last key of the search
        searchKey = std::min(searchKey, Seconds(waits[1], waits[typed]) / static_cast<double>(search.size()));
        pageKey = std::min(pageKey, Seconds(waits[typed], waits[typed + Pages]) / Pages);
    }

    std::printf("NODELINK.DAT with %d nodelinks (%zu bytes), best of %d runs:\n", Nodelinks,
                static_cast<std::size_t>(std::filesystem::file_size(file)), Rounds);
    std::printf("  load to the first form            %8.4f s  (goal < 0.3 s)\n", load);
    std::printf("  F10: browse list shown            %8.4f s  (goal < 0.1 s)\n", browse);
    std::printf("  Esc: back in the form             %8.4f s\n", back);
    std::printf("  Yes to \"Save changes?\": saved    %8.4f s\n", save);
    std::printf("  PgDn, per step                    %8.6f s\n", step);
    std::printf("  F10 on the last nodelink          %8.4f s\n", browseAtEnd);
    std::printf("  Up in the browse list, per key    %8.6f s\n", barMove);
    std::printf("  Enter on a line near the end      %8.4f s\n", enterFar);
    std::printf("  a search key in the browse list   %8.6f s\n", searchKey);
    std::printf("  End or Home in the browse list    %8.6f s\n", pageKey);

    const double freshForm = BestFreshRun("--first-form", configDir), freshRead = BestFreshRun("--read", file);
    std::printf("In fresh processes, best of 7:\n");
    std::printf("  load to the first form            %8.4f s\n", freshForm);
    std::printf("  a read of NODELINK.DAT (floor)    %8.4f s\n", freshRead);
    std::printf("  first form / read                 %8.2f    (goal < 2)\n", freshForm / freshRead);

    platform::SetCurrentTerminal(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
