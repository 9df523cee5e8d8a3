/*
 * Checks how a port number becomes a device path: a COMn link in the override directory comes
 * first, otherwise port n is /dev/ttyS(n-1) for 1 to 31. The fixture points XDG_CONFIG_HOME at a
 * temporary directory, so the user's own links play no part.
 */
#include "link/PortMap.h"

#include "link/LinkTestSupport.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quentaro {
namespace {

using test::PseudoTerminal;
using test::ScopedEnv;
using test::TempDir;

class PortMapTest : public testing::Test {
protected:
    // Declaration order matters: config and ports are both built from dir, and the variable is
    // restored before the directory goes away.
    TempDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir.Path().string()};
    std::string ports = dir.Path().string() + "/Halvex/QuentaroS/ports/";

    void Link(const std::string& name, const std::string& target) {
        std::filesystem::create_directories(ports);
        ASSERT_EQ(::symlink(target.c_str(), (ports + name).c_str()), 0);
    }
};

TEST_F(PortMapTest, NumbersMapToBuiltInPortsUnlessOverridden) {
    EXPECT_EQ(PortOverrideDirectory(), ports);
    EXPECT_EQ(PortDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(PortDevicePath(31), "/dev/ttyS30");
    for (int outside : {0, -1, 32, 1000}) {
        EXPECT_EQ(PortDevicePath(outside), "") << outside;
        EXPECT_FALSE(PortDeviceExists(outside)) << outside;
    }

    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    Link("COM3", pty.SlavePath());
    // The path returned is the link itself, not what it points to.
    EXPECT_EQ(PortDevicePath(3), ports + "COM3");
    EXPECT_TRUE(PortDeviceExists(3));
    EXPECT_EQ(PortDevicePath(4), "/dev/ttyS3");
}

TEST_F(PortMapTest, OverrideWinsEvenWhenItNamesNoSerialDevice) {
    Link("COM4", dir.Path().string() + "/nowhere");
    Link("COM5", "/dev/null");
    std::ofstream(dir.Path().string() + "/plain") << "not a device";
    Link("COM6", dir.Path().string() + "/plain");

    // A dangling link, a character device that is no terminal and a regular file: each keeps its
    // number's path but counts as absent, with no fall back to /dev/ttyS.
    for (int port : {4, 5, 6}) {
        EXPECT_EQ(PortDevicePath(port), ports + "COM" + std::to_string(port)) << port;
        EXPECT_FALSE(PortDeviceExists(port)) << port;
    }
}

TEST_F(PortMapTest, RelativeConfigHomeIsIgnored) {
    // Hides the fixture's absolute value until the test ends, so the path must come from HOME.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
    ScopedEnv home("HOME", dir.Path().string());
    EXPECT_EQ(PortOverrideDirectory(), dir.Path().string() + "/.config/Halvex/QuentaroS/ports/");
}

} // namespace
} // namespace quentaro
