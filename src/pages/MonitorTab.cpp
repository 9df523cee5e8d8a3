/*
 * Ties the caller's monitor members to a field page with default layout.
 */
#include "pages/MonitorTab.h"

#include "model/MonitorFields.h"

namespace quentaro {

CMonitorTab::CMonitorTab(MonitorPageMembers& members, QWidget* parent)
    : CFieldPage(QStringLiteral("Monitor"), 5005, BindMonitorFields(members), parent) {}

} // namespace quentaro
