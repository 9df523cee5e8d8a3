/*
 * Puts a refusal mark on a widget or takes it off, keeping the message and the widget's former
 * tooltip in dynamic properties of the widget itself. An unset property reads as an empty string,
 * which is what "not marked" means here.
 */
#include "pages/FieldMark.h"

#include <QColor>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace quentaro {

namespace {

constexpr const char* kRefusalProperty = "quentaroRefusal";
constexpr const char* kPlainToolTipProperty = "quentaroPlainToolTip";

} // namespace

void MarkFieldRefusal(QWidget* field, const QString& message) {
    if (FieldRefusal(field) == message)
        return;
    // The tooltip is kept only on the way from unmarked to marked. When one message replaces
    // another, the tooltip is the old message, and keeping that would lose the plain one.
    if (FieldRefusal(field).isEmpty())
        field->setProperty(kPlainToolTipProperty, field->toolTip());
    field->setProperty(kRefusalProperty, message);
    if (message.isEmpty()) {
        // A default palette sets no colours of its own, so the widget inherits them again.
        field->setPalette(QPalette());
        field->setToolTip(field->property(kPlainToolTipProperty).toString());
        field->setAccessibleDescription(QString());
        return;
    }
    QPalette marked = field->palette();
    marked.setColor(QPalette::Base, QColor(0xff, 0xd7, 0xd7));
    marked.setColor(QPalette::Text, QColor(0x80, 0x00, 0x00));
    field->setPalette(marked);
    field->setToolTip(message);
    field->setAccessibleDescription(message);
}

QString FieldRefusal(const QWidget* field) {
    return field->property(kRefusalProperty).toString();
}

} // namespace quentaro
