// ruvocfg /C on generated Squish files of 10,000, 20,000 and 100,000 list record lines (echo
// feeds, file feeds, nodelinks and protected areas mixed), each into an empty ConfigDir; best of
// a few runs. Beside each: the largest memory the run held (which should not grow with the
// input) and the floor, a copy of the files it wrote with a sync of each (goal: within 2.5
// times). The cost should grow linearly: the ratio of the 20,000 and 10,000 times near 2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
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

struct Figure {
    double Seconds = 1e9;
    long PeakKiB = 0;
};

Figure RunOnce(const std::string& input, const std::string& configDir) {
    std::filesystem::remove_all(configDir);
    std::filesystem::create_directory(configDir);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);  // the notes of the input's long name
        setenv("RUVO", (configDir + "/").c_str(), 1);
        execl(RUVOCFG_BIN, RUVOCFG_BIN, "/C", input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    Figure figure;
    figure.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figure.PeakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "ruvocfg /C failed (status %d)\n", status);
        std::exit(1);
    }
    return figure;
}

Figure Best(const std::string& input, const std::string& configDir, int runs) {
    Figure best;
    for (int i = 0; i < runs; ++i) {
        const Figure f = RunOnce(input, configDir);
        best.Seconds = std::min(best.Seconds, f.Seconds);
        best.PeakKiB = std::max(best.PeakKiB, f.PeakKiB);
    }
    return best;
}

// The floor: every file of from copied into a new folder, each synced, as a durable write of
// the same bytes must at least cost.
double CopyAndSync(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directory(to);
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with('.')) continue;
        const int in = open(entry.path().c_str(), O_RDONLY);
        bytes.resize(static_cast<std::size_t>(entry.file_size()));
        if (in < 0 || read(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
        close(in);
        const int fd = open((to + "/" + entry.path().filename().string()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) std::exit(1);
        close(fd);
    }
    const int dir = open(to.c_str(), O_RDONLY | O_DIRECTORY);
    fsync(dir);
    close(dir);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::string base = (std::filesystem::temp_directory_path() / "ruvo-import-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    std::printf("%8s %10s %12s %10s %8s\n", "records", "ruvocfg /C", "peak memory", "copy+sync", "ratio");
    double t10 = 0, t20 = 0;
    for (int records : {10000, 20000, 100000}) {
        const std::string dir = base + "/" + std::to_string(records);
        std::filesystem::create_directory(dir);
        const std::string input = MakeSquishConfig(dir, records);
        const Figure f = Best(input, base + "/cfg", records > 20000 ? std::min(runs, 3) : runs);
        double floor = 1e9;
        for (int i = 0; i < 3; ++i) floor = std::min(floor, CopyAndSync(base + "/cfg", base + "/copy"));
        std::printf("%8d %8.3f s %9.1f MB %8.3f s %8.2f\n", records, f.Seconds, f.PeakKiB / 1024.0, floor, f.Seconds / floor);
        if (records == 10000) t10 = f.Seconds;
        if (records == 20000) t20 = f.Seconds;
        std::filesystem::remove_all(dir);
    }
    std::printf("ratio 20000 / 10000: %.2f (best of %d)\n", t20 / t10, runs);
    std::filesystem::remove_all(base);
    return 0;
}
