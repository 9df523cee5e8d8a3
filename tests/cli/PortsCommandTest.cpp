// quentaro-cli ports on a fake device tree, and what a user outside the device's group is
// told when the tool cannot open the port (the real program, run as an unprivileged user).
#include "CliRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quentaro {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using test::ScopedEnv;
using test::TempDir;

// A pseudo-terminal whose device stands in for a serial device.
class PseudoTerminal {
public:
    // O_NOCTTY keeps the new terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // master out of programs started later.
    PseudoTerminal() : mMaster(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        // The slave can be opened only after unlockpt. If a step fails, mPath stays empty and Ok
        // returns false. ptsname returns a shared buffer, so the name is copied into the string.
        if (mMaster >= 0 && ::grantpt(mMaster) == 0 && ::unlockpt(mMaster) == 0)
            mPath = ::ptsname(mMaster);
    }
    // Closing the master ends the terminal, so the object must outlive the command that opens or
    // lists its slave.
    ~PseudoTerminal() {
        if (mMaster >= 0)
            ::close(mMaster);
    }
    // A copy would close the same descriptor a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    bool Ok() const { return !mPath.empty(); }
    const std::string& SlavePath() const { return mPath; }

private:
    int mMaster;
    std::string mPath;
};

// A device tree of the test's own under a temporary folder, and a settings folder beside it:
// the tool lists what the test links into root.
class PortsCommand : public ::testing::Test {
protected:
    PortsCommand() { fs::create_directories(root + "/dev/serial/by-id"); }

    // The order of these members matters: root and configHome are built from dir, and the two
    // variables below take their values from those strings.
    TempDir dir;
    const std::string root = dir.File("root");
    const std::string configHome = dir.File("config");
    ScopedEnv deviceRoot{"QUENTARO_DEVICE_ROOT", root.c_str()};
    ScopedEnv config{"XDG_CONFIG_HOME", configHome.c_str()};
};

