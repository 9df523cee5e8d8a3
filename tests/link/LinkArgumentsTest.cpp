// The port and speed as written on the editor's and quentaro-cli's command lines.
#include "link/LinkArguments.h"

#include <gtest/gtest.h>

namespace quentaro {
namespace {

// Each row goes through ReadPortText with a port prefilled with values that no taken row expects,
// so a result left unwritten shows up, as does a number changed by a refused text.
TEST(LinkArguments, PortTextIsANumberCOMnOrAPath) {
    struct Case {
        const char* text;
        bool taken;
        int number;
        const char* path;
    };
    // The rows set the bounds at 1 and 31, bare or after COM in upper, lower or mixed case; "01"
    // reads as 1. A device path comes back whole, with number 0.
    const Case cases[] = {
        {"1", true, 1, ""},          {"31", true, 31, ""},         {"01", true, 1, ""},
        {"COM1", true, 1, ""},       {"com7", true, 7, ""},        {"Com31", true, 31, ""},
        {"/dev/ttyUSB0", true, 0, "/dev/ttyUSB0"},                 {"./tty", true, 0, "./tty"},
        {"0", false, 0, ""},         {"32", false, 0, ""},         {"COM0", false, 0, ""},
        {"1x", false, 0, ""},        {"COM", false, 0, ""},        {"", false, 0, ""},
        {"-1", false, 0, ""},        {" 1", false, 0, ""},         {"COM 1", false, 0, ""},
        {"99999999999999", false, 0, ""},
    };
    for (const Case& c : cases) {
        PortName port{-5, "unchanged"};
        EXPECT_EQ(ReadPortText(c.text, port), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(port.number, c.number) << c.text;
            EXPECT_EQ(port.path, c.path) << c.text;
        } else {
            EXPECT_EQ(port.number, -5) << c.text << " changed the port it refused";
        }
    }
}

TEST(LinkArguments, BaudTextIsASpeedTheLineCanRun) {
    const std::pair<const char*, unsigned> taken[] = {
        {"9600", 9600}, {"115200", 115200}, {"2400", 2400}, {"300", 300}};
    for (const auto& [text, speed] : taken) {
        unsigned baud = 0;
        EXPECT_TRUE(ReadBaudText(text, baud)) << text;
        EXPECT_EQ(baud, speed) << text;
    }
    // The whole text must be a number: "9600x" may not pass as 9600. The twenty-digit text exceeds
    // even 64 bits, so it must be refused, not wrapped.
    for (const char* text : {"7", "0", "", "9600x", "-9600", "+9600", " 9600", "96 00",
                             "99999999999999999999", "4000001"}) {
        // A nonzero start also catches a reader that clears the speed before refusing.
        unsigned baud = 1234;
        EXPECT_FALSE(ReadBaudText(text, baud)) << text;
        EXPECT_EQ(baud, 1234u) << text;
    }
}

} // namespace
} // namespace quentaro
