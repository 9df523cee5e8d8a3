// quentaro-cli and quentaro-emulator run as programs, for the tests that drive both.
#pragma once

#include "support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quentaro::cli {

inline const std::string kBin = QUENTARO_BIN_DIR;

// The returned pointers point into the strings of args, so args must outlive the call that uses
// them and must not change in between. The closing null is the end mark posix_spawn needs.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs quentaro-cli to its end with its output streams in files.
inline ProgramRun RunCliProgram(const test::TempDir& dir, std::vector<std::string> args) {
    // The path goes in front because argv[0] serves both as the file to start and as the program's
    // own first argument.
    args.insert(args.begin(), kBin + "/quentaro-cli");
    const std::string outPath = dir.File("cli.out");
    const std::string errPath = dir.File("cli.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC drops what an earlier run in the same directory left, so the bytes read below belong
    // to this run.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    auto argv = Argv(args);
    ProgramRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A death by signal has no exit code and becomes -1, the value that also stays when the
        // spawn fails.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = test::ReadFileBytes(outPath);
    run.err = test::ReadFileBytes(errPath);
    return run;
}

// quentaro-emulator on a pseudo-terminal; stopped with SIGTERM, after which Output()
// holds everything it printed.
class Emulator {
public:
    explicit Emulator(std::vector<std::string> args) {
        args.insert(args.begin(), kBin + "/quentaro-emulator");
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only standard output goes to the pipe; standard error stays that of the test.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        auto argv = Argv(args);
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // The parent has just closed its write end; otherwise the read loop in Stop() would wait
        // for an end of file that cannot come.
        mOut = ::fdopen(pipeFds[0], "r");
        char line[512] = {};
        // fgets waits for the first line, so a test that has constructed an Emulator can use
        // Device() at once.
        if (mOut != nullptr && std::fgets(line, sizeof line, mOut) != nullptr) {
            mDevice = line;
            if (!mDevice.empty() && mDevice.back() == '\n')
                mDevice.pop_back();
        }
    }
    ~Emulator() { Stop(); }

    const std::string& Device() const { return mDevice; }

    // Ends the emulator (it saves its image when asked to) and returns its exit status.
    int Stop() {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            int status = 0;
            ::waitpid(mPid, &status, 0);
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Clearing the pid makes a later call, such as the destructor's, return the saved
            // status without signalling or reading again.
            mPid = -1;
            char buffer[4096];
            std::size_t n;
            // The constructor took the first line, so mOutput receives what was printed after it.
            while ((n = std::fread(buffer, 1, sizeof buffer, mOut)) > 0)
                mOutput.append(buffer, n);
            std::fclose(mOut);
        }
        return mStatus;
    }
    const std::string& Output() const { return mOutput; }

private:
    pid_t mPid = -1;
    std::FILE* mOut = nullptr;
    std::string mDevice;
    std::string mOutput;
    int mStatus = -1;
};

} // namespace quentaro::cli
