/*
 * Describes the Monitor page's controls once and connects them to a given MonitorPageMembers.
 * BuildTable makes the rows, MonitorFieldTable keeps them in a static vector, and
 * BindMonitorFields walks that vector and turns each row into a BoundField holding the address of
 * a value. The specs are shared between bindings; the values belong to the caller.
 */
#include "model/MonitorFields.h"

namespace quentaro {

namespace {

using M = MonitorPageMembers;

// The monitor sources as list entries, in the order they are added.
std::span<const ListEntry> MonitorSourceEntries() {
    // Static, so the entries that the monitor source row refers to outlive BuildTable.
    static const auto entries = [] {
        std::vector<ListEntry> e;
        for (const NamedCode& source : kMonitorSources)
            e.push_back({source.code, source.name});
        return e;
    }();
    return entries;
}

MonitorFieldRow Check(int id, const char* label, const char* group, int column, int place,
                      std::int32_t M::*member, int scanInput = -1) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::Check,
                     .group = group,
                     .column = column,
                     .place = place},
            .number = member,
            .scanInput = scanInput};
}

std::vector<MonitorFieldRow> BuildTable() {
    using namespace monitor_id;
    static const char* const kScanLabels[6] = {
        "Scan monitor input 1", "Scan monitor input 2", "Scan monitor input 3",
        "Scan monitor input 4", "Scan monitor input 5", "Scan monitor input 6"};
    std::vector<MonitorFieldRow> t;
    for (int n = 0; n < 6; ++n)
        t.push_back(Check(kScanInput[n], kScanLabels[n], "Scan Inputs", 0, n, nullptr, n));
    t.push_back(Check(kNwsScan1, "Scan NWS on monitor 1", "NWS Scan Inputs", 1, 10,
                      &M::mNwsScanMonitor1));
    t.push_back(Check(kNwsScan3, "Scan NWS on monitor 3", "NWS Scan Inputs", 1, 11,
                      &M::mNwsScanMonitor3));
    t.push_back(Check(kNwsScan5, "Scan NWS on monitor 5", "NWS Scan Inputs", 1, 12,
                      &M::mNwsScanMonitor5));
    t.push_back({.spec = {.id = kMonitorSource,
                          .label = "Speaker monitor source",
                          .kind = ControlKind::List,
                          .entries = MonitorSourceEntries(),
                          .column = 1,
                          .place = 20,
                          .flags = kFieldSorted | kFieldEditable},
                 .number = &M::mMonitorSource});
    return t;
}

} // namespace

std::span<const MonitorFieldRow> MonitorFieldTable() {
    static const std::vector<MonitorFieldRow> table = BuildTable();
    return table;
}

std::vector<BoundField> BindMonitorFields(MonitorPageMembers& members) {
    std::vector<BoundField> bound;
    for (const MonitorFieldRow& row : MonitorFieldTable()) {
        // scanInput has to be tested first, as the scan rows carry a null member pointer that must
        // not be applied. The third scan box has scanInput 2 and so gets mScanMonitor[2]; the NWS
        // boxes have -1 and use their member.
        std::int32_t* number = row.scanInput >= 0
                                   ? &members.mScanMonitor[static_cast<std::size_t>(row.scanInput)]
                                   : &(members.*row.number);
        // The spec pointer leads into the static table and the number pointer into members, so
        // members must outlive the returned list.
        bound.push_back({&row.spec, number, nullptr});
    }
    return bound;
}

} // namespace quentaro
