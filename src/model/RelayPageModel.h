// What the Relay and MSRP pages decide, apart from their widgets: which controls a relay
// enables, the mode codes the unit derives from the functions, and the checks both pages
// run when their fields are read back. The pages show what these functions return and
// hand them what the controls hold.
#pragma once

#include "model/ConfigBlock.h"
#include "model/FieldChecks.h"
#include "model/PageMembers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// ---- Relay page ----

inline constexpr std::int32_t kRelayValueLowest = 0;
inline constexpr std::int32_t kRelayValueHighest = 60;

// The Relay page's controls, relay by relay: the group's title, the function list, the value
// field and its spin buttons, the Start and End buttons. The settings check points at the
// value fields by these ids too.
struct RelayControlIds {
    const char* title;
    int function;
    int value;
    int spin;
    int start;
    int end;
};
inline constexpr std::array<RelayControlIds, kRelayCount> kRelayControlIds = {{
    {"Attn Relay", 1165, 1177, 1178, 1170, 1173},
    {"Encoder Relay", 1179, 1181, 1183, 1185, 1187},
    {"Decoder Relay", 1189, 1192, 1195, 1198, 1201},
    {"Ext #1", 1204, 1207, 1210, 1213, 1216},
    {"Ext #2", 1219, 1223, 1227, 1230, 1233},
    {"Ext #3", 1247, 1249, 1251, 1254, 1257},
    {"Ext #4", 1260, 1263, 1266, 1269, 1272},
    {"Ext #5", 1275, 1277, 1279, 1281, 1283},
}};

// The fourteen functions in the order the sorted function lists show them (by text,
// ignoring case); each item carries its function code.
std::vector<const RelayFunction*> RelayFunctionItems();

// What one relay's controls show (RefreshRelayControls).
struct RelayControls {
    // The code of the list item to select; none when no item carries the stored function,
    // and the list's selection is then left as it is.
    std::optional<std::int32_t> function;
    std::int32_t value = 0;       // shown in the value field
    bool valueEnabled = false;    // the value field and its spin (range 0 to 60)
    bool startEndEnabled = false; // the Start and End buttons
    bool startSelected = false;   // Start checked (else End), for the Delay CGEN functions
};
RelayControls RefreshRelayControls(const RelayEntry& relay);

// What one relay's controls hold when they are read back.
struct RelayControlState {
    std::optional<std::int32_t> function; // item data of the list's selection; none if none
    bool start = false;                   // the Start button is checked
    std::string valueText;                // the value field's text
    // The value field still holds the text the members put there: the stored value is kept
    // as it is, unchecked (a file may hold one the field would refuse).
    bool valueKept = false;
};

// The data exchange of the page (leaving it, applying the sheet): each value field in
// relay order as a byte ("Please enter an integer between 0 and 255.") that must lie within
// 0 to 60. A relay whose function uses no value has its field disabled, so the user could
// not mend it: its value passes through unchecked and unchanged, and so does a value the
// user left as it was loaded (valueKept). The first failure is
// returned (field = the relay index); the values before it are stored, the rest are not.
std::optional<FieldError>
ExchangeRelayValues(const std::array<RelayControlState, kRelayCount>& controls,
                    RelayPageMembers& members);

// The change handler of every function list and Start/End button: the exchange above,
// then, when it passed, each relay's function becomes its selection's item data and its
// mode code the one the function table gives. A relay whose list has no selection (its
// stored function has no item) keeps its stored function and mode code.
std::optional<FieldError> OnRelayChange(const std::array<RelayControlState, kRelayCount>& controls,
                                        RelayPageMembers& members);

// ---- MSRP page ----

inline constexpr std::int32_t kMsrpStationLowest = 0;
inline constexpr std::int32_t kMsrpStationHighest = 4;

// Before the members are shown: the call-sign members lose their trailing spaces, so the
// fields show "AB" for a stored "AB" and six spaces. A call sign that fills all nine bytes
// of its field (stored without its terminating zero) is shown whole, as it is stored.
void PrepareMsrpMembers(MsrpPageMembers& members);
// What reading the page back does to the call signs, edited or not: each shorter than 8
// characters is padded with spaces to 8.
void PadMsrpCallSigns(MsrpPageMembers& members);

} // namespace quentaro
