// Controls of a page looked up by their ids once and then kept: a page builds its controls
// when it is made and keeps them, so the lookup (a walk over all of the page's widgets)
// need not be repeated each time the page is shown.
#pragma once

#include <QPointer>
#include <QWidget>
#include <span>
#include <vector>

namespace quentaro {

class ControlsById {
public:
    // Enables or disables the controls of `ids` on `page` (ids with no control are skipped).
    void SetEnabled(QWidget* page, std::span<const int> ids, bool enabled);

private:
    // The ids looked up last, and their controls (nullptr: none has the id).
    const int* mIds = nullptr;
    std::size_t mCount = 0;
    std::vector<QPointer<QWidget>> mControls;
};

} // namespace quentaro
