// Whole-buffer reads and writes on file descriptors, retried across interruptions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quentaro {

// Reads n bytes unless the file ends or fails first; returns the count read.
std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t n);
// Writes all n bytes; false (errno set, ENOSPC for a write that makes no progress) if not.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t n);

} // namespace quentaro
