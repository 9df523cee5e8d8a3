#include "ui/SurfaceWarmUp.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace quentaro {

std::jthread WarmUpBackingStore(QWidget* window) {
#ifdef MADV_POPULATE_WRITE
    if (window == nullptr || !window->isWindow() || !window->isVisible() ||
        (window->windowState() &
         (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0)
        return {};
    QBackingStore* store = window->backingStore();
    if (store == nullptr)
        return {};
    // The size the first paint would give it, so that the paint keeps this one.
    store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return {};
    const auto* image = static_cast<const QImage*>(device);
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits());
    const auto end = first + static_cast<std::uintptr_t>(image->sizeInBytes());
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = first / page * page;
    if (first == 0 || end <= start)
        return {};
    // Mapping pages writable leaves their contents as they are: the thread never reads or
    // writes the pixels. Should the memory be gone meanwhile (the window was resized or
    // closed first), the call fails or maps what took its place, unchanged. A kernel without
    // it refuses, and the paint maps the pages as before.
    return std::jthread([start, end] {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    });
#else
    (void)window;
    return {};
#endif
}

} // namespace quentaro
