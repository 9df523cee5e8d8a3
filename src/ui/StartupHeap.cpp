#include "ui/StartupHeap.h"

#include "ui/PagesAhead.h"

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace quentaro {

std::jthread ReserveStartupHeap(std::size_t bytes) {
#ifdef M_TOP_PAD
    if (!kCanMapPagesAhead)
        return {};
    // The heap grows in steps of this much from now on; what is freed at its top is kept up
    // to this much instead of going back at once. Setting it also leaves glibc's threshold for
    // giving large blocks mappings of their own at its 128 kB default, where it would otherwise
    // rise as such blocks are freed.
    if (bytes == 0 || bytes > std::size_t{1} << 30 ||
        mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1)
        return {};
    // Blocks small enough to come from the heap, taken until it has grown once; freed, they
    // leave the new space at its top.
    constexpr std::size_t kBlock = 32 * 1024;
    auto* const before = static_cast<char*>(sbrk(0));
    std::vector<void*> blocks;
    blocks.reserve(64);
    while (static_cast<char*>(sbrk(0)) == before && blocks.size() < 64) {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        blocks.push_back(block);
    }
    auto* const after = static_cast<char*>(sbrk(0));
    for (void* block : blocks)
        std::free(block);
    if (before == reinterpret_cast<char*>(-1) || after <= before)
        return {};
    // The heap may hand out and write these pages while they are mapped.
    return MapPagesAhead(before, static_cast<std::size_t>(after - before));
#else
    (void)bytes;
    return {};
#endif
}

} // namespace quentaro
