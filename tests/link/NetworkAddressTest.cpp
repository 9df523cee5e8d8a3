// Network addresses as users write them, and ports whose override link names one.
#include "link/NetworkAddress.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quentaro {
namespace {

// Failing rows hold the exact message, so the table also fixes which complaint wins: an IPv6
// address without brackets is told about the brackets, not about its port. The scheme may be in
// capitals and one trailing slash is accepted.
TEST(NetworkAddress, ReadsWhatUsersWrite) {
    const struct {
        const char* text;
        bool ok;
        NetworkProtocol protocol;
        const char* host;
        unsigned port;
        const char* error;
    } cases[] = {
        {"tcp://192.0.2.10:4001", true, NetworkProtocol::RawTcp, "192.0.2.10", 4001, ""},
        {"RFC2217://unit-7.example.net:2217/", true, NetworkProtocol::Rfc2217,
         "unit-7.example.net", 2217, ""},
        {"tcp://[2001:db8::1]:65535", true, NetworkProtocol::RawTcp, "2001:db8::1", 65535, ""},
        {"tcp://host", false, {}, "", 0, "the address wants HOST:PORT"},
        {"tcp://:4001", false, {}, "", 0, "the address names no host"},
        {"tcp://host:0", false, {}, "", 0, "the TCP port must be a number from 1 to 65535"},
        {"tcp://host:65536", false, {}, "", 0, "the TCP port must be a number from 1 to 65535"},
        {"tcp://host:40x", false, {}, "", 0, "the TCP port must be a number from 1 to 65535"},
        {"tcp://2001:db8::1:4001", false, {}, "", 0, "an IPv6 address is written [ADDRESS]:PORT"},
        {"tcp://[2001:db8::1]4001", false, {}, "", 0, "an IPv6 address is written [ADDRESS]:PORT"},
        {"tcp://a;b:1", false, {}, "", 0, "the host name holds a character no host name has"},
        {"/dev/ttyUSB0", false, {}, "", 0, "a network address starts with tcp:// or rfc2217://"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto address = ParseNetworkAddress(c.text, &error);
        // Has to stop the test on a mismatch, because the checks further down dereference the
        // address. Rows with ok false leave protocol, host and port as fillers that are not
        // compared.
        ASSERT_EQ(address.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error, c.error) << c.text;
            continue;
        }
        EXPECT_EQ(address->protocol, c.protocol) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        // Written back, it reads the same.
        EXPECT_EQ(ParseNetworkAddress(address->Text())->Text(), address->Text()) << c.text;
    }
    // The host field holds the IPv6 address without brackets, so Text() has to put them back for
    // the result to parse again.
    EXPECT_EQ(ParseNetworkAddress("tcp://[2001:db8::1]:7")->Text(), "tcp://[2001:db8::1]:7");
}

TEST(NetworkAddress, APortsOverrideLinkMayNameOne) {
    test::TempDir dir;
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    // XDG_CONFIG_HOME must already be set here, since the override directory is derived from it.
    // The links need that directory, but their targets are stored as plain text and need not
    // exist.
    std::filesystem::create_directories(PortOverrideDirectory());
    std::filesystem::create_symlink("rfc2217://192.0.2.10:2217", PortLinkPath(3));
    std::filesystem::create_symlink("/dev/ttyUSB0", PortLinkPath(4));
    const auto linked = NetworkAddressOfPort({3, {}});
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->Text(), "rfc2217://192.0.2.10:2217");
    EXPECT_TRUE(PortDeviceExists(3)) << "a port naming a server is listed as present";
    // COM4 has a link that names a device and COM5 has no link at all; both give no address.
    EXPECT_FALSE(NetworkAddressOfPort({4, {}}).has_value());
    EXPECT_FALSE(NetworkAddressOfPort({5, {}}).has_value());
    // With a path in the port name, the path itself is parsed and no link is involved.
    EXPECT_EQ(NetworkAddressOfPort({0, "tcp://h:1"})->host, "h");
    EXPECT_FALSE(NetworkAddressOfPort({0, "/dev/ttyS0"}).has_value());
}

} // namespace
} // namespace quentaro
