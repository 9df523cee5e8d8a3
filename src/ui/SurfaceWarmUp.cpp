#include "ui/SurfaceWarmUp.h"

#include "ui/PagesAhead.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

namespace quentaro {

std::jthread WarmUpBackingStore(QWidget* window) {
    if (!kCanMapPagesAhead || window == nullptr || !window->isWindow() || !window->isVisible() ||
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
    // The thread never reads or writes the pixels; should the window be resized or closed
    // first, its memory is gone and nothing is lost.
    const auto* image = static_cast<const QImage*>(device);
    return MapPagesAhead(image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
}

} // namespace quentaro
