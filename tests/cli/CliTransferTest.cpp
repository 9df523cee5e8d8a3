// The serial commands of quentaro-cli against quentaro-emulator, both run as programs
// over a pseudo-terminal, plus the argument checks in process.
#include "support/SettingsFileBytes.h"
#include "Cli.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "CliRun.h"
#include "link/LinkFrames.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "ProgramRuns.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It has to stand outside the namespaces, since
// inside one it would name a different variable from the C library's.
extern char** environ;

namespace quentaro::cli {
namespace {

using quentaro::test::FileBytes;

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Fills the bytes from 293 up to the record store with a pattern that depends on position and
// salt. Byte 293 with salt 1 becomes 293 * 11 + 1 = 3224, which is 152 modulo 256. Two images with
// different salts therefore differ in each byte of that range, so a test can tell which of them it
// got back. The ConfigBlock checksum is not updated here.
SettingsImage Patterned(std::uint16_t settingsVersion, std::uint8_t salt) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 11 + salt);
    return image;
}

TEST(CliTransfer, GetThenPutThroughTheEmulator) {
    TempDir dir;
    // The unit starts with one pattern and is sent another, so the saved file can match the sent
    // one only if the put really replaced the contents.
    const SettingsImage unitImage = Patterned(0x0321, 1);
    const SettingsImage fileImage = Patterned(0x0321, 2);
    WriteFileBytes(dir.File("unit.qsf"), FileBytes(unitImage, 5));
    WriteFileBytes(dir.File("send.qsf"), FileBytes(fileImage, 5));
    Emulator unit({"--load", dir.File("unit.qsf"), "--save", dir.File("saved.qsf"), "--noise", "3",
                   "--split", "40"});
    ASSERT_FALSE(unit.Device().empty());

    const ProgramRun get = RunCliProgram(
        dir, {"get", dir.File("got.qsf"), "--device", unit.Device(), "--progress"});
    EXPECT_EQ(get.status, kExitOk) << get.err;
    EXPECT_EQ(ReadFileBytes(dir.File("got.qsf")), FileBytes(unitImage, 5));
    // Away from a terminal, --progress gives each status a line of its own, which is why the line
    // break is part of the text looked for.
    EXPECT_NE(get.err.find("1 of 64\n"), std::string::npos) << get.err;
    EXPECT_TRUE(get.err.ends_with("63 of 64\n64 of 64\n")) << get.err;
    EXPECT_EQ(get.out, "");
    const ProgramRun check = RunCliProgram(dir, {"check", dir.File("got.qsf")});
    // 801 is 0x0321 in decimal: 3 * 256 + 2 * 16 + 1.
    EXPECT_EQ(check.out, "(6.1) 801\n");

    const ProgramRun put = RunCliProgram(dir, {"put", dir.File("send.qsf"), "--device",
                                               unit.Device(), "--baud", "115200", "--progress"});
    EXPECT_EQ(put.status, kExitOk) << put.err;
    EXPECT_NE(put.err.find("Checking version (63 of 64)\n"), std::string::npos) << put.err;
    EXPECT_TRUE(put.err.ends_with("63 of 64\n64 of 64\n")) << put.err;
    // The emulator is stopped before saved.qsf is read, so the comparison does not run against a
    // unit that is still serving.
    EXPECT_EQ(unit.Stop(), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("saved.qsf")), FileBytes(fileImage, 5));
}

TEST(CliTransfer, PutOfARefusedFileSendsNothing) {
    TempDir dir;
    SettingsImage damaged = Patterned(0x0321, 3);
    // Flipping a bit changes the byte whatever it held, so the file is damaged for any pattern.
    damaged[10] ^= 0x40; // ConfigBlock checksum no longer right
    WriteFileBytes(dir.File("damaged.qsf"), FileBytes(damaged, 5));
    WriteFileBytes(dir.File("old.qsf"), FileBytes(Patterned(0x0321, 3), 2));
    Emulator unit({"--settings-version", "801", "--verbose"});
    // One file fails on its contents and the other on its file version, 2; both must be refused
    // before the port sees any traffic.
    for (const char* name : {"damaged.qsf", "old.qsf"}) {
        const ProgramRun put =
            RunCliProgram(dir, {"put", dir.File(name), "--device", unit.Device()});
        EXPECT_EQ(put.status, kExitFailed) << name;
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        EXPECT_EQ(put.err.rfind("Error: File " + dir.File(name), 0), 0u) << put.err;
    }
    unit.Stop();
    // With --verbose the emulator prints the requests it gets, so empty output means that nothing
    // was sent.
    EXPECT_EQ(unit.Output(), "") << "the unit was sent requests";
}

