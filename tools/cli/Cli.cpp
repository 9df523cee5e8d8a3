/*
 * Turns one command line into one command's run and an exit status. RunCli answers the help and
 * version requests itself and otherwise looks the first argument up in a table that also supplies
 * the usage text, so both list the same commands. The command gets the remaining arguments and the
 * two streams in a CliContext. Whatever goes to the output stream then passes through
 * FinishOutput, which may turn a success into a failure; usage errors go to the error stream and
 * return directly.
 */
#include "Cli.h"

#include "model/UserPrompt.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace quentaro::cli {

namespace {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(CliContext&);
};

// The order here is the order of the usage text. PrintUsage indents only a synopsis's first line,
// by two spaces, so continuation lines carry their own: 24 spaces to reach the description column,
// or two to start a second form of the command.
const Command kCommands[] = {
    {"check", "check FILE            load and validate a settings file", CheckCommand},
    {"report", "report [--no-date] [--passwords] FILE  print the settings report of a\n"
               "                        settings file (passwords as '*' unless --passwords)",
     ReportCommand},
    {"diff", "diff [--passwords] OLD NEW  list what differs between two settings files\n"
             "  diff [--passwords] --unit FILE [LINK]  list what sending FILE to the unit\n"
             "                        would change",
     DiffCommand},
    {"export", "export FILE [-o TOML] [--passwords]  write the settings as a TOML document\n"
               "                        (passwords as **** unless --passwords)",
     ExportCommand},
    {"import", "import TOML -o OUT [--into BASE [--merge]]  make a settings file from a\n"
               "                        document; with --into, only the document's tables\n"
               "                        replace BASE's (--merge: filters by name)",
     ImportCommand},
    {"lint", "lint [--format json] FILE  check a settings file against the EAS duties and\n"
             "                        the unit's own rules; exit 0 clean, 1 findings, 2 trouble\n"
             "  lint [--format json] --unit [LINK]  the same for the settings the unit holds\n"
             "  lint --rules          list the rules with their sources",
     LintCommand},
    {"get", "get FILE [LINK]       fetch a unit's settings into FILE", GetCommand},
    {"put", "put FILE [LINK]       send FILE to a unit (after comparing versions)", PutCommand},
    {"time", "time [LINK]           set the unit's clock from this computer's clock", TimeCommand},
    {"version", "version [LINK]        show the unit's version", VersionCommand},
    {"reboot", "reboot [LINK]         reboot the unit", RebootCommand},
    {"ports", "ports                 list the port numbers, their devices, and the serial\n"
              "                        devices without a number",
     PortsCommand},
};

void PrintUsage(std::FILE* to) {
    std::fputs("usage: quentaro-cli COMMAND [ARGUMENTS]\n\ncommands:\n", to);
    for (const auto& command : kCommands)
        std::fprintf(to, "  %s\n", command.synopsis);
    std::fputs("\nLINK: --port N (1-31, COMn or a device path) or --device PATH, and --baud B;\n"
               "      when not given, the editor's Direct Settings (port 1 at 9600 baud\n"
               "      when none are stored). PATH may be a serial device server's address:\n"
               "      tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (the server's line\n"
               "      set to --baud, 8N1, no flow control). --progress shows the status\n"
               "      lines when standard error is no terminal\n"
               "\n"
               "  --help     show this text\n"
               "  --version  show the program's version\n",
               to);
}

} // namespace

int FinishOutput(int status, std::FILE* out, std::FILE* err) {
    // What the command printed must have reached its reader: a full disk, /dev/full or a
    // reader that went away (EPIPE; SIGPIPE is ignored) make the run a failure.
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    // Saved at once, since the calls below may change errno.
    const int error = errno;
    // The stream's error flag outlasts the failed write: output lost earlier, when the buffer
    // filled, is still noticed here although this last flush succeeds. errno was cleared above, so
    // such a loss is reported as EIO.
    if (flushed && std::ferror(out) == 0)
        return status;
    std::fprintf(err, "quentaro-cli: can't write the output: %s\n",
                 std::strerror(error != 0 ? error : EIO));
    std::fflush(err);
    // A status that already tells of something else is kept: 0 becomes 1, but 2 stays 2.
    return status == kExitOk ? kExitFailed : status;
}

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.empty()) {
        PrintUsage(err);
        return kExitUsage;
    }
    // Asked for, the text is the output; after a mistake it goes with the message.
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        PrintUsage(out);
        return FinishOutput(kExitOk, out, err);
    }
    if (args[0] == "--version") {
        std::fputs("quentaro-cli " QUENTARO_VERSION "\n", out);
        return FinishOutput(kExitOk, out, err);
    }
    for (const auto& command : kCommands) {
        if (args[0] != command.name)
            continue;
        // The prompt is declared before its scope, so the scope ends first and never refers to a
        // destroyed prompt.
        StreamPrompt prompt(err, true);
        ScopedPrompt scope(prompt);
        // A copy, so commands may erase options from their list without touching the caller's.
        // "check -- -a" arrives as {"--", "-a"}; for a bare "check" the list is empty.
        CliContext context{{args.begin() + 1, args.end()}, out, err};
        const int status = command.run(context);
        return FinishOutput(status, out, err);
    }
    std::fprintf(err, "quentaro-cli: unknown command '%s'\n", args[0].c_str());
    PrintUsage(err);
    return kExitUsage;
}

} // namespace quentaro::cli
