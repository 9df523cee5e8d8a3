#include "ui/AppIcon.h"

#include <QPainter>
#include <QResource>
#include <QSvgRenderer>

// The pictures are built into the library; a static library needs its resources named.
static void InitResources() {
    Q_INIT_RESOURCE(quentaro);
    Q_INIT_RESOURCE(appicon);
}

namespace quentaro {

namespace {
QPixmap Render(const QString& resource, QSize size) {
    InitResources();
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
} // namespace

QIcon AppIcon() {
    // The sizes a desktop asks a window for, drawn from the SVG when the program was built
    // and kept as raw pixels (the launcher and menus take the installed icons); each size is
    // kept in memory, and the window system gets a copy of each.
    static const QIcon icon = [] {
        InitResources();
        QIcon made;
        const QByteArray pixels =
            QResource(QStringLiteral(":/quentaro/icon/window.argb")).uncompressedData();
        qsizetype offset = 0;
        for (const int size : kWindowIconSizes) {
            const qsizetype bytes = qsizetype{size} * size * 4;
            if (offset + bytes > pixels.size())
                break;
            const QImage image(reinterpret_cast<const uchar*>(pixels.constData() + offset), size,
                               size, size * 4, QImage::Format_ARGB32_Premultiplied);
            made.addPixmap(QPixmap::fromImage(image));
            offset += bytes;
        }
        return made;
    }();
    return icon;
}

QIcon FirstAppIcon() {
    static const QIcon icon = [] {
        QIcon made;
        const QList<QSize> sizes = AppIcon().availableSizes();
        if (!sizes.isEmpty())
            made.addPixmap(AppIcon().pixmap(sizes.front()));
        return made;
    }();
    return icon;
}

QPixmap AboutPicture(int width) {
    InitResources();
    QSvgRenderer renderer(QStringLiteral(":/quentaro/about.svg"));
    const QSize natural = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(4, 1);
    const int height = width * natural.height() / natural.width();
    return Render(QStringLiteral(":/quentaro/about.svg"), QSize(width, height));
}

} // namespace quentaro
