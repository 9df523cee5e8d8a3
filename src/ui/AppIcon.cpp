#include "ui/AppIcon.h"

#include <QImageReader>
#include <QResource>

// The pictures are built into the library; a static library needs its resources named.
static void InitResources() {
    Q_INIT_RESOURCE(quentaro);
    Q_INIT_RESOURCE(appicon);
}

namespace quentaro {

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

QPixmap AboutPicture(int width) {
    InitResources();
    // Drawn by the toolkit's SVG image plugin, which brings the SVG library in when the
    // About box first shows rather than at start.
    QImageReader reader(QStringLiteral(":/quentaro/about.svg"), "svg");
    const QSize natural = reader.size().isValid() ? reader.size() : QSize(4, 1);
    const QSize size(width, width * natural.height() / natural.width());
    reader.setScaledSize(size);
    const QImage drawn = reader.read();
    if (drawn.isNull()) {
        QPixmap blank(size);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QPixmap::fromImage(drawn);
}

} // namespace quentaro
