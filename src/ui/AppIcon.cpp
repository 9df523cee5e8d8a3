#include "ui/AppIcon.h"

#include <QPainter>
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
    // (the launcher and menus take the installed icons); each size is kept in memory, and
    // the window system gets a copy of each.
    static const QIcon icon = [] {
        InitResources();
        QIcon made;
        for (const int size : {16, 22, 24, 32, 48, 64, 128})
            made.addFile(QStringLiteral(":/quentaro/icon/%1.png").arg(size), QSize(size, size));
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
