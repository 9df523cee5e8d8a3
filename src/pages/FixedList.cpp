#include "pages/FixedList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace quentaro {

namespace {

// The width QComboBox takes for a list of these texts (the widest text's bounding box), in the
// list's font on its screen, measured once for every list with the same texts and font.
int WidestText(const QStringList& texts, const QWidget& list) {
    struct Measured {
        QStringList texts;
        QFont font;
        int dpiX;
        int dpiY;
        int width;
    };
    static std::vector<Measured> measured;
    const QFont font = list.font();
    const int dpiX = list.logicalDpiX();
    const int dpiY = list.logicalDpiY();
    for (const Measured& m : measured)
        if (m.dpiX == dpiX && m.dpiY == dpiY && m.font == font && m.texts == texts)
            return m.width;
    const QFontMetrics metrics = list.fontMetrics();
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.boundingRect(text).width());
    // A few dozen lists and one font in practice; a program that keeps changing fonts starts
    // the cache over now and then.
    if (measured.size() >= 256)
        measured.clear();
    measured.push_back({texts, font, dpiX, dpiY, width});
    return width;
}

} // namespace

CFixedList::CFixedList(QWidget* parent) : QComboBox(parent) {}

void CFixedList::AddEntry(const QString& text, int value) {
    addItem(text, value);
    mEntries.push_back(text);
}

QSize CFixedList::sizeHint() const {
    // Kept as QComboBox keeps its own: taken when first asked for, again when the list is first
    // shown, and when its font or style changes.
    if (!mHint.isValid()) {
        if (count() != mEntries.size() || sizeAdjustPolicy() != AdjustToContentsOnFirstShow ||
            minimumContentsLength() != 0 || !placeholderText().isEmpty())
            return mHint = QComboBox::sizeHint();
        const QFontMetrics metrics = fontMetrics();
        const QSize contents(mEntries.isEmpty() ? 7 * metrics.horizontalAdvance(u'x')
                                                : WidestText(mEntries, *this),
                             std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        mHint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    }
    return mHint;
}

void CFixedList::showEvent(QShowEvent* event) {
    if (!mShown) {
        mShown = true;
        mHint = QSize();
    }
    QComboBox::showEvent(event);
}

void CFixedList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        mHint = QSize();
    QComboBox::changeEvent(event);
}

} // namespace quentaro
