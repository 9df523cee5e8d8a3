// The receive ring between a serial thread and the port's owner: 1024 bytes, of which one
// slot always stays free, so it holds at most 1023. Bytes available are
// (write index - read index) mod 1024; equal indices mean empty. Only the serial thread
// moves the write index, only the owner moves the read index, and ResetRing sets both.
// The ring does no locking of its own: SerialPort guards every call with its lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quentaro {

class ReceiveRing {
public:
    static constexpr int kSize = 1024;

    // The free space that lies in one piece from the write index: read - write - 1 when the
    // read index is ahead, else up to the end of the buffer, less 1 when the read index is 0.
    std::size_t FreeInOnePiece() const;
    // Copies as many bytes as fit in one piece to the write index and moves the write index
    // behind them (wrapping 1024 to 0); returns how many were copied, 0 when full.
    std::size_t Put(const std::uint8_t* data, std::size_t count);
    // The next byte (0-255), advancing the read index; -1 when the ring is empty.
    int Take();
    std::size_t Available() const;
    void Reset() { mReadIndex = mWriteIndex = 0; }

    int ReadIndex() const { return mReadIndex; }
    int WriteIndex() const { return mWriteIndex; }

private:
    std::array<std::uint8_t, kSize> mBytes{};
    int mReadIndex = 0;
    int mWriteIndex = 0;
};

} // namespace quentaro
