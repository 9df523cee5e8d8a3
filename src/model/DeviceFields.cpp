/*
 * Builds the row table of the six serial ports, binds its rows to a page's members and finds
 * device types that cannot run together. kDevicePorts, indexed by port number, feeds both halves:
 * the builder takes control ids, group names and the fixed-speed mark from it, and a refusal takes
 * the id of the list to name. The table is built on first use and then kept, because the bound
 * fields point into it. ConflictMessage judges one pair of types; CheckDeviceTypes runs it over
 * the pairs of different ports and stops at the first conflict.
 */
#include "model/DeviceFields.h"

namespace quentaro {

// The position in the array is the port number. The last value sends the port to one of the two
// speed loops in BuildTable, so each port gets exactly one speed row.
const std::array<DevicePortIds, kPortCount> kDevicePorts = {{
    {"Computer", 1010, 1018, 1021, 1030, false},
    {"Com2", 1078, 1086, 1091, 1096, true},
    {"Com3", 1099, 1104, 1108, 1112, false},
    {"Com4", 1121, 1134, 1140, 1143, true},
    {"Com5", 1145, 1152, 1155, 1161, true},
    {"Com6", 1163, 1168, 1172, 1176, true},
}};

namespace {

// Rows using this list are ListNumber fields: the text, not the data, is matched with the stored
// speed and parsed back, so both must give the same number.
constexpr std::array kSpeeds = {
    ListEntry{1200, "1200"},
    ListEntry{2400, "2400"},
    ListEntry{4800, "4800"},
    ListEntry{9600, "9600"},
};
// The entry carries 0, so the variable bound to a "Fixed" list must hold 0 for LoadFieldState to
// show "Fixed" and not a stored-value text.
constexpr std::array kFixedSpeed = {ListEntry{0, kFixedSpeedText}};

// The device types in code order, as list entries.
std::span<const ListEntry> DeviceTypeEntries() {
    // A FieldSpec keeps only a span of its entries, so the vector must outlive the table; a plain
    // local would leave that span dangling.
    static const auto entries = [] {
        std::vector<ListEntry> e;
        for (const NamedCode& type : kDeviceTypes)
            e.push_back({type.code, type.name});
        return e;
    }();
    return entries;
}

// Ports 0 to 2 in the left column, 3 to 5 in the right; in each group the type, the
// station and the speed, top to bottom.
FieldSpec PortSpec(std::size_t port, int id, const char* label, ControlKind kind, int row) {
    FieldSpec spec;
    spec.id = id;
    spec.label = label;
    spec.kind = kind;
    spec.group = kDevicePorts[port].group;
    spec.column = port < 3 ? 0 : 1;
    // Each port takes three consecutive places. The speed (row 2) of port 4 gets 4 * 3 + 2 = 14,
    // in column 1.
    spec.place = static_cast<int>(port) * 3 + row;
    return spec;
}

// The order in which the station numbers are read back.
constexpr std::array<std::size_t, kPortCount> kStationOrder = {2, 3, 4, 5, 1, 0};

std::vector<DeviceFieldRow> BuildTable() {
    std::vector<DeviceFieldRow> t;
    for (const std::size_t port : kStationOrder) {
        FieldSpec spec = PortSpec(port, kDevicePorts[port].station, "Station:",
                                  ControlKind::SignedNumber, 1);
        // Only an edited station is held to this range; SaveFieldState leaves an unchanged one
        // alone, so a stored 7 survives.
        spec.range = IntRange{0, 4};
        spec.spinId = kDevicePorts[port].stationSpin;
        spec.spin = IntRange{0, 4};
        t.push_back({spec, DeviceItem::Station, port});
    }
    // The order of these loops is the order in which the fields are read back, and so decides
    // which refusal comes first.
    for (std::size_t port = 0; port < kPortCount; ++port) {
        if (kDevicePorts[port].fixedSpeed)
            continue;
        FieldSpec spec =
            PortSpec(port, kDevicePorts[port].speed, "BaudRate:", ControlKind::ListNumber, 2);
        spec.entries = kSpeeds;
        t.push_back({spec, DeviceItem::Speed, port});
    }
    for (std::size_t port = 0; port < kPortCount; ++port) {
        FieldSpec spec = PortSpec(port, kDevicePorts[port].type, "Type:", ControlKind::List, 0);
        // Sorting applies to the copy that DisplayEntries returns; the entries here stay in code
        // order.
        spec.entries = DeviceTypeEntries();
        // The Computer port's list takes no typing; the others are combos with an edit field.
        spec.flags = kFieldSorted | (port == 0 ? 0u : unsigned{kFieldEditable});
        t.push_back({spec, DeviceItem::Type, port});
    }
    for (std::size_t port = 0; port < kPortCount; ++port) {
        if (!kDevicePorts[port].fixedSpeed)
            continue;
        FieldSpec spec =
            PortSpec(port, kDevicePorts[port].speed, "BaudRate:", ControlKind::List, 2);
        spec.entries = kFixedSpeed;
        spec.flags = kFieldDisabled;
        t.push_back({spec, DeviceItem::FixedSpeed, port});
    }
    return t;
}

// The text mostly names the other port's type, so swapping the arguments can change it: OVRIN PRO
// against MODEM gives the MODEM text, the reverse the OVRIN PRO text. A null result means no
// conflict.
const char* ConflictMessage(std::int32_t type, std::int32_t other) {
    switch (type) {
    case kDeviceOvrinPro:
        if (other == kDeviceModem)
            return kDeviceModemConflictMessage;
        if (other == kDeviceOvrinPro)
            return kDeviceOvrinProConflictMessage;
        return nullptr;
    case kDeviceModem:
        if (other == kDeviceOvrinPro)
            return kDeviceOvrinProConflictMessage;
        if (other == kDeviceModem)
            return kDeviceSingleUseMessage;
        return nullptr;
    case kDeviceRds:
    case kDeviceQuentaroDos:
    case kDeviceEncoder:
    case kDevicePk90:
        return other == type ? kDeviceSingleUseMessage : nullptr;
    default:
        // Other codes, also unknown ones from a file, may sit on several ports.
        return nullptr;
    }
}

} // namespace

std::span<const DeviceFieldRow> DeviceFieldTable() {
    static const std::vector<DeviceFieldRow> table = BuildTable();
    return table;
}

std::vector<BoundField> BindDeviceFields(DevicePageMembers& members, std::int32_t& fixedSpeed) {
    std::vector<BoundField> bound;
    for (const DeviceFieldRow& row : DeviceFieldTable()) {
        // The "Fixed" rows keep this default, so every bound row has a number to point to.
        std::int32_t* number = &fixedSpeed;
        switch (row.item) {
        case DeviceItem::Station:
            number = &members.mStation[row.port];
            break;
        case DeviceItem::Speed:
            number = &members.mBaud[row.port];
            break;
        case DeviceItem::Type:
            number = &members.mType[row.port];
            break;
        case DeviceItem::FixedSpeed:
            break;
        }
        // The pointers refer to the caller's members and `fixedSpeed`, which must outlive the
        // returned rows.
        bound.push_back({&row.spec, number, nullptr});
    }
    return bound;
}

std::optional<FieldRefusal> CheckDeviceTypes(const std::array<std::int32_t, kPortCount>& types) {
    for (std::size_t k = 0; k < kPortCount; ++k) {
        for (std::size_t other = 0; other < kPortCount; ++other) {
            // Without this skip a single-use type would conflict with itself.
            if (other == k)
                continue;
            // With MODEM on port 1 and OVRIN PRO on port 4 as the only conflict, k = 1 meets it
            // first: the refusal names control 1078 with the OVRIN PRO text.
            if (const char* message = ConflictMessage(types[k], types[other]))
                return FieldRefusal{kDevicePorts[k].type, message};
        }
    }
    return std::nullopt;
}

} // namespace quentaro
