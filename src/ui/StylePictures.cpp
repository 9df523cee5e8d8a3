#include "ui/StylePictures.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <span>

namespace quentaro {

namespace {

// The extension arrows' pictures, each named by its width: the horizontal toolbar's arrow is
// wider than tall (8x5, 16x10, 32x20), the vertical one's the other way round.
constexpr int kHorizontalArrowSizes[] = {8, 16, 32};
constexpr int kVerticalArrowSizes[] = {5, 10, 20};

// The arrow's pictures in one icon, or a null icon when any of them cannot be read.
QIcon ArrowIcon(const char* direction, std::span<const int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        const QImage picture = ReadStylePicture(
            QStringLiteral("toolbar-ext-%1-%2.png").arg(QLatin1String(direction)).arg(size));
        if (picture.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace

QImage ReadStylePicture(const QString& name) {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + name,
                        "png");
    // Told the format and told not to look further, the reader goes straight to PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

bool IsFusionStyle(const QStyle& style) {
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(&style))
        return proxy->baseStyle() != nullptr && IsFusionStyle(*proxy->baseStyle());
    return style.name() == QLatin1String("fusion");
}

CEditorStyle::CEditorStyle(QStyle* fusion) : QProxyStyle(fusion) {}

QIcon CEditorStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Right to left, Fusion turns the horizontal arrow round: that case stays Fusion's.
    const bool rightToLeft =
        option != nullptr ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    if (!rightToLeft) {
        QIcon icon;
        if (which == SP_ToolBarHorizontalExtensionButton)
            icon = ArrowIcon("h", kHorizontalArrowSizes);
        else if (which == SP_ToolBarVerticalExtensionButton)
            icon = ArrowIcon("v", kVerticalArrowSizes);
        if (!icon.isNull())
            return icon;
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void InstallEditorStyle() {
    const QStyle* current = QApplication::style();
    if (current == nullptr || qobject_cast<const CEditorStyle*>(current) != nullptr ||
        current->name() != QLatin1String("fusion"))
        return;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("fusion")))
        QApplication::setStyle(new CEditorStyle(fusion));
}

} // namespace quentaro
