// Control ids: every control that the help id map or a test names carries its id as the
// dynamic property "controlId", so help and tests find controls by id.
#pragma once

class QObject;
class QWidget;

namespace quentaro {

inline constexpr const char* kControlIdProperty = "controlId";
// The id of the tab strip of the main window, the control of the tab help entry.
inline constexpr int kTabControlId = 12320;

void SetControlId(QWidget* widget, int id);
// The widget's own id, 0 when it has none.
int ControlIdOf(const QObject* widget);
// The nearest id at or above the widget (the widget, then its parents), 0 when none.
int NearestControlId(const QWidget* widget, QWidget** owner = nullptr);
// The first widget under root (root included) whose id is `id`, or nullptr.
QWidget* FindControl(QWidget* root, int id);

} // namespace quentaro
