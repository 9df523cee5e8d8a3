// Every page of memory a process touches for the first time costs a trip into the kernel,
// and on a virtual machine that trip is slow: about 9.5 us on the machines the editor is
// measured on, where mapping the same pages in one call takes 1 us each. The editor's main
// thread grows the heap by about 1.5 MB before its first window is painted, 4 kB at a time.
// Reserved here at once, the heap's pages are mapped by a helper thread while the program
// starts.
#pragma once

#include <cstddef>
#include <thread>

namespace quentaro {

inline constexpr std::size_t kStartupHeapBytes = std::size_t{3} << 19; // 1.5 MB

// Grows the heap now until at least `bytes` of it are free at its top, and keeps that much
// there from then on (freed memory above it goes back to the system as before). Returns the
// helper thread that maps the new pages (joined when it is destroyed), or no thread when the
// heap could not grow or the system cannot map pages ahead; the program then runs as it would
// have.
std::jthread ReserveStartupHeap(std::size_t bytes = kStartupHeapBytes);

} // namespace quentaro
