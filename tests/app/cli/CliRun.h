#pragma once
// Runs velumi-cli (VELUMI_CLI, set by the test target) as a user would, through
// the shell.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace velumi::test {

struct CliResult {
    int status = -1;     // the exit status, or 128 + the signal
    std::string output;  // stdout, and stderr unless left out
};

// `prefix` may pipe something into the command; stderr is kept apart unless
// `withErrors`.
inline CliResult runCli(const std::string& arguments, const std::string& prefix = "", bool withErrors = true) {
    const std::string command = prefix + "'" VELUMI_CLI "' " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    CliResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

}  // namespace velumi::test
