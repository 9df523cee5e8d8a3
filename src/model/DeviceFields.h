// The "Device" page's fields: the six serial ports of the unit, each with its device type,
// station number and speed, and the type conflicts the unit cannot run. No toolkit here:
// the page (pages/DeviceTab) builds its controls from this table.
#pragma once

#include "model/ConfigFields.h"
#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quentaro {

// Control ids of one port's group.
struct DevicePortIds {
    const char* group; // the group box: "Computer", "Com2" to "Com6"
    int type;          // device type list
    int station;       // station number field
    int stationSpin;   // its spin buttons
    int speed;         // speed list ("Fixed" on ports 1, 3, 4 and 5)
    bool fixedSpeed;   // the speed is fixed: the list shows "Fixed" and is never enabled
};
// Ports k = 0 to 5.
extern const std::array<DevicePortIds, kPortCount> kDevicePorts;

inline constexpr const char* kFixedSpeedText = "Fixed";

// The page's own messages for the type conflicts.
inline constexpr const char* kDeviceModemConflictMessage =
    "This device type cannot be assigned if another device is MODEM";
inline constexpr const char* kDeviceOvrinProConflictMessage =
    "This device type cannot be assigned if another device is OVRIN PRO";
inline constexpr const char* kDeviceSingleUseMessage =
    "This device type cannot be assigned to more than one device.";

// What a row of the table edits.
enum class DeviceItem {
    Station,    // mStation[port]
    Speed,      // mBaud[port]
    Type,       // mType[port]
    FixedSpeed, // the "Fixed" list of a port whose speed is fixed: no setting
};

struct DeviceFieldRow {
    FieldSpec spec;
    DeviceItem item;
    std::size_t port;
};

// The rows in the order the page reads them back: the station numbers of ports 2, 3, 4, 5,
// 1 and 0, the speeds of ports 0 and 2, the types of ports 0 to 5 (the "Fixed" lists last;
// they are never read back into a setting).
std::span<const DeviceFieldRow> DeviceFieldTable();
// The rows bound to the page's members; the "Fixed" lists are bound to `fixedSpeed`, which
// holds no setting (its one entry carries 0).
std::vector<BoundField> BindDeviceFields(DevicePageMembers& members, std::int32_t& fixedSpeed);

// The type conflicts, port by port: for each port k from 0 to 5, its type against the type
// of every other port in port order. OVRIN PRO and MODEM exclude each other and themselves;
// RDS, QUENTARO (DOS), Encoder and PK90 may sit on one port only. Every pair is checked,
// also one stored in a file and left alone: the unit cannot run it. The refusal names port
// k's type list.
std::optional<FieldRefusal> CheckDeviceTypes(const std::array<std::int32_t, kPortCount>& types);

} // namespace quentaro
