#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"
#include "link/LineRestore.h"

int main(int argc, char** argv) {
    // A reader that goes away (`| head -1`) makes writes fail with EPIPE, which the
    // commands report, instead of ending the program with SIGPIPE half-way.
    std::signal(SIGPIPE, SIG_IGN);
    // Ended from outside halfway through a transfer, the serial line is put back as found.
    quentaro::RestoreLinesOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return quentaro::cli::RunCli(args, stdout, stderr);
}
