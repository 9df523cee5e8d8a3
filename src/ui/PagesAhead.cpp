/*
 * Maps the pages of a byte range from a helper thread with one madvise call.
 */
#include "ui/PagesAhead.h"

#include <cstdint>
#include <unistd.h>

namespace quentaro {

std::jthread MapPagesAhead(const void* first, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto from = reinterpret_cast<std::uintptr_t>(first);
    if (from == 0 || bytes == 0)
        return {};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start: with 4096-byte pages, address 10000 rounds down to 8192,
    // and 100 bytes give length 1908.
    const std::uintptr_t start = from / page * page;
    const std::uintptr_t length = from + bytes - start;
    return std::jthread(
        [start, length] { madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE); });
#else
    (void)first;
    (void)bytes;
    return {};
#endif
}

} // namespace quentaro
