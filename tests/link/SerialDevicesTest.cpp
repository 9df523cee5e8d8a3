// Serial device discovery on a fake device tree (nodes that are links to pseudo-terminals,
// by-id links as udev makes them, a sysfs that says which built-in ports are real), port
// numbers given to adapters, and what a user is told when a port does not open.
#include "link/SerialDevices.h"

#include "link/LinkTestSupport.h"
#include "link/SerialPort.h"
#include "support/ScopedEnv.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quentaro {
namespace {

namespace fs = std::filesystem;
using test::PseudoTerminal;
using test::ScopedEnv;
using test::TempDir;

// Names in the form udev gives: bus, then vendor, product and serial joined by underscores, then
// the interface. The second has doubled underscores and no port suffix, which the parser must cope
// with too.
constexpr const char* kFtdi = "usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
constexpr const char* kArduino = "usb-Arduino__www.arduino.cc__0043_95432313837351E0A0C1-if00";

// A device tree under a temporary directory, with the configuration directory beside it.
class FakeDeviceTree {
public:
    // Creating a symlink does not create its parent directories, so these must exist before nodes
    // and links are added. The ports directory is left out; the tests rely on AssignPortNumber to
    // make it.
    FakeDeviceTree() {
        fs::create_directories(mDir.Path() / "dev/serial/by-id");
        fs::create_directories(mDir.Path() / "config");
    }

    std::string Root() const { return mDir.Path().string(); }
    std::string Dev(const std::string& name) const { return Root() + "/dev/" + name; }
    std::string ById(const std::string& name) const { return Dev("serial/by-id/" + name); }

    // dev/<name> becomes a link to a new pseudo-terminal, which the test can talk to.
    PseudoTerminal& AddNode(const std::string& name) {
        // Held by pointer so that references handed out earlier stay valid when the vector grows.
        // The terminals must also stay open, as a node's link leads nowhere once its far end is
        // closed.
        mTerminals.push_back(std::make_unique<PseudoTerminal>());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(mTerminals.back()->Ok());
        fs::create_symlink(mTerminals.back()->SlavePath(), Dev(name));
        return *mTerminals.back();
    }
    // dev/serial/by-id/<link> -> ../../<node>, as udev writes it.
    void AddById(const std::string& link, const std::string& node) {
        // create_symlink fails if the name is taken, while removing a missing name is no error.
        // This lets a test point an existing by-id link at another node.
        fs::remove(ById(link));
        fs::create_symlink("../../" + node, ById(link));
    }
    void SetSysType(const std::string& node, int type) {
        // Stands in for the sysfs entry of a built-in port. The fixture gives ttyS1 type 0, and
        // discovery then leaves that port out although its node exists.
        const fs::path dir = mDir.Path() / "sys/class/tty" / node;
        fs::create_directories(dir);
        std::ofstream(dir / "type") << type << "\n";
    }
    std::string PortsDir() const { return Root() + "/config/Halvex/QuentaroS/ports/"; }

private:
    // The order matters: both variables take their values from mDir, and on destruction the
    // terminals close and the variables are restored before the directory is removed.
    TempDir mDir;
    ScopedEnv mRoot{"QUENTARO_DEVICE_ROOT", mDir.Path().string()};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", (mDir.Path() / "config").string()};
    std::vector<std::unique_ptr<PseudoTerminal>> mTerminals;
};

// A station computer: one real built-in port (ttyS0) and one without a chip (ttyS1), an
// FTDI adapter and an Arduino with by-id names, a bare ttyUSB1, and a by-id link left
// behind by an adapter that is gone.
class SerialDevicesTest : public testing::Test {
protected:
    void SetUp() override {
        tree.AddNode("ttyS0");
        tree.SetSysType("ttyS0", 4);
        tree.AddNode("ttyS1");
        tree.SetSysType("ttyS1", 0);
        ftdi = &tree.AddNode("ttyUSB0");
        tree.AddById(kFtdi, "ttyUSB0");
        tree.AddNode("ttyUSB1");
        tree.AddNode("ttyACM0");
        tree.AddById(kArduino, "ttyACM0");
        // Dangling on purpose: no ttyUSB7 node is made, so this link must not turn up as a device.
        tree.AddById("usb-Gone_Adapter_X1-if00-port0", "ttyUSB7");
    }

