/*
 * Switches a set of controls on or off, finding them again when the id array's address or length
 * differs from the last call's.
 */
#include "pages/ControlsById.h"

#include "ui/ControlIds.h"

namespace quentaro {

void ControlsById::SetEnabled(QWidget* page, std::span<const int> ids, bool enabled) {
    if (ids.data() != mIds || ids.size() != mCount) {
        mIds = ids.data();
        mCount = ids.size();
        mControls.clear();
        for (const int id : ids)
            mControls.emplace_back(FindControl(page, id));
    }
    // A QPointer turns null when its widget is destroyed, so such controls are skipped too.
    for (const QPointer<QWidget>& control : mControls)
        if (control != nullptr)
            control->setEnabled(enabled);
}

} // namespace quentaro
