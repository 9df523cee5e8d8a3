#include "pages/PageGroupBox.h"

#include "ui/StylePictures.h"

#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <qdrawutil.h>
#include <algorithm>
#include <optional>

namespace quentaro {

namespace {

// The Fusion style's box frame is a small picture stretched over the box from 6-pixel
// borders; the stretched centre (and a pixel around it, which a smooth stretch may sample)
// is one colour, so the centre is filled with it instead of stretched.
constexpr int kFrameBorder = 6;
constexpr int kFusionTopGap = 3; // Fusion's gap above a box's frame

// The style's own picture, loaded once (the style looks it up by name for every frame it
// draws). Never freed: it may outlive the application object.
const QPixmap& FusionFramePicture() {
    static const auto* const picture =
        new QPixmap(QPixmap::fromImage(ReadStylePicture(QStringLiteral("fusion_groupbox.png"))));
    return *picture;
}

// The centre's colour, read once; nullopt when the picture's centre is not one colour.
const std::optional<QColor>& FusionCentreColour() {
    static const std::optional<QColor> centre = []() -> std::optional<QColor> {
        const QPixmap& picture = FusionFramePicture();
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        if (picture.devicePixelRatio() != 1.0 || image.width() <= 2 * kFrameBorder ||
            image.height() <= 2 * kFrameBorder)
            return std::nullopt;
        const QRgb first = image.pixel(kFrameBorder - 1, kFrameBorder - 1);
        for (int y = kFrameBorder - 1; y <= image.height() - kFrameBorder; ++y)
            for (int x = kFrameBorder - 1; x <= image.width() - kFrameBorder; ++x)
                if (image.pixel(x, y) != first)
                    return std::nullopt;
        return QColor::fromRgba(first);
    }();
    return centre;
}

} // namespace

CPageGroupBox::CPageGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect CPageGroupBox::FusionFrameCentre(const QStyleOptionGroupBox& option) const {
    if (!FusionCentreColour() || !IsFusionStyle(*style()) || devicePixelRatio() != 1.0 ||
        !(option.subControls & QStyle::SC_GroupBoxFrame))
        return {};
    // Where Fusion puts the frame: below the title or check box, if the box has either.
    const int topGap =
        (!isCheckable() && title().isEmpty())
            ? kFusionTopGap
            : std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this),
                       option.fontMetrics.height()) +
                  kFusionTopGap;
    const QRect frame =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    return frame.adjusted(kFrameBorder, topGap + kFrameBorder, -kFrameBorder, -kFrameBorder);
}

void CPageGroupBox::paintEvent(QPaintEvent* event) {
    // As QGroupBox paints itself, once for each band of the area to paint. With the Fusion
    // style the frame is drawn here from the style's picture, less its centre, which is
    // filled instead.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect area = event->rect();
    const QRect centre = FusionFrameCentre(option);
    if (area.height() <= kBandLines && centre.isEmpty()) {
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
        return;
    }
    // The title and check box are drawn only in the bands they reach; elsewhere they would
    // be clipped away anyway.
    QRect title =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    if (option.subControls & QStyle::SC_GroupBoxCheckBox)
        title |= style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox,
                                         this);
    const QStyle::SubControls all = option.subControls;
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandLines, area.bottom() - top + 1));
        option.subControls = band.intersects(title) ? all : (all & QStyle::SC_GroupBoxFrame);
        if (centre.isEmpty()) {
            painter.setClipRect(band);
            painter.drawComplexControl(QStyle::CC_GroupBox, option);
        } else {
            painter.setClipRegion(QRegion(band).subtracted(QRegion(centre)));
            // Fusion's frame drawn as the style draws it, from the picture held here; the
            // title and check box, if the band reaches them, by the style over it.
            const QMargins borders(kFrameBorder, kFrameBorder, kFrameBorder, kFrameBorder);
            qDrawBorderPixmap(&painter, centre + borders, borders, FusionFramePicture());
            if ((option.subControls & ~QStyle::SC_GroupBoxFrame) != 0) {
                option.subControls &= ~QStyle::SC_GroupBoxFrame;
                painter.drawComplexControl(QStyle::CC_GroupBox, option);
            }
        }
        if (const QRect fill = band & centre; !fill.isEmpty()) {
            painter.setClipRect(fill);
            painter.fillRect(fill, *FusionCentreColour());
        }
    }
}

} // namespace quentaro
