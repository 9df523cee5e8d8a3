/*
 * Draws the pictures from SVG resources: an icon rendered once at eight sizes and then kept, and
 * an about picture rendered anew on each call.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quentaro {

namespace {
QPixmap Render(const QString& resource, QSize size) {
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // An unreadable resource gives a fully transparent pixmap of the asked size, not a null one.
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
    QSvgRenderer renderer(QStringLiteral(":/quentaro/about.svg"));
    const QSize natural = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(4, 1);
    // Multiplying first keeps the integer division exact enough: with the 4 by 1 fallback, width
    // 400 gives height 100.
    const int height = width * natural.height() / natural.width();
    return Render(QStringLiteral(":/quentaro/about.svg"), QSize(width, height));
}

} // namespace quentaro
