// Runs a program as a child with its own current directory and RUVO, standard input from
// /dev/null and its output captured, under a deadline: a run that hangs is killed by SIGALRM
// (exit 128 + 14) instead of stalling the suite.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace ruvo::test {

struct RunResult {
    int Exit = -1;  // the exit code, or 128 + the signal that ended it
    std::string Out, Err;
};

// beforeExec, when given, runs in the child just before the program starts (a limit to set, an
// output to change).
inline RunResult RunProgram(const char* program, const std::vector<std::string>& args, const std::string& cwd,
                            const std::optional<std::string>& ruvo, unsigned deadlineSeconds = 30,
                            const std::function<void()>& beforeExec = {}) {
    ScratchDir io("run");
    const std::string out = io / "out", err = io / "err";
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || null < 0) _exit(122);
        dup2(o, 1);
        dup2(e, 2);
        dup2(null, 0);
        if (chdir(cwd.c_str()) != 0) _exit(120);
        if (ruvo) setenv("RUVO", ruvo->c_str(), 1); else unsetenv("RUVO");
        if (beforeExec) beforeExec();
        alarm(deadlineSeconds);  // kept across exec
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(121);
    }
    RunResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.Out = ReadFile(out);
    r.Err = ReadFile(err);
    return r;
}

}  // namespace ruvo::test