TEST(CliTransfer, VersionTimeAndReboot) {
    TempDir dir;
    Emulator unit({"--settings-version", "801", "--rom", "6.1.07", "--update", "3"});
    const ProgramRun version = RunCliProgram(dir, {"version", "--device", unit.Device()});
    EXPECT_EQ(version.status, kExitOk) << version.err;
    EXPECT_EQ(version.out, "ROM version 6.1.07\nModel is OVRIN 7315\nSettings Update: 3\nConfig "
                           "version: 5\n");

    // The two clock readings bracket the run. The time the unit received must lie between them,
    // both ends included, as the values are whole seconds.
    const std::time_t before = std::time(nullptr);
    const ProgramRun time = RunCliProgram(dir, {"time", "--device", unit.Device()});
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(time.status, kExitOk) << time.err;
    EXPECT_EQ(time.out, "");

    const ProgramRun reboot = RunCliProgram(dir, {"reboot", "--device", unit.Device()});
    EXPECT_EQ(reboot.status, kExitOk) << reboot.err;
    unit.Stop();

    // The unit printed the local time it was sent, then the reboot.
    std::tm sent{};
    char tail[64] = {};
    // All seven conversions must succeed, which also fixes the order: the time line first, then
    // one word. The width of 63 leaves room in tail for the terminating zero.
    ASSERT_EQ(std::sscanf(unit.Output().c_str(), "time %d-%d-%d %d:%d:%d\n%63s", &sent.tm_year,
                          &sent.tm_mon, &sent.tm_mday, &sent.tm_hour, &sent.tm_min, &sent.tm_sec,
                          tail),
              7)
        << unit.Output();
    EXPECT_STREQ(tail, "reboot");
    // The unit prints the full year and months from 1, while std::tm counts years from 1900 and
    // months from 0: 2024-03 becomes 124 and 2.
    sent.tm_year -= 1900;
    sent.tm_mon -= 1;
    // -1 lets mktime work out whether daylight saving applies. The zero from the initialiser would
    // claim that it does not and put a summer time one hour off.
    sent.tm_isdst = -1;
    const std::time_t when = std::mktime(&sent);
    EXPECT_GE(when, before);
    EXPECT_LE(when, after);
}

TEST(CliTransfer, StoredPortAndSpeedWhenNoneGiven) {
    // The editor's Direct Settings, as its QSettings file holds them.
    TempDir dir;
    // Points the settings lookup at the temporary directory, so the result does not depend on what
    // the user running the tests has stored.
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    std::filesystem::create_directories(dir.Path() / "Halvex/QuentaroS/ports");
    Emulator unit({"--settings-version", "801", "--rom", "6.1.07"});
    // The stored port number 7 leads to the link COM7 in the ports directory, and the link leads
    // to the emulator's terminal. The version command can reach the unit without --device only
    // through both steps.
    std::filesystem::create_symlink(unit.Device(), dir.Path() / "Halvex/QuentaroS/ports/COM7");
    WriteFileBytes(dir.File("Halvex/QuentaroS.conf"),
                   "[Pos]\nLeft=10\n\n[Settings]\nOvrinBaud=2400\nOvrinPort=7\n");
    const ProgramRun version = RunCliProgram(dir, {"version"});
    EXPECT_EQ(version.status, kExitOk) << version.err;
    EXPECT_EQ(version.out.rfind("ROM version 6.1.07\n", 0), 0u) << version.out;

    // Port 8 names a device that is not there.
    std::filesystem::create_symlink(dir.File("no-such-tty"),
                                    dir.Path() / "Halvex/QuentaroS/ports/COM8");
    WriteFileBytes(dir.File("Halvex/QuentaroS.conf"), "[Settings]\nOvrinPort=8\n");
    const ProgramRun elsewhere = RunCliProgram(dir, {"version"});
    EXPECT_EQ(elsewhere.status, kExitFailed);
    // For a stored port the message names both the port and the target of its link; with --device,
    // as in the tests below, there is no Device line.
    EXPECT_EQ(elsewhere.err, "quentaro: Can't open serial port\nPort: COM8\nDevice: " +
                                 dir.File("no-such-tty") +
                                 "\nReason: No such file or directory\n");
}

