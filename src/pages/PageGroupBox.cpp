#include "pages/PageGroupBox.h"

#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>

namespace quentaro {

CPageGroupBox::CPageGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void CPageGroupBox::paintEvent(QPaintEvent* event) {
    // As QGroupBox paints itself, once for each band of the area to paint.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect area = event->rect();
    if (area.height() <= kBandLines) {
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
        painter.setClipRect(band);
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
}

} // namespace quentaro
