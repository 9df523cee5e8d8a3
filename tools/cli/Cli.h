// quentaro-cli: the editor's file, report and serial operations for scripts.
// Every command's messages go to the error stream as "caption: text"; results go to the
// output stream. Exit status: 0 done, 1 failed, 2 usage error (diff: 0 the same,
// 1 different, 2 trouble, as diff(1); lint: 0 clean, 1 findings, 2 trouble).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quentaro::cli {

struct CliContext {
    std::vector<std::string> args; // the command's own arguments, after its name
    std::FILE* out;
    std::FILE* err;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (arguments after the program name).
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// The exit status once the output has been flushed: a failed write of `out` turns a
// success into kExitFailed, with a message to err.
int FinishOutput(int status, std::FILE* out, std::FILE* err);

// Commands, one per source file.
int CheckCommand(CliContext& context);
int GetCommand(CliContext& context);
int PutCommand(CliContext& context);
int TimeCommand(CliContext& context);
int VersionCommand(CliContext& context);
int RebootCommand(CliContext& context);
int ReportCommand(CliContext& context);
int DiffCommand(CliContext& context);
int PortsCommand(CliContext& context);
int ExportCommand(CliContext& context);
int ImportCommand(CliContext& context);
int LintCommand(CliContext& context);

} // namespace quentaro::cli