    FakeDeviceTree tree;
    PseudoTerminal* ftdi = nullptr;
};

TEST_F(SerialDevicesTest, FindsBuiltInPortsAndAdaptersWithTheirNames) {
    const std::vector<SerialDevice> devices = FindSerialDevices();
    std::vector<std::string> names;
    for (const SerialDevice& device : devices)
        names.push_back(device.Name());
    // Built-in ports come first, then adapters in order of node name, not in the order SetUp added
    // them. The names show /dev/... without the temporary root, while LinkTarget() below gives the
    // full path.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Serial port (/dev/ttyS0)",
                         "USB serial: Arduino www.arduino.cc 0043, serial 95432313837351E0A0C1 "
                         "(/dev/ttyACM0)",
                         "USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)",
                         "USB serial (/dev/ttyUSB1)",
                     }));
    // Stops the test before devices[2] and devices[3] could be read past the end.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[2].LinkTarget(), tree.ById(kFtdi)); // the stable name is what gets linked
    EXPECT_EQ(devices[3].LinkTarget(), tree.Dev("ttyUSB1"));
}

TEST(ParseByIdName, SplitsBusProductAndSerial) {
    // A last word such as "0001" or "77" is split off as the serial, but "FT232R" stays in the
    // product although it holds digits. The hyphen in "USB-Serial" survives, so the product does
    // not simply end at the next hyphen. For the FTDI name with a serial, "USB UART" is dropped
    // from the product.
    const struct {
        const char* link;
        const char* bus;
        const char* product;
        const char* serial;
    } cases[] = {
        {kFtdi, "usb", "FTDI FT232R", "A12345"},
        {"usb-1a86_USB_Serial-if00-port0", "usb", "1a86 USB Serial", ""},
        {"usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "usb",
         "Prolific Technology Inc. USB-Serial Controller", ""},
        {"usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0", "usb",
         "Silicon Labs CP2102 USB to UART Bridge Controller", "0001"},
        {"usb-FTDI_FT232R-if00-port0", "usb", "FTDI FT232R", ""},
        {"pci-Acme_Quad_Serial_77-if01", "pci", "Acme Quad Serial", "77"},
    };
    for (const auto& c : cases) {
        // A fresh device for each row, so a serial from the row before cannot hide one that was
        // not set.
        SerialDevice device;
        device.kind = SerialDeviceKind::Adapter;
        ParseByIdName(c.link, device);
        EXPECT_EQ(device.bus, c.bus) << c.link;
        EXPECT_EQ(device.product, c.product) << c.link;
        EXPECT_EQ(device.serial, c.serial) << c.link;
    }
}

TEST_F(SerialDevicesTest, AdaptersGetTheLowestFreeNumber) {
    PortSurvey survey = SurveyPorts();
    ASSERT_EQ(survey.numbered.size(), 1u); // COM1 is the built-in ttyS0; ttyS1 has no chip
    EXPECT_EQ(survey.numbered[0].number, 1);
    EXPECT_EQ(survey.unnumbered.size(), 3u);
    EXPECT_EQ(LowestFreePortNumber(), 2);

    EXPECT_EQ(AssignPortNumber(tree.ById(kFtdi)), 2);
    // A dangling link still holds its number, which is why the next adapter gets 4 and not 3.
    fs::create_symlink(tree.Dev("ttyUSB9"), tree.PortsDir() + "COM3"); // a device that is gone
    EXPECT_EQ(AssignPortNumber(tree.ById(kArduino)), 4);

    // A survey is a snapshot, so it is taken again to see the links made since.
    survey = SurveyPorts();
    ASSERT_EQ(survey.numbered.size(), 4u);
    EXPECT_EQ(survey.numbered[1].number, 2);
    EXPECT_EQ(survey.numbered[1].linkTarget, tree.ById(kFtdi));
    EXPECT_EQ(survey.numbered[1].name, "USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)");
    EXPECT_TRUE(survey.numbered[1].present);
    EXPECT_EQ(survey.numbered[2].number, 3);
    EXPECT_FALSE(survey.numbered[2].present);
    EXPECT_EQ(survey.numbered[3].number, 4);
    // The two adapters reached through COM2 and COM4 are no longer listed as unnumbered; only the
    // one without a by-id name is left.
    ASSERT_EQ(survey.unnumbered.size(), 1u);
    EXPECT_EQ(survey.unnumbered[0].node, tree.Dev("ttyUSB1"));

    // A removed link frees its number; only links are removed.
    EXPECT_TRUE(RemovePortLink(3));
    EXPECT_EQ(LowestFreePortNumber(), 3);
    // The plain file cannot be removed as a link, yet it takes up the name COM3. With 2 to 4 in
    // use, the lowest free number becomes 5.
    std::ofstream(tree.PortsDir() + "COM3") << "not a link";
    EXPECT_FALSE(RemovePortLink(3));
    EXPECT_TRUE(fs::exists(tree.PortsDir() + "COM3"));
    EXPECT_EQ(LowestFreePortNumber(), 5);

    // Takes up every number that is left, so that the next assignment has nowhere to go.
    for (int n = 5; n <= kLastPortNumber; ++n)
        fs::create_symlink("/nowhere", tree.PortsDir() + "COM" + std::to_string(n));
    // Cleared first so that ENOSPC can only come from the call below, which reports failure by
    // returning 0, a number no port has.
    errno = 0;
    EXPECT_EQ(AssignPortNumber(tree.Dev("ttyUSB1")), 0);
    EXPECT_EQ(errno, ENOSPC);
}