TEST(CliTransfer, SilentUnitAndMissingPort) {
    TempDir dir;
    Emulator unit({"--fault", "silent"});
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun time = RunCliProgram(dir, {"time", "--device", unit.Device()});
    // The bound lies a little under the 4 seconds of the real timer to allow for coarse timing.
    // The command runs as a separate program, so a timer shortened in this process would not reach
    // it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
    EXPECT_EQ(time.status, kExitFailed);
    EXPECT_EQ(time.err, "Set Time: OVRIN did not respond\n");

    const ProgramRun missing =
        RunCliProgram(dir, {"get", dir.File("never.qsf"), "--device", dir.File("no-such-tty")});
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_EQ(missing.err, "quentaro: Can't open serial port\nPort: " + dir.File("no-such-tty") +
                               "\nReason: No such file or directory\n");
    // A port that cannot be opened must not leave an empty target file behind.
    EXPECT_NE(::access(dir.File("never.qsf").c_str(), F_OK), 0);
}

// Timer 1 shortened for the in-process runs below; SilentUnitAndMissingPort keeps the
// real 4 seconds.
class ShortTimer {
public:
    // The value applies to the whole process, so it affects runs through RunTool or RunCli but not
    // spawned programs. The destructor replaces it even when an ASSERT leaves the test early.
    // Nesting two of these does not work, because the inner one sets 0 on leaving, not the outer
    // value.
    explicit ShortTimer(int ms) { SetLinkTimerMs(ms); }
    ~ShortTimer() { SetLinkTimerMs(0); }
};

std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the names in no particular order, so they are sorted before being
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliTransfer, PutToASilentUnitGivesUpAfterThreeTimeouts) {
    // Nobody can cancel a command-line run: the version check ends instead of starting
    // again for ever.
    TempDir dir;
    ShortTimer timer(150);
    WriteFileBytes(dir.File("send.qsf"), FileBytes(Patterned(0x0321, 4), 5));
    Emulator unit({"--fault", "silent"});
    // Has to run in process for the 150 ms timer to count; the three timeouts then take about 450
    // ms in place of some 12 seconds.
    const auto put =
        test::RunTool({"put", dir.File("send.qsf"), "--device", unit.Device(), "--progress"});
    EXPECT_EQ(put.status, kExitFailed);
    EXPECT_EQ(put.err, "Timeout 1 on block 0\nTimeout 1 on block 0\nTimeout 1 on block 0\n"
                       "Put Settings: OVRIN did not respond\n");
}

// The names of the files in a directory.
std::set<std::string> Listing(const std::filesystem::path& directory) {
    // The set puts the names in order, so two listings compare equal whatever order the iterator
    // gives.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CliTransfer, DiffWithTheUnitShowsWhatAPutChanges) {
    TempDir dir;
    SettingsImage station = Patterned(0x0321, 5);
    WriteConfigText(station, *FindConfigField("config.call sign"), "WQNT-FM");
    // The text changes bytes that the ConfigBlock checksum covers. Without this update the put
    // further down would be refused, as for damaged.qsf above.
    UpdateConfigChecksum(station);
    const std::string file = dir.File("station.qsf");
    WriteFileBytes(file, FileBytes(station, 5));
    WriteFileBytes(dir.File("unit.qsf"), FileBytes(Patterned(0x0321, 6), 5));
    Emulator unit({"--load", dir.File("unit.qsf")});
    ASSERT_FALSE(unit.Device().empty());

    const ProgramRun before =
        RunCliProgram(dir, {"diff", "--unit", file, "--device", unit.Device()});
    // diff answers 0 for no difference, 1 for differences and 2 for trouble. The left side of an
    // arrow is what the unit holds, the right side what the file would put there.
    EXPECT_EQ(before.status, 1) << before.err;
    // Every byte of 293-599 differs: 16 bytes a line, with their offsets.
    EXPECT_EQ(before.out.rfind("config.call sign: (none) -> WQNT-FM\n"
                               "bytes 293-308 (not interpreted): ",
                               0),
              0u)
        << before.out;
    // One line for the call sign and 20 for the pattern: 293-599 is 307 bytes, which makes 19 full
    // lines of 16 up to byte 596 and a last one with the 3 bytes 597-599.
    EXPECT_EQ(std::count(before.out.begin(), before.out.end(), '\n'), 1 + 20);
    EXPECT_NE(before.out.find("\nbytes 597-599 (not interpreted): "), std::string::npos);

    const ProgramRun put = RunCliProgram(dir, {"put", file, "--device", unit.Device()});
    ASSERT_EQ(put.status, kExitOk) << put.err;
    // Taken after the put and before the comparison, so a file that appears in between can come
    // only from the diff.
    const auto files = Listing(dir.Path());
    const ProgramRun same =
        RunCliProgram(dir, {"diff", "--unit", file, "--device", unit.Device()});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(Listing(dir.Path()), files) << "the comparison wrote a file";

    // Starts from what the unit holds since the put, so the field is the one difference to report.
    // The checksum update adds no line of its own to the expected output.
    SettingsImage changed = station;
    WriteConfigField(changed, *FindConfigField("internal.ptt delay"), 250);
    UpdateConfigChecksum(changed);
    WriteFileBytes(file, FileBytes(changed, 5));
    const ProgramRun one = RunCliProgram(dir, {"diff", "--unit", file, "--device", unit.Device()});
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(one.out, "internal.ptt delay: 0 -> 250\n");
    EXPECT_EQ(unit.Stop(), 0);
}

