/*
 * Compares built request frames, byte for byte, with literal arrays, and checks how block type
 * letters and version text are decoded. Expected frames open with 0x02 and a command byte and
 * close with 0x03; set-time and write-block frames carry a 16-bit sum, low byte first, just before
 * the 0x03. Only the reboot test sends anything, through a fake port that records the bytes.
 */
#include "link/LinkFrames.h"

#include "support/FakeLink.h"

#include <gtest/gtest.h>
#include <vector>

namespace quentaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// n must not exceed the frame's size, or the range would start before begin().
Bytes Tail(const Frame& frame, std::size_t n) {
    return Bytes(frame.end() - static_cast<long>(n), frame.end());
}

TEST(LinkFrames, RequestsAreByteExact) {
    std::tm when{};
    when.tm_year = 104; // 15 June 2004 13:45:30
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 30;
    // The month goes out as tm_mon + 1, the year as tm_year. The sum leaves out the 0x34 command:
    // 104 + 6 + 15 + 13 + 45 + 30 = 213, sent as 0xD5 0x00.
    EXPECT_EQ(SetTimeRequest(when),
              (Bytes{0x02, 0x34, 0x68, 0x06, 0x0F, 0x0D, 0x2D, 0x1E, 0xD5, 0x00, 0x03}));

    // Years past 2155 keep their low 8 bits; the sum carries into its high byte.
    when.tm_year = 511;
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 59;
    // 511 is 0x1FF, so 0xFF is sent, and that reduced byte is what gets summed: 255 + 12 + 31 + 23
    // + 59 + 59 = 439 = 0x1B7.
    EXPECT_EQ(SetTimeRequest(when),
              (Bytes{0x02, 0x34, 0xFF, 0x0C, 0x1F, 0x17, 0x3B, 0x3B, 0xB7, 0x01, 0x03}));

    // Block n travels as n + 5, and a read request carries no sum.
    EXPECT_EQ(ReadBlockRequest(0), (Bytes{0x02, 0x31, 0x05, 0x03}));
    EXPECT_EQ(ReadBlockRequest(63), (Bytes{0x02, 0x31, 0x44, 0x03}));
    EXPECT_EQ(VersionRequest(), (Bytes{0x02, 0x35, 0x35, 0x03}));
    EXPECT_EQ(RebootRequest(), (Bytes{0x02, 0x33, 0x33, 0x03}));
    EXPECT_EQ(FlushPreamble(), Bytes(138, 0x00));
}

TEST(LinkFrames, WriteBlockRequestCarriesBlockAndSum) {
    const Bytes zeros(128, 0x00);
    const Frame first = WriteBlockRequest(0, zeros.data());
    ASSERT_EQ(first.size(), 134u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 3), (Bytes{0x02, 0x32, 0x05}));
    EXPECT_EQ(Bytes(first.begin() + 3, first.begin() + 131), zeros);
    EXPECT_EQ(Tail(first, 3), (Bytes{0x05, 0x00, 0x03}));

    const Bytes ones(128, 0xFF);
    // 128 * 0xFF = 0x7F80, and the block byte 0x05 makes it 0x7F85; the 0x32 command is not
    // counted.
    EXPECT_EQ(Tail(WriteBlockRequest(0, ones.data()), 3), (Bytes{0x85, 0x7F, 0x03}));
    // Block 63 goes on the line as 0x44 and is in the sum.
    const Frame last = WriteBlockRequest(63, ones.data());
    EXPECT_EQ(last[2], 0x44);
    EXPECT_EQ(Tail(last, 3), (Bytes{0xC4, 0x7F, 0x03}));
}

TEST(LinkFrames, RebootSendsPreambleThenRequestByteByByte) {
    test::FakeLinkPort port;
    SendReboot(port);
    Bytes expected(138, 0x00);
    expected.insert(expected.end(), {0x02, 0x33, 0x33, 0x03});
    EXPECT_EQ(port.sent, expected);
    EXPECT_EQ(port.resets, 0); // the receive ring is left alone
}

TEST(LinkFrames, BlockTypeLetters) {
    EXPECT_EQ(ConfigVersionOfType('F'), 1);
    EXPECT_EQ(ConfigVersionOfType('H'), 3);
    EXPECT_EQ(ConfigVersionOfType('J'), 5);
    // 'C' is a block type without a config version. Counting from 'E' would give -2, so -1 is a
    // case of its own.
    EXPECT_EQ(ConfigVersionOfType('C'), -1);
    for (const char letter : {'C', 'F', 'H', 'J'})
        EXPECT_TRUE(IsBlockType(static_cast<std::uint8_t>(letter))) << letter;
    for (const char other : {'A', 'B', 'E', 'G', 'I', 'K', 'j', '\x02'})
        EXPECT_FALSE(IsBlockType(static_cast<std::uint8_t>(other))) << other;
}

TEST(LinkFrames, VersionLines) {
    struct Case {
        const char* text;
        const char* lines;
    };
    // The first character minus 'E' gives the config version, the third minus 'a' the settings
    // update, and the ROM version starts at the fifth: "H2a 5.125" gives 3, 0 and 5.125. With no
    // third character, 0 - 97 wraps to 4294967199.
    const Case cases[] = {
        {"J1c 6.1.03",
         "ROM version 6.1.03\r\nModel is OVRIN 7315\r\nSettings Update: 2\r\nConfig version: 5"},
        {"H2a 5.125",
         "ROM version 5.125\r\nModel is Unknown\r\nSettings Update: 0\r\nConfig version: 3"},
        // Four characters or fewer: no ROM version; a missing character counts as 0 and the
        // difference shows as an unsigned 32-bit number.
        {"J1c ", "ROM version \r\nModel is OVRIN 7315\r\nSettings Update: 2\r\nConfig version: 5"},
        {"J1",
         "ROM version \r\nModel is OVRIN 7315\r\nSettings Update: 4294967199\r\nConfig version: 5"},
        {"", "ROM version \r\nModel is Unknown\r\nSettings Update: 4294967199\r\nConfig version: "
             "4294967227"},
        // Letters below 'a' and 'E' wrap the same way.
        {"A1A x", "ROM version x\r\nModel is OVRIN 7315\r\nSettings Update: 4294967264\r\nConfig "
                  "version: 4294967292"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVersionLines(c.text), c.lines) << c.text;
}

} // namespace
} // namespace quentaro