TEST_F(PortsCommand, ListsNumbersDevicesAndAdaptersWithoutANumber) {
    fs::create_directories(root + "/sys/class/tty/ttyS0");
    fs::create_directories(dir.File("config/Halvex/QuentaroS/ports"));
    PseudoTerminal builtIn, ftdi, bare;
    ASSERT_TRUE(builtIn.Ok() && ftdi.Ok() && bare.Ok());
    // ttyS numbers count from 0 and COM numbers from 1, so ttyS0 is listed as COM1.
    fs::create_symlink(builtIn.SlavePath(), root + "/dev/ttyS0");
    std::ofstream(root + "/sys/class/tty/ttyS0/type") << "4\n";
    fs::create_symlink(ftdi.SlavePath(), root + "/dev/ttyUSB0");
    // A relative link, resolved from the folder it is in: two steps up from dev/serial/by-id is
    // dev, so it leads to the ttyUSB0 made above.
    fs::create_symlink("../../ttyUSB0",
                       root + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0");
    fs::create_symlink(bare.SlavePath(), root + "/dev/ttyACM0");
    // Points to a name that does not exist, which create_symlink accepts. The configured COM3 must
    // still be listed, as a missing device.
    fs::create_symlink(root + "/dev/serial/by-id/usb-Gone_X1_77-if00",
                       dir.File("config/Halvex/QuentaroS/ports/COM3"));

    const auto run = RunTool({"ports"});
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    // Numbered ports come first, then those with "-" in place of a number. The FTDI adapter
    // appears once, under its by-id name, with the plain device in brackets; the paths in brackets
    // leave out the test's root.
    EXPECT_EQ(run.out,
              "COM1\t" + root + "/dev/ttyS0\tSerial port (/dev/ttyS0)\n" +
                  "COM3\t" + root + "/dev/serial/by-id/usb-Gone_X1_77-if00\tdevice missing\n" +
                  "-\t" + root + "/dev/ttyACM0\tUSB serial (/dev/ttyACM0)\n" + "-\t" +
                  root + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0\t" +
                  "USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)\n");
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(RunTool({"ports", "extra"}).status, cli::kExitUsage);
}

// Odd names in the device tree: a ttyS number no int holds, a by-id name with a line break
// and a tab in it, and a second by-id name for an adapter that is listed already.
TEST_F(PortsCommand, OddDeviceNamesKeepOneLinePerDevice) {
    // 99999999999 is far above 2147483647, the largest 32-bit int. The port is left out of the
    // listing, and the command still succeeds.
    fs::create_directories(root + "/sys/class/tty/ttyS99999999999");
    PseudoTerminal huge, odd, twice;
    ASSERT_TRUE(huge.Ok() && odd.Ok() && twice.Ok());
    fs::create_symlink(huge.SlavePath(), root + "/dev/ttyS99999999999");
    std::ofstream(root + "/sys/class/tty/ttyS99999999999/type") << "4\n";
    fs::create_symlink(odd.SlavePath(), root + "/dev/ttyUSB0");
    // The line break and the tab must come out as \n and \t in visible characters, since raw ones
    // would split the row or add a column.
    fs::create_symlink("../../ttyUSB0", root + "/dev/serial/by-id/usb-Odd\nName_X\t1-if00");
    fs::create_symlink(twice.SlavePath(), root + "/dev/ttyUSB1");
    fs::create_symlink("../../ttyUSB1", root + "/dev/serial/by-id/usb-Acme_A1_9-if00");
    // A second name for ttyUSB1. One row is expected for the adapter, under the name without
    // "-port0".
    fs::create_symlink("../../ttyUSB1", root + "/dev/serial/by-id/usb-Acme_A1_9-if00-port0");

    const auto run = RunTool({"ports"});
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    // Underscores become spaces in the description. Acme_A1_9 has three parts and the last is
    // shown as the serial; the odd name has two, so no serial is given.
    EXPECT_EQ(run.out, "-\t" + root + "/dev/serial/by-id/usb-Odd\\nName_X\\t1-if00\t" +
                           "USB serial: Odd\\nName X\\t1 (/dev/ttyUSB0)\n" + "-\t" + root +
                           "/dev/serial/by-id/usb-Acme_A1_9-if00\tUSB serial: Acme A1, serial 9 "
                           "(/dev/ttyUSB1)\n");
}

TEST(PortAccess, UserOutsideTheDeviceGroupIsToldHowToJoinIt) {
    const group* dialout = ::getgrnam("dialout");
    const passwd* nobody = ::getpwnam("nobody");
    // Only root can hand the terminal to another group and then become another user, so the test
    // is skipped elsewhere.
    if (::geteuid() != 0 || dialout == nullptr || nobody == nullptr)
        GTEST_SKIP() << "needs root, a group dialout and a user nobody";
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    // Owner root, group dialout and mode 0660 leave nobody, who is neither, without access.
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
    TempDir dir;
    // The program will run as nobody with its home and settings folders here, so that user must be
    // able to write to the folder.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    ScopedEnv home("HOME", dir.Path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    ScopedEnv state("XDG_STATE_HOME", dir.Path().c_str());

    const std::string errPath = dir.File("cli.err");
    // Opened while still root. The child writes through the inherited descriptor, so it needs no
    // right to open the file itself.
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(err, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(err, STDERR_FILENO);
        // The order is needed: after setuid the process may no longer change its groups. setgroups
        // drops the extra groups kept from root, which could include dialout. _exit ends the child
        // without running the test program's cleanup, which belongs to the parent; 100 stands for
        // a failure here and 101 for a program that did not start.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            ::_exit(100);
        const std::string program = std::string(QUENTARO_BIN_DIR) + "/quentaro-cli";
        ::execl(program.c_str(), program.c_str(), "version", "--device", pty.SlavePath().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(101);
    }
    ::close(err);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), cli::kExitFailed);
    EXPECT_EQ(test::ReadFileBytes(errPath),
              "quentaro: Can't open serial port\nPort: " + pty.SlavePath() +
                  "\nReason: Permission denied\nYou may not open " + pty.SlavePath() +
                  ": only members of the group dialout may. Join it with\n"
                  "    sudo usermod -aG dialout nobody\nthen log out and in again.\n");
}

} // namespace
} // namespace quentaro