TEST_F(SerialDevicesTest, NumberFollowsTheAdapterWhenItsNodeIsRenamed) {
    // COM2 is linked to the by-id name and not to ttyUSB0; the rest of the test depends on that.
    ASSERT_EQ(AssignPortNumber(tree.ById(kFtdi)), 2);

    // Plugged into another socket: the kernel names it ttyUSB3 now, udev moves the by-id link.
    fs::remove(tree.Dev("ttyUSB0"));
    // The first terminal stays open inside the tree, but no node name leads to it any more.
    PseudoTerminal& replugged = tree.AddNode("ttyUSB3");
    tree.AddById(kFtdi, "ttyUSB3");

    const PortSurvey survey = SurveyPorts();
    ASSERT_GE(survey.numbered.size(), 2u);
    EXPECT_EQ(survey.numbered[1].name, "USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB3)");
    // The adapter is already shown as COM2, so its new node must not be listed a second time as
    // unnumbered.
    for (const SerialDevice& device : survey.unnumbered)
        EXPECT_NE(device.node, tree.Dev("ttyUSB3"));

    SerialPort port;
    // The open follows COM2 to the by-id link, on to ttyUSB3 and then to the new terminal. The
    // byte arriving at the far end proves the whole chain.
    ASSERT_EQ(port.OpenPort(2, 9600, [](std::size_t) {}), 0);
    port.SendByte(0x42);
    EXPECT_EQ(replugged.Read(1), std::vector<std::uint8_t>{0x42});
}

TEST_F(SerialDevicesTest, MissingDeviceIsShownAndNamedWhenTheOpenFails) {
    ASSERT_EQ(AssignPortNumber(tree.ById(kFtdi)), 2);
    // Unplugged: udev removes the node and the by-id link.
    fs::remove(tree.ById(kFtdi));
    fs::remove(tree.Dev("ttyUSB0"));

    // The COM2 link itself is still there, so the number stays in the survey with its target, only
    // marked as not present.
    const PortSurvey survey = SurveyPorts();
    ASSERT_GE(survey.numbered.size(), 2u);
    EXPECT_EQ(survey.numbered[1].number, 2);
    EXPECT_FALSE(survey.numbered[1].present);
    EXPECT_EQ(survey.numbered[1].linkTarget, tree.ById(kFtdi));

    SerialPort port;
    // OpenPort only returns 1 on failure; the cause is kept as an errno value in OpenError().
    EXPECT_EQ(port.OpenPort(2, 9600, [](std::size_t) {}), 1);
    EXPECT_EQ(port.OpenError(), ENOENT);
    // The device shown is what COM2 links to, not the COM2 link itself, so the user can tell which
    // adapter is missing.
    EXPECT_EQ(DescribePortOpenFailure({2, {}}, 9600, port.OpenError()),
              "Port: COM2\nDevice: " + tree.ById(kFtdi) + "\nReason: No such file or directory");
}

