// Renders the program's icon from its SVG into the PNG sizes a desktop's icon theme looks
// for: quentaro-iconbuild SVG OUTDIR writes OUTDIR/NxN/apps/quentaro.png for each size, and
// OUTDIR/quentaro-window-icon.argb, the sizes a window icon offers (kWindowIconSizes) as raw
// premultiplied 32-bit pixels in this machine's byte order, one after the other, for the
// editor to take without decoding.
#include "ui/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quentaro-iconbuild SVG OUTDIR\n");
        return 2;
    }
    // Drawing needs a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "quentaro-iconbuild: can't read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QByteArray windowIcon;
    const auto& windowSizes = quentaro::kWindowIconSizes;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = dir + QStringLiteral("/quentaro.png");
        if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "quentaro-iconbuild: can't write %s\n", qPrintable(file));
            return 1;
        }
        if (std::ranges::find(windowSizes, size) != windowSizes.end())
            windowIcon.append(reinterpret_cast<const char*>(image.constBits()),
                              image.sizeInBytes());
    }
    QFile raw(out + QStringLiteral("/quentaro-window-icon.argb"));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(windowIcon) != windowIcon.size() ||
        !raw.flush()) {
        std::fprintf(stderr, "quentaro-iconbuild: can't write %s\n", qPrintable(raw.fileName()));
        return 1;
    }
    return 0;
}
