#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return quentaro::cli::RunCli(args, stdout, stderr);
}
