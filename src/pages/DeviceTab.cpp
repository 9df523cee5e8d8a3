#include "pages/DeviceTab.h"

#include "model/DeviceFields.h"

#include <QLabel>

namespace quentaro {

CDeviceTab::CDeviceTab(DevicePageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("Device"), 5002, BindDeviceFields(members, mFixedSpeed), parent),
      mMembers(members) {
    // The "BaudRate:" labels of the fixed-speed ports are as grey as their lists.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() != nullptr && !label->buddy()->isEnabled())
            label->setEnabled(false);
}

void CDeviceTab::CheckFields(CDataExchange& dx) {
    if (const auto refusal = CheckDeviceTypes(mMembers.mType))
        dx.Fail(Control(refusal->controlId), QString::fromStdString(refusal->message));
}

} // namespace quentaro