TEST_F(SerialDevicesTest, OpenFailureDetails) {
    // An empty path selects the port by number, and 0 is outside 1 to 31. A port given by path has
    // no separate device line, and an unsupported speed with EINVAL replaces the reason line.
    const struct {
        PortName port;
        unsigned baud;
        int error;
        std::string detail;
    } cases[] = {
        {{0, {}}, 9600, ENOENT, "Port: COM0\nDevice: none (port numbers are 1 to 31)"},
        {{0, "/dev/ttyQ9"}, 9600, ENOENT,
         "Port: /dev/ttyQ9\nReason: No such file or directory"},
        {{1, {}}, 9600, EBUSY,
         "Port: COM1\nDevice: " + tree.Dev("ttyS0") + "\nReason: Device or resource busy"},
        {{1, {}}, 12345, EINVAL,
         "Port: COM1\nDevice: " + tree.Dev("ttyS0") +
             "\nSpeed: 12345 baud is not a speed a serial line can be set to"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribePortOpenFailure(c.port, c.baud, c.error), c.detail) << c.detail;
}

// The device belongs to the group dialout, as udev sets up serial adapters.
class PermissionTest : public testing::Test {
protected:
    void SetUp() override {
        const group* dialout = ::getgrnam("dialout");
        // Skipping in SetUp also keeps the test body from running.
        if (dialout == nullptr)
            GTEST_SKIP() << "no group dialout on this system";
        ASSERT_TRUE(pty.Ok());
        ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
        // Mode 0660 lets the owner and the group read and write and gives others nothing, so a
        // user outside the group is refused with EACCES.
        ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
    }
    PseudoTerminal pty;
};

TEST_F(PermissionTest, AdviceNamesTheGroupAndTheCommand) {
    // No device is opened here: EACCES is passed in by hand, so the advice can be checked even for
    // a user who would not be refused. The command is expected to name the effective user.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const std::string detail = DescribePortOpenFailure({0, pty.SlavePath()}, 9600, EACCES);
    EXPECT_EQ(detail, "Port: " + pty.SlavePath() + "\nReason: Permission denied\nYou may not open " +
                          pty.SlavePath() +
                          ": only members of the group dialout may. Join it with\n"
                          "    sudo usermod -aG dialout " +
                          me->pw_name + "\nthen log out and in again.");
}

// An unprivileged user really opening the device: a child process drops to nobody.
TEST_F(PermissionTest, UserOutsideTheGroupIsToldHowToJoinIt) {
    // Changing groups and user id in the child takes root's rights.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Carries the child's findings back, because a failed expectation in the child would not reach
    // the parent's test result.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        // The user id must change last, since without root the two group calls would fail.
        // Clearing the supplementary groups matters as well, or an inherited membership could
        // still open the device.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            ::_exit(3);
        SerialPort port;
        const int result = port.OpenPort(pty.SlavePath(), 9600, [](std::size_t) {});
        // The error number goes on a line of its own ahead of the message, so the parent can
        // compare both in one string.
        const std::string detail =
            std::to_string(port.OpenError()) + "\n" +
            DescribePortOpenFailure({0, pty.SlavePath()}, 9600, port.OpenError());
        // A short or failed write ends in exit code 4, just like an open that did not return 1.
        // _exit skips the exit handlers and buffered output copied from the parent.
        const bool written =
            ::write(out[1], detail.data(), detail.size()) == static_cast<ssize_t>(detail.size());
        ::_exit(result == 1 && written ? 0 : 4);
    }
    ::close(out[1]);
    // The parent's copy of the write end is closed above; while it stayed open, the read loop
    // would never see the end of the data.
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    // Waited for only after the pipe is drained, so a child still writing cannot block against a
    // waiting parent.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child exited normally. Code 3 says the change of
    // user failed, 4 that the open or the write went wrong.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, std::to_string(EACCES) + "\nPort: " + pty.SlavePath() +
                        "\nReason: Permission denied\nYou may not open " + pty.SlavePath() +
                        ": only members of the group dialout may. Join it with\n"
                        "    sudo usermod -aG dialout nobody\nthen log out and in again.");
}

} // namespace
} // namespace quentaro
