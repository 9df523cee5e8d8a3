// The "Monitor" page: the monitor inputs the unit scans, those it scans for NWS, and the
// speaker's monitor source. Its fields are the table in model/MonitorFields.
#pragma once

#include "model/PageMembers.h"
#include "pages/FieldPage.h"

namespace quentaro {

class CMonitorTab : public CFieldPage {
    Q_OBJECT
public:
    explicit CMonitorTab(MonitorPageMembers& members, QWidget* parent = nullptr);
};

} // namespace quentaro
