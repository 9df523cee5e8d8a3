// The "Device" page: the device on each of the unit's six serial ports, with its station
// number and, for two ports, the port's speed. Its fields are the table in
// model/DeviceFields; the page adds the type-conflict check.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

#include <array>

namespace quentaro {

class CDeviceTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CDeviceTab(DevicePageMembers& members, QWidget* parent = nullptr);

protected:
    void CheckFields(CDataExchange& dx) override;

private:
    DevicePageMembers& mMembers;
    // What the "Fixed" speed lists are bound to; they hold no setting.
    std::int32_t mFixedSpeed = 0;
};

} // namespace quentaro
