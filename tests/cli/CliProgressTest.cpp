// What get and put print while they run: on a terminal one status line changed in place up
// to "64 of 64"; into a file or a pipe nothing but errors, unless --progress.
#include "Cli.h"
#include "ProgramRuns.h"
#include "model/ImageBuilder.h"
#include "support/SettingsFileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>

namespace quentaro::cli {
namespace {

using test::FileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Runs quentaro-cli with its error stream on a terminal; returns what the terminal showed.
std::string RunOnTerminal(std::vector<std::string> args, int& status) {
    int master = -1;
    int slave = -1;
    status = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    args.insert(args.begin(), kBin + "/quentaro-cli");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    pid_t pid = -1;
    auto argv = Argv(args);
    const bool spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    std::string shown;
    char buffer[4096];
    for (;;) {
        pollfd wait{master, POLLIN, 0};
        if (!spawned || ::poll(&wait, 1, 30000) <= 0)
            break;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the program has ended
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    if (spawned) {
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    return shown;
}

TEST(CliProgress, OneLineInPlaceOnATerminalNothingElsewhereUnlessAsked) {
    TempDir dir;
    SettingsImage image = MakeMinimalImage(0x0321);
    WriteFileBytes(dir.File("send.qsf"), FileBytes(image, 5));
    Emulator unit({"--load", dir.File("send.qsf")});
    const struct {
        std::vector<std::string> args;
        const char* last; // the last status, in place
    } cases[] = {
        {{"get", dir.File("got.qsf"), "--device", unit.Device()}, "\r\033[K64 of 64 [64/64]\n"},
        {{"put", dir.File("send.qsf"), "--device", unit.Device()}, "\r\033[K64 of 64 [128/128]\n"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string shown = RunOnTerminal(c.args, status);
        EXPECT_EQ(status, kExitOk) << c.args[0] << shown;
        EXPECT_TRUE(shown.ends_with(c.last)) << c.args[0] << ": " << shown;
        EXPECT_NE(shown.find("\r\033[K1 of 64 ["), std::string::npos) << shown;
        // One line: the only line break ends it.
        EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;

        const ProgramRun quiet = RunCliProgram(dir, c.args);
        EXPECT_EQ(quiet.status, kExitOk) << quiet.err;
        EXPECT_EQ(quiet.err, "") << c.args[0];
    }
}

} // namespace
} // namespace quentaro::cli
