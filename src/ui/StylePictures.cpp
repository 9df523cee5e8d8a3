#include "ui/StylePictures.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace quentaro {

namespace {

// The extension arrows' pictures, each named by its width: the horizontal toolbar's arrow is
// wider than tall (8x5, 16x10, 32x20), the vertical one's the other way round.
constexpr int kHorizontalArrowSizes[] = {8, 16, 32};
constexpr int kVerticalArrowSizes[] = {5, 10, 20};

} // namespace

QImage ReadStylePicture(const QString& name) {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + name,
                        "png");
    // Told the format and told not to look further, the reader goes straight to PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon StylePictureIcon(const QString& stem, std::span<const int> widths) {
    QIcon icon;
    for (const int width : widths) {
        const QImage picture = ReadStylePicture(QStringLiteral("%1-%2.png").arg(stem).arg(width));
        if (picture.width() != width)
            return {};
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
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
            icon = StylePictureIcon(QStringLiteral("toolbar-ext-h"), kHorizontalArrowSizes);
        else if (which == SP_ToolBarVerticalExtensionButton)
            icon = StylePictureIcon(QStringLiteral("toolbar-ext-v"), kVerticalArrowSizes);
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
