/*
 * Keeps a small table of widths and heights, so that QLabel measures the text only for a width not
 * found there.
 */
#include "pages/WrappedLabel.h"

#include <QEvent>

namespace quentaro {

CWrappedLabel::CWrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

int CWrappedLabel::heightForWidth(int width) const {
    // The text is compared on each call because QLabel::setText is not virtual and cannot be
    // overridden to clear the table.
    if (text() != mKnownText) {
        mKnownText = text();
        mKnown.fill({});
    }
    for (const Known& known : mKnown)
        if (known.width == width)
            return known.height;
    const int height = QLabel::heightForWidth(width);
    mKnown[mNext] = {width, height};
    // Slots are reused in turn, so a fifth new width replaces the oldest.
    mNext = (mNext + 1) % mKnown.size();
    return height;
}

void CWrappedLabel::changeEvent(QEvent* event) {
    // What the text's height depends on besides the text and the width.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        mKnown.fill({});
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace quentaro
