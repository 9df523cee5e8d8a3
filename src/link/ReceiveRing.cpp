/*
 * Keeps the index arithmetic of the ring; Put() fills one contiguous piece, so data that crosses
 * the end needs a second call.
 */
#include "link/ReceiveRing.h"

#include <algorithm>
#include <cstring>

namespace quentaro {

std::size_t ReceiveRing::FreeInOnePiece() const {
    if (mReadIndex > mWriteIndex)
        return static_cast<std::size_t>(mReadIndex - mWriteIndex - 1);
    // With the read index at 0, filling to the end would wrap the write index onto it and look
    // empty: from 1000, 23 bytes fit, not 24.
    return static_cast<std::size_t>(kSize - mWriteIndex - (mReadIndex == 0 ? 1 : 0));
}

std::size_t ReceiveRing::Put(const std::uint8_t* data, std::size_t count) {
    const std::size_t n = std::min(FreeInOnePiece(), count);
    if (n == 0)
        return 0;
    std::memcpy(mBytes.data() + mWriteIndex, data, n);
    mWriteIndex += static_cast<int>(n);
    if (mWriteIndex == kSize)
        mWriteIndex = 0;
    return n;
}

int ReceiveRing::Take() {
    if (mReadIndex == mWriteIndex)
        return -1;
    const int byte = mBytes[static_cast<std::size_t>(mReadIndex)];
    mReadIndex = mReadIndex == kSize - 1 ? 0 : mReadIndex + 1;
    return byte;
}

std::size_t ReceiveRing::Available() const {
    return static_cast<std::size_t>((mWriteIndex - mReadIndex + kSize) % kSize);
}

} // namespace quentaro
