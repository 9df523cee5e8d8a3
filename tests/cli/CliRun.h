// Runs quentaro-cli in process and collects what it printed.
#pragma once

#include "Cli.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quentaro::test {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Takes over the file: it is closed here and must not be used afterwards. The rewind is needed
// because writing left the position at the end.
inline std::string Slurp(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

inline Result RunTool(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = cli::RunCli(args, out, err);
    // RunCli has returned by now, so both streams hold their full text.
    return {status, Slurp(out), Slurp(err)};
}

} // namespace quentaro::test
