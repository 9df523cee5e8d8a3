/*
 * Tests the 1024-slot receive ring, first alone and then inside SerialPort with its notifications.
 * One slot stays unused, so equal indices can only mean an empty ring and at most 1023 bytes fit.
 * Bytes are stored in contiguous pieces that end at the last slot or just before the read index.
 * Ring tests place the indices with RingAt; port tests push bytes with PutReceived, read them with
 * Drain and compare the recorded chunk sizes.
 */
#include "link/ReceiveRing.h"

#include "link/LinkTestSupport.h"
#include "link/SerialPort.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace quentaro {
namespace {

// Values step by 7 modulo 256, so 256 bytes in a row all differ and a lost or shifted byte shows.
// A different start tells two blocks apart: start 3 gives 3, 10, 17.
std::vector<std::uint8_t> Pattern(std::size_t count, int start = 0) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + static_cast<int>(i) * 7);
    return bytes;
}

// A ring whose indices are moved to (read, write) through its own operations.
ReceiveRing RingAt(int read, int write) {
    ReceiveRing ring;
    const auto filler = Pattern(ReceiveRing::kSize);
    // Walk both indices to `read` first, then move the write index on to `write`.
    while (ring.WriteIndex() != read) {
        // Adding 1024 keeps the distance from going negative. Reaching 1023 from 0 takes two
        // rounds, 512 and then 511, and the ring is emptied after each so the read index follows.
        const std::size_t step = static_cast<std::size_t>((read - ring.WriteIndex() + 1024) % 1024);
        ring.Put(filler.data(), std::min<std::size_t>(step, 512));
        while (ring.Take() >= 0) {
        }
    }
    // At most 1023, which always fits, so the loop below ends. For read 5 and write 4 it takes two
    // pieces, 1019 bytes up to the end and then 4 from index 0.
    const std::size_t ahead = static_cast<std::size_t>((write - read + 1024) % 1024);
    std::size_t put = 0;
    while (put < ahead)
        put += ring.Put(filler.data(), ahead - put);
    return ring;
}

TEST(ReceiveRing, FreeSpaceInOnePiece) {
    // With read at 0, a write index of 1000 leaves 23 and not 24: filling slot 1023 would wrap the
    // write index onto 0 and make a full ring look empty. With read at 500 that slot may be used,
    // hence 24.
    const struct {
        int read, write;
        std::size_t free;
    } cases[] = {
        {0, 0, 1023}, {0, 1000, 23}, {500, 1000, 24}, {500, 0, 499},
        {1, 0, 0},    {5, 4, 0},     {1023, 1023, 1}, {0, 1023, 0},
    };
    for (const auto& c : cases) {
        const ReceiveRing ring = RingAt(c.read, c.write);
        ASSERT_EQ(ring.ReadIndex(), c.read);
        ASSERT_EQ(ring.WriteIndex(), c.write);
        EXPECT_EQ(ring.FreeInOnePiece(), c.free) << c.read << "/" << c.write;
    }
}

TEST(ReceiveRing, PutStopsAtTheFreeSlotAndWrapsTheWriteIndex) {
    const auto bytes = Pattern(200);
    ReceiveRing full = RingAt(0, 1000);
    EXPECT_EQ(full.Put(bytes.data(), 200), 23u);
    EXPECT_EQ(full.WriteIndex(), 1023);
    EXPECT_EQ(full.Put(bytes.data(), 177), 0u);
    EXPECT_EQ(full.Available(), 1023u);

    ReceiveRing wrapping = RingAt(500, 1000);
    // One Put stores one piece only, so the caller has to offer the remaining 176 bytes again.
    EXPECT_EQ(wrapping.Put(bytes.data(), 200), 24u);
    EXPECT_EQ(wrapping.WriteIndex(), 0);
    EXPECT_EQ(wrapping.Put(bytes.data() + 24, 176), 176u);
    EXPECT_EQ(wrapping.WriteIndex(), 176);
}