TEST(CliTransfer, DiffWithoutAUnitIsTrouble) {
    TempDir dir;
    WriteFileBytes(dir.File("station.qsf"), FileBytes(Patterned(0x0321, 7), 5));
    const ProgramRun run = RunCliProgram(
        dir, {"diff", "--unit", dir.File("station.qsf"), "--device", dir.File("no-such-tty")});
    // A port that cannot be opened gives kExitFailed in other commands, but here 1 already means
    // that differences were found, so trouble needs a status of its own.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quentaro: Can't open serial port\nPort: " + dir.File("no-such-tty") +
                           "\nReason: No such file or directory\n");
}

TEST(CliTransfer, PutToAUnitAnsweringOnlyBlockZeroEnds) {
    TempDir dir;
    ShortTimer timer(150);
    WriteFileBytes(dir.File("send.qsf"), FileBytes(Patterned(0x0321, 4), 5));
    Emulator unit({"--settings-version", "801", "--only-block0"});
    const auto start = std::chrono::steady_clock::now();
    const auto put = test::RunTool({"put", dir.File("send.qsf"), "--device", unit.Device()});
    // Block 0 is answered, so giving up on a silent unit is not enough to end this run. The bound
    // leaves room for over 130 timeouts of 150 ms. It is checked only after the call returns, so a
    // run that never ends shows as a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(put.status, kExitFailed);
    EXPECT_TRUE(put.err.ends_with("Put Settings: OVRIN did not respond\n")) << put.err;
}

TEST(CliTransfer, FailedGetLeavesTheTargetAsItWas) {
    TempDir dir;
    ShortTimer timer(150);
    const std::string target = dir.File("keep.qsf");
    const auto before = FileBytes(Patterned(0x0321, 9), 5);
    // The type is spelled out on the first element because the list type of the loop cannot be
    // deduced from bare nested braces.
    for (const std::vector<std::string>& faults :
         {std::vector<std::string>{"--fault", "silent"}, {"--only-block0"},
          {"--fault", "badcheck:0", "--fault", "noetx"}}) {
        // Written anew for each round, so damage done in one round cannot carry over to the next.
        WriteFileBytes(target, before);
        Emulator unit(faults);
        const auto get = test::RunTool({"get", target, "--device", unit.Device()});
        EXPECT_EQ(get.status, kExitFailed) << faults[0];
        EXPECT_EQ(ReadFileBytes(target), before) << faults[0];
        // The target must be the only entry, so a failed get may not leave a partial or temporary
        // file beside it.
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"keep.qsf"}) << faults[0];
    }

    // A get into a directory that does not exist says why in words.
    Emulator unit({});
    const auto nowhere =
        test::RunTool({"get", dir.File("no/such.qsf"), "--device", unit.Device()});
    EXPECT_EQ(nowhere.status, kExitFailed);
    EXPECT_EQ(nowhere.err, "OVRIN Settings - Get Settings: Can't open " + dir.File("no/such.qsf") +
                               " (No such file or directory)\n");
}

