// Mapping memory ahead of its first touch. On a virtual machine a page touched for the first
// time costs a trip into the kernel (about 9.5 us on the machines the editor is measured on),
// where one call that maps many pages takes 1 us each.
#pragma once

#include <cstddef>
#include <sys/mman.h>
#include <thread>

namespace quentaro {

// Whether this system can map pages ahead at all; where it cannot, there is nothing to
// prepare for it either.
#ifdef MADV_POPULATE_WRITE
inline constexpr bool kCanMapPagesAhead = true;
#else
inline constexpr bool kCanMapPagesAhead = false;
#endif

// Has a helper thread map the pages holding [first, first + bytes) writable, leaving their
// contents as they are, so their owner may use them meanwhile. Should the memory be gone by
// then, the call fails or maps what took its place, unchanged; a kernel without the call
// refuses it, and the pages are mapped on first touch as before. Returns the helper thread
// (joined when it is destroyed), or no thread when there is nothing to map or the system
// cannot map pages ahead.
std::jthread MapPagesAhead(const void* first, std::size_t bytes);

} // namespace quentaro
