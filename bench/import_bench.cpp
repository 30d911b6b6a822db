// ruvocfg /C on generated Squish files of 10,000 and 20,000 list record lines (echo feeds, file
// feeds, nodelinks and protected areas mixed), each into an empty ConfigDir; best of a few runs.
// The cost should grow linearly: the ratio of the two times near 2.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes one generated Squish file into a directory that must already exist and returns its path.
// The stream closes on return, so the text is on file before a child process opens it.
std::string MakeSquishConfig(const std::string& dir, int records) {
    std::string path = dir + "/SQUISH.CFG";
    std::ofstream out(path, std::ios::binary);
    out << "Address 1:234/56\r\nOrigin A generated system\r\nLogFile c:\\squish\\squish.log\r\n;Backup\r\n";
    for (int i = 0; i < records; ++i) {
        // Gives each record an address of its own: record 1234 becomes 1:1002/234, and as 1234 % 4
        // is 2 it is a nodelink.
        int net = 1000 + i / 500, node = i % 500;
        switch (i % 4) {
        case 0:
            out << ";EchoFeed 1:" << net << "/" << node << " Y c:\\squish\\feed" << i % 10
                << ".na Areas 10 AB Uplink_" << i << " pw" << i % 1000 << " KC 1:234/56 -$m500\r\n";
            break;
        case 1:
            out << ";FileFeed 1:" << net << "/" << node << " Y c:\\files\\filebone.na Raid 5 F Raid_" << i
                << " fp" << i % 1000 << " HT0 1:234/56\r\n";
            break;
        case 2:
            out << ";Nodelink 1:" << net << "/" << node << " 50 AB np" << i % 1000 << " Point_" << i
                << " K%T english\r\n";
            break;
        default:
            out << ";ProtectArea echo AREA." << i << " 100 Z\r\n";
            break;
        }
        // These area lines come on top of the requested count: 10,000 records bring 200 of them.
        if (i % 50 == 0) out << "EchoArea LOCAL." << i << " c:\\msg\\l" << i << " -$m300 1:234/100\r\n";
    }
    return path;
}

double RunOnce(const std::string& input, const std::string& configDir) {
    // Emptied before the clock starts, so a run neither finds the result of the one before nor is
    // charged for the cleanup.
    std::filesystem::remove_all(configDir);
    std::filesystem::create_directory(configDir);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        // Set in the child only; the benchmark's own environment stays as it was.
        setenv("RUVO", configDir.c_str(), 1);
        execl(RUVOCFG_BIN, RUVOCFG_BIN, "/C", input.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the stdio buffers inherited from the parent
        // unflushed, and the 127 ends the benchmark below.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status, so an exit code of 127 prints as 32512.
        std::fprintf(stderr, "ruvocfg /C failed (status %d)\n", status);
        std::exit(1);
    }
    return seconds;
}

double Best(const std::string& input, const std::string& configDir, int runs) {
    // Larger than any real run; it comes back unchanged when runs is 0 or less.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) best = std::min(best, RunOnce(input, configDir));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::string base = (std::filesystem::temp_directory_path() / "ruvo-import-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place, so base holds the real directory name from here on.
    if (!mkdtemp(base.data())) return 1;
    std::filesystem::create_directory(base + "/10k");
    std::filesystem::create_directory(base + "/20k");
    const std::string small = MakeSquishConfig(base + "/10k", 10000);
    const std::string large = MakeSquishConfig(base + "/20k", 20000);
    const double t10 = Best(small, base + "/cfg", runs);
    const double t20 = Best(large, base + "/cfg", runs);
    std::printf("ruvocfg /C, 10000 list records: %.3f s (best of %d)\n", t10, runs);
    std::printf("ruvocfg /C, 20000 list records: %.3f s (best of %d)\n", t20, runs);
    // Linear cost gives about 2, quadratic cost about 4.
    std::printf("ratio 20000 / 10000: %.2f\n", t20 / t10);
    std::filesystem::remove_all(base);
    return 0;
}
