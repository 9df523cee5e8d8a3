// The "MSRP" page's fields: its table (the four stations' enable boxes, call signs and mode
// groups, the stations of the eight MSRP relays) in the order the page reads them back, and
// the call-sign check that follows them. No toolkit here: pages/MSRPTab builds its controls
// from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quentaro {

// Control ids of one station.
struct MsrpStationIds {
    int enable;
    std::array<int, 3> mode; // "Manual", "Auto", "Timed"
    int callSign;
};
extern const std::array<MsrpStationIds, kMsrpStationCount> kMsrpStationIds;

// Control ids of one MSRP relay's station field and its spin buttons.
struct MsrpRelayIds {
    int field;
    int spin;
};
extern const std::array<MsrpRelayIds, kMsrpRelayCount> kMsrpRelayIds;

// The rows of the table, in exchange order: the enable boxes, the call signs, the mode
// groups, the eight station numbers (0 to 4; the unit has four stations).
std::span<const FieldSpec> MsrpFieldSpecs();
// The rows bound to the members.
std::vector<BoundField> BindMsrpFields(MsrpPageMembers& members);

// The titles of the page's groups.
std::string MsrpStationTitle(std::size_t station); // "Station 1" ...
std::string MsrpRelayLabel(std::size_t relay);     // "1L:" ...

// The call-sign characters, checked after the table's fields for each call sign the user
// edited (edited(control id)); a stored call sign left alone is kept as it is. The first
// refusal (its control and the message), or nothing.
struct MsrpRefusal {
    int controlId;
    std::string message;
};
std::optional<MsrpRefusal> CheckMsrpCallSigns(const MsrpPageMembers& members,
                                              const std::function<bool(int)>& edited);

} // namespace quentaro
