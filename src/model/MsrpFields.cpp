/*
 * Describes the MSRP page as a static table of field specs and ties it to a caller's
 * MsrpPageMembers. BuildSpecs joins the id tables with the titles and labels, MsrpFieldSpecs keeps
 * the result, and BindMsrpFields pairs it with the members by position. BuildSpecs and
 * BindMsrpFields therefore depend on the same group order. CheckMsrpCallSigns works on the members
 * and finds its controls through the same id table.
 */
#include "model/MsrpFields.h"

#include "model/FieldChecks.h"
#include "model/RelayPageModel.h"

namespace quentaro {

// The values follow the member order of MsrpStationIds, so the call sign id comes last here,
// although the call sign rows stand before the mode rows in the field table.
const std::array<MsrpStationIds, kMsrpStationCount> kMsrpStationIds = {{
    {1180, {1182, 1184, 1186}, 1188},
    {1190, {1196, 1199, 1202}, 1193},
    {1205, {1211, 1214, 1217}, 1208},
    {1220, {1228, 1231, 1234}, 1224},
}};

const std::array<MsrpRelayIds, kMsrpRelayCount> kMsrpRelayIds = {{
    {1014, 1124},
    {1083, 1297},
    {1130, 1158},
    {1149, 1298},
    {1167, 1138},
    {1025, 1299},
    {1295, 1300},
    {1296, 1301},
}};

namespace {

constexpr std::array<const char*, kMsrpStationCount> kStationTitles = {
    "Station 1", "Station 2", "Station 3", "Station 4"};
constexpr std::array<const char*, kMsrpRelayCount> kRelayLabels = {
    "1L:", "1R:", "2L:", "2R:", "3L:", "3R:", "4L:", "4R:"};

// The mode buttons of each station, in index order (0 Manual, 1 Auto, 2 Timed).
const std::array<std::array<RadioButtonSpec, 3>, kMsrpStationCount>& ModeButtons() {
    // Built once and returned by reference, so the buttons stay in place for the specs made from
    // them.
    static const auto buttons = [] {
        std::array<std::array<RadioButtonSpec, 3>, kMsrpStationCount> b{};
        for (std::size_t n = 0; n < kMsrpStationCount; ++n)
            b[n] = {RadioButtonSpec{kMsrpStationIds[n].mode[0], "Manual"},
                    RadioButtonSpec{kMsrpStationIds[n].mode[1], "Auto"},
                    RadioButtonSpec{kMsrpStationIds[n].mode[2], "Timed"}};
        return b;
    }();
    return buttons;
}

std::vector<FieldSpec> BuildSpecs() {
    std::vector<FieldSpec> specs;
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        specs.push_back({.id = kMsrpStationIds[n].enable,
                         .label = "Enabled",
                         .kind = ControlKind::Check,
                         .group = kStationTitles[n]});
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        specs.push_back({.id = kMsrpStationIds[n].callSign,
                         .label = "Call Sign:",
                         .kind = ControlKind::Text,
                         .maxChars = static_cast<int>(kCallSignLength),
                         .allowed = kCallSignCharacters.data(),
                         .allowedMessage = kCallSignCharactersText,
                         .group = kStationTitles[n],
                         .flags = kFieldPadTo8});
    // A mode group goes by the id of its first button, 1182 for Station 1.
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        specs.push_back({.id = kMsrpStationIds[n].mode[0],
                         .label = kStationTitles[n],
                         .kind = ControlKind::Radio,
                         .buttons = ModeButtons()[n],
                         .group = kStationTitles[n]});
    // The same limits serve the typed value and the arrows, so the arrows cannot reach a number
    // outside the field's range.
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        specs.push_back({.id = kMsrpRelayIds[r].field,
                         .label = kRelayLabels[r],
                         .kind = ControlKind::SignedNumber,
                         .range = IntRange{kMsrpStationLowest, kMsrpStationHighest},
                         .spinId = kMsrpRelayIds[r].spin,
                         .spin = IntRange{kMsrpStationLowest, kMsrpStationHighest},
                         .group = "Relay Assignments"});
    return specs;
}

} // namespace

std::span<const FieldSpec> MsrpFieldSpecs() {
    static const std::vector<FieldSpec> specs = BuildSpecs();
    return specs;
}

std::vector<BoundField> BindMsrpFields(MsrpPageMembers& members) {
    const auto specs = MsrpFieldSpecs();
    std::vector<BoundField> bound;
    // row runs on through the four loops and must meet the specs in the order BuildSpecs added
    // them. With four stations the relays start at row 12, so relay 2 (2L) is row 14. A row added
    // in one function but not in the other would shift the bindings after it.
    std::size_t row = 0;
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        bound.push_back({&specs[row++], &members.mEnable[n], nullptr});
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        bound.push_back({&specs[row++], nullptr, &members.mCallSign[n]});
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        bound.push_back({&specs[row++], &members.mMode[n], nullptr});
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        bound.push_back({&specs[row++], &members.mRelayStation[r], nullptr});
    return bound;
}

// An index past the last station makes at() throw std::out_of_range.
std::string MsrpStationTitle(std::size_t station) {
    return kStationTitles.at(station);
}

std::string MsrpRelayLabel(std::size_t relay) {
    return kRelayLabels.at(relay);
}

std::optional<MsrpRefusal> CheckMsrpCallSigns(const MsrpPageMembers& members,
                                              const std::function<bool(int)>& edited) {
    for (std::size_t n = 0; n < kMsrpStationCount; ++n) {
        const int id = kMsrpStationIds[n].callSign;
        // Asking edited first is what lets an old call sign with other characters pass. If
        // stations 2 and 4 were both edited and both are bad, the refusal names 1193, the field of
        // station 2.
        if (edited(id) && !CallSignCharactersValid(members.mCallSign[n]))
            return MsrpRefusal{id, kCallSignCharactersText};
    }
    return std::nullopt;
}

} // namespace quentaro
