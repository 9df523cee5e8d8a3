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
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
        painter.setClipRect(
            QRect(area.left(), top, area.width(), std::min(kBandLines, area.bottom() - top + 1)));
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
}

} // namespace quentaro
