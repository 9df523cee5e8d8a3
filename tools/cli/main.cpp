#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"

int main(int argc, char** argv) {
    // A reader that goes away (`| head -1`) makes writes fail with EPIPE, which the
    // commands report, instead of ending the program with SIGPIPE half-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return quentaro::cli::RunCli(args, stdout, stderr);
}
