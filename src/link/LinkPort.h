// The byte-level side of a serial port that the link protocol needs. SerialPort is the
// real one; tests drive the protocol with a fake.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quentaro {

class LinkPort {
public:
    virtual ~LinkPort() = default;
    // Queues one byte for sending; bytes leave in the order of the calls.
    virtual void SendByte(std::uint8_t byte) = 0;
    // Queues `count` bytes for sending, after those queued before. A line that can take
    // them in one write does so: a request then leaves in one piece, not byte by byte.
    virtual void SendBytes(const std::uint8_t* data, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            SendByte(data[i]);
    }
    // The next received byte (0-255), or -1 when none is waiting.
    virtual int ReadByte() = 0;
    // Drops every received byte not yet read.
    virtual void ResetRing() = 0;
};

} // namespace quentaro