TEST(ReceiveRing, TakeGivesEveryByteValueAndMinusOneWhenEmpty) {
    ReceiveRing ring;
    EXPECT_EQ(ring.Take(), -1);
    const std::uint8_t bytes[] = {0xFF, 0x00, 0x80};
    ring.Put(bytes, 3);
    // Take returns an int so that the byte 0xFF comes back as 255 and stays distinct from the -1
    // of an empty ring.
    EXPECT_EQ(ring.Take(), 255);
    EXPECT_EQ(ring.Take(), 0);
    EXPECT_EQ(ring.Take(), 128);
    EXPECT_EQ(ring.Take(), -1);
}

// The engine's side of the ring without a device: bytes as the serial thread would put
// them, with the notifications the owner gets.
class RingProbe : public SerialPort {
public:
    // The callback keeps a reference, so the Arrivals object must outlive the port; the tests
    // declare it first.
    explicit RingProbe(test::Arrivals& arrivals) {
        SetNotification([&arrivals](std::size_t count) { arrivals(count); });
    }
    using SerialPort::PutReceived;

    // Stops early when the ring runs empty, so Drain(1024) means everything that is there.
    std::vector<std::uint8_t> Drain(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i) {
            const int byte = ReadByte();
            if (byte < 0)
                break;
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        return bytes;
    }
};

TEST(SerialRing, ReadAtZeroWriteAtThousandTakesTwentyThreeAndWaits) {
    test::Arrivals arrivals;
    RingProbe port(arrivals);
    const auto first = Pattern(1000);
    const auto second = Pattern(200, 3);
    ASSERT_EQ(port.PutReceived(first.data(), first.size()), 1000u);

    EXPECT_EQ(port.PutReceived(second.data(), second.size()), 23u);
    EXPECT_EQ(arrivals.Chunks(), (std::vector<std::size_t>{1000, 23}));

    // Once the owner has read, the rest goes in.
    EXPECT_EQ(port.Drain(1000), first);
    // Crosses the end of the ring: one byte goes into slot 1023 and 176 go in from slot 0.
    EXPECT_EQ(port.PutReceived(second.data() + 23, 177), 177u);
    EXPECT_EQ(port.Drain(1024), second);
    EXPECT_EQ(port.ReadByte(), -1);
}

TEST(SerialRing, ReadAtFiveHundredWriteAtThousandGivesTwoChunks) {
    test::Arrivals arrivals;
    RingProbe port(arrivals);
    const auto first = Pattern(1000);
    const auto second = Pattern(200, 5);
    port.PutReceived(first.data(), first.size());
    port.Drain(500);

    EXPECT_EQ(port.PutReceived(second.data(), second.size()), 200u);
    // The owner is notified once for each stored piece, and before PutReceived returns, so no
    // waiting is needed here.
    EXPECT_EQ(arrivals.Chunks(), (std::vector<std::size_t>{1000, 24, 176}));
    std::vector<std::uint8_t> expected(first.begin() + 500, first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(port.Drain(1024), expected);
}

TEST(SerialRing, HoldsTenTwentyThreeBytesAndTheNextWaitsForTheOwner) {
    test::Arrivals arrivals;
    RingProbe port(arrivals);
    const auto bytes = Pattern(1024);
    EXPECT_EQ(port.PutReceived(bytes.data(), bytes.size()), 1023u);
    EXPECT_EQ(port.PutReceived(bytes.data() + 1023, 1), 0u);
    EXPECT_EQ(port.ReadByte(), bytes[0]);
    // Reading one byte moved the read index to 1, which lets slot 1023 be filled and the write
    // index wrap to 0.
    EXPECT_EQ(port.PutReceived(bytes.data() + 1023, 1), 1u);
    EXPECT_EQ(arrivals.Chunks(), (std::vector<std::size_t>{1023, 1}));

    // 1023 unread bytes are still in the ring at this point, and the reset drops them.
    port.ResetRing();
    EXPECT_EQ(port.ReadByte(), -1);
}

} // namespace
} // namespace quentaro
