// The "Monitor" page's fields: which monitor inputs the unit scans, which it scans for NWS,
// and the speaker's monitor source. No toolkit here: the page (pages/MonitorTab) builds its
// controls from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <span>
#include <vector>

namespace quentaro {

namespace monitor_id {
inline constexpr int kScanInput[6] = {1074, 1077, 1080, 1089, 1093, 1098};
inline constexpr int kNwsScan1 = 1101;
inline constexpr int kNwsScan3 = 1106;
inline constexpr int kNwsScan5 = 1110;
inline constexpr int kMonitorSource = 1114;
} // namespace monitor_id

// A row of the table: the member it edits, or for the scan boxes the index of the input
// (mScanMonitor[scanInput]).
struct MonitorFieldRow {
    FieldSpec spec;
    std::int32_t MonitorPageMembers::*number = nullptr;
    int scanInput = -1;
};

// The rows in the order the page reads them back: the six scan boxes, the three NWS scan
// boxes, then the monitor source (sorted by name, each entry carrying its code).
std::span<const MonitorFieldRow> MonitorFieldTable();
std::vector<BoundField> BindMonitorFields(MonitorPageMembers& members);

} // namespace quentaro
