/*
 * Stores control ids as a dynamic property and finds them again, upwards from a widget or
 * downwards from a root. An id of 0 means none, so 0 cannot serve as a real id.
 */
#include "ui/ControlIds.h"

#include <QVariant>
#include <QWidget>

namespace quentaro {

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QObject* widget) {
    if (widget == nullptr)
        return 0;
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

int NearestControlId(const QWidget* widget, QWidget** owner) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const int id = ControlIdOf(w); id != 0) {
            if (owner != nullptr)
                *owner = const_cast<QWidget*>(w);
            return id;
        }
        // The window itself has been checked by now. Stopping here keeps a dialog from taking an
        // id from the window that owns it.
        if (w->isWindow())
            break;
    }
    return 0;
}

QWidget* FindControl(QWidget* root, int id) {
    if (root == nullptr)
        return nullptr;
    if (ControlIdOf(root) == id)
        return root;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (ControlIdOf(child) == id)
            return child;
    return nullptr;
}

} // namespace quentaro
