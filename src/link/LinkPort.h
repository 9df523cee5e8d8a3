// The byte-level side of a serial port that the link protocol needs. SerialPort is the
// real one; tests drive the protocol with a fake.
#pragma once

#include <cstdint>

namespace quentaro {

class LinkPort {
public:
    virtual ~LinkPort() = default;
    // Queues one byte for sending; bytes leave in the order of the calls.
    virtual void SendByte(std::uint8_t byte) = 0;
    // The next received byte (0-255), or -1 when none is waiting.
    virtual int ReadByte() = 0;
    // Drops every received byte not yet read.
    virtual void ResetRing() = 0;
};

} // namespace quentaro
