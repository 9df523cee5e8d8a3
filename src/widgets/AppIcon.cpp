/*
 * Draws the application icon and the About picture from SVG resources at the pixel sizes asked
 * for.
 */
#include "widgets/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures are built into the library; a static library needs its resources named.
static void InitResources() {
    // This macro cannot be used inside a namespace, hence the global function.
    Q_INIT_RESOURCE(quentaro);
}

namespace quentaro {

namespace {
QPixmap Render(const QString& resource, QSize size) {
    InitResources();
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // An unreadable picture gives a transparent pixmap of the full size, not a null one.
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
} // namespace

QIcon AppIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            made.addPixmap(Render(QStringLiteral(":/quentaro/quentaro.svg"), QSize(size, size)));
        return made;
    }();
    return icon;
}

QPixmap AboutPicture(int width) {
    InitResources();
    QSvgRenderer renderer(QStringLiteral(":/quentaro/about.svg"));
    const QSize natural = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(4, 1);
    // Multiplying first keeps the integer division from losing the ratio: width 400 at 4:1 gives
    // 400 * 1 / 4 = 100.
    const int height = width * natural.height() / natural.width();
    return Render(QStringLiteral(":/quentaro/about.svg"), QSize(width, height));
}

} // namespace quentaro