TEST(CliTransfer, LateAndRepeatedRepliesStillFetchTheExactImage) {
    TempDir dir;
    ShortTimer timer(300);
    const SettingsImage image = Patterned(0x0321, 7);
    WriteFileBytes(dir.File("unit.qsf"), FileBytes(image, 5));
    // The rounds share got.qsf, so the second and third get also have to replace a file that
    // already exists.
    for (const std::vector<std::string>& faults :
         {std::vector<std::string>{"--late", "5:400"}, {"--twice"},
          {"--late", "5:400", "--no-echo"}}) {
        std::vector<std::string> args = {"--load", dir.File("unit.qsf")};
        args.insert(args.end(), faults.begin(), faults.end());
        Emulator unit(args);
        const auto get = test::RunTool({"get", dir.File("got.qsf"), "--device", unit.Device()});
        EXPECT_EQ(get.status, kExitOk) << faults[0] << get.err;
        EXPECT_EQ(ReadFileBytes(dir.File("got.qsf")), FileBytes(image, 5)) << faults[0];
    }
}

// Compares field by field, because a comparison of raw memory would also take in any padding and
// members that do not matter here.
bool SameLine(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b) &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST(CliTransfer, EndedBySignalLeavesTheLineAsFound) {
    // Ctrl+C, timeout(1), a service manager, a closed terminal: whatever ends a get that
    // waits for a silent unit, the line keeps the settings it had before the run.
    TempDir dir;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1}) {
        // The test plays the unit by holding the master end. O_NOCTTY keeps the terminal from
        // becoming the controlling one of the test process, and O_CLOEXEC keeps the spawned
        // program from inheriting the descriptor.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        const std::string slavePath = ::ptsname(master);
        // This end stays open through the whole round, so the terminal's settings can still be
        // read after the program has ended.
        const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        termios found{};
        ASSERT_EQ(::tcgetattr(slave, &found), 0);
        // Line editing, echo and 2400 baud give a starting state that the run has to change, so a
        // missing restore can be seen.
        found.c_lflag |= ICANON | ECHO;
        cfsetospeed(&found, B2400);
        cfsetispeed(&found, B2400);
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &found), 0);
        // Read back, because tcsetattr reports success even when only some of the changes were
        // made; the later comparison needs the settings actually in force.
        ASSERT_EQ(::tcgetattr(slave, &found), 0);

        std::vector<std::string> args = {kBin + "/quentaro-cli", "get", dir.File("got.qsf"),
                                         "--device", slavePath};
        auto argv = Argv(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The preamble and the first read request: the run has set the line up.
        std::size_t got = 0;
        pollfd ready{master, POLLIN, 0};
        // The bytes can arrive in pieces, so they are added up to 142. A signal sent sooner could
        // hit the program before it had touched the line, and the test would prove nothing.
        while (got < 138 + 4 && ::poll(&ready, 1, 5000) > 0) {
            char chunk[256];
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(got, 138u + 4u) << strsignal(signal);
        termios during{};
        ASSERT_EQ(::tcgetattr(slave, &during), 0);
        // Makes sure there is something to restore; otherwise the final comparison would pass for
        // a program that never changed the line.
        EXPECT_FALSE(SameLine(during, found)) << strsignal(signal);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The program must die of the signal itself. Restoring the line and then calling exit
        // would fail here, as the caller could no longer see what ended the run.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        termios after{};
        ASSERT_EQ(::tcgetattr(slave, &after), 0);
        EXPECT_TRUE(SameLine(after, found)) << strsignal(signal);
        ::close(slave);
        ::close(master);
    }
}

TEST(CliTransfer, RejectedOrUnreadableVersionFails) {
    TempDir dir;
    ShortTimer timer(150);
    const struct {
        const char* fault;
        const char* status;
    } cases[] = {{"reject", "OVRIN rejected data\n"}, {"noetx", "Bad response from OVRIN\n"}};
    // Both faults must leave the output empty, so a script never takes part of a reply for a
    // version.
    for (const auto& c : cases) {
        Emulator unit({"--fault", c.fault});
        const auto version = test::RunTool({"version", "--device", unit.Device()});
        EXPECT_EQ(version.status, kExitFailed) << c.fault;
        EXPECT_EQ(version.out, "") << c.fault;
        EXPECT_EQ(version.err, c.status) << c.fault;
    }
}

TEST(CliTransfer, OutputThatCannotBeWrittenFails) {
    TempDir dir;
    WriteFileBytes(dir.File("a.qsf"), FileBytes(Patterned(0x0321, 5), 5));
    Emulator unit({"--settings-version", "801"});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", dir.File("a.qsf")},
          {"version", "--device", unit.Device()}}) {
        // /dev/full opens normally and refuses the data with ENOSPC only when it is written out.
        // Short output waits in the stdio buffer until then, so RunCli has to flush and check
        // before it returns; the fclose below comes too late to change the status.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunCli(args, full, err), kExitFailed) << args[0];
        std::fclose(full);
        // Slurp closes err, so there is no fclose for it here.
        const std::string text = test::Slurp(err);
        EXPECT_NE(text.find("quentaro-cli: can't write the output: No space left on device"),
                  std::string::npos)
            << args[0] << ": " << text;
    }
}

TEST(CliTransfer, StoredSettingsThatAreNoRegularFileAreNotRead) {
    TempDir dir;
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    std::filesystem::create_directories(dir.Path() / "Halvex");
    const std::string stored = dir.File("Halvex/QuentaroS.conf");
    // A link to /dev/zero never ends; a FIFO never opens without a writer.
    std::filesystem::create_symlink("/dev/zero", stored);
    // The port does not exist, so a run that leaves the stored file alone ends at once with that
    // error. One that tried to read it would hang.
    auto run = RunCliProgram(dir, {"version", "--device", dir.File("no-such-tty")});
    EXPECT_EQ(run.status, kExitFailed);
    // Removes the link, not /dev/zero; mkfifo fails if the name is still taken.
    std::filesystem::remove(stored);
    ASSERT_EQ(::mkfifo(stored.c_str(), 0600), 0);
    run = RunCliProgram(dir, {"version", "--device", dir.File("no-such-tty")});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "quentaro: Can't open serial port\nPort: " + dir.File("no-such-tty") +
                           "\nReason: No such file or directory\n");
}

TEST(CliTransfer, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"get"},
        {"get", "a.qsf", "b.qsf"},
        {"put"},
        {"time", "extra"},
        {"version", "--baud"},
        {"get", "a.qsf", "--baud", "fast"},
        {"get", "a.qsf", "--baud", "0"},
        {"reboot", "--port", "32"},
        {"put", "--device"},
        {"get", "a.qsf", "--port", "1x"},
        {"get", "a.qsf", "--port", "COM1x"},
        {"get", "a.qsf", "--baud", "7"},
        {"get", ""},
        {"get", "-a.qsf"},
        {"get", "--", "a.qsf", "--device", "/dev/null"}, // after "--" only operands
        {"check", "-x"},
        {"check", ""},
        {"report", ""},
    };
    // Each case needs at least a command word, since args[0] is printed on failure; the empty
    // command line is tested with the check command.
    for (const auto& args : cases) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunCli(args, out, err), kExitUsage) << args[0] << " " << args.size();
        // Both files start empty, so the position tells how much was written: something on the
        // error stream, nothing on the output.
        EXPECT_GT(std::ftell(err), 0L);
        EXPECT_EQ(std::ftell(out), 0L);
        std::fclose(out);
        std::fclose(err);
    }
}

} // namespace
} // namespace quentaro::cli

namespace quentaro::cli {
namespace {

TEST(CliTransfer, LintOfTheUnitChecksWhatTheUnitHolds) {
    TempDir dir;
    const std::string shipped = QUENTARO_SOURCE_DIR "/data/6/61dflt.qsf";
    Emulator unit({"--load", shipped});
    ASSERT_FALSE(unit.Device().empty());
    const ProgramRun fromUnit = RunCliProgram(dir, {"lint", "--unit", "--device", unit.Device()});
    const ProgramRun fromFile = RunCliProgram(dir, {"lint", shipped});
    EXPECT_EQ(fromUnit.status, 1) << fromUnit.err;
    // Without a known finding, two empty outputs would satisfy the comparison below.
    EXPECT_NE(fromUnit.out.find("error RMT-AREA "), std::string::npos) << fromUnit.out;
    // The same settings must give the same text by either route, so the findings cannot mention
    // the file or the device they came from.
    EXPECT_EQ(fromUnit.out, fromFile.out);
    EXPECT_EQ(unit.Stop(), 0);

    const ProgramRun noUnit =
        RunCliProgram(dir, {"lint", "--unit", "--device", dir.File("no-such-tty")});
    // As with diff, 1 stands for findings and 2 for a unit that could not be read.
    EXPECT_EQ(noUnit.status, 2);
    EXPECT_EQ(noUnit.out, "");
}

} // namespace
} // namespace quentaro::cli
