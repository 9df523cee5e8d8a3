/*
 * Describes the fixed-time controls as constant data, one row per field, each tied to the
 * RwtPageMembers member it fills. Code that shows or reads the page walks the rows through
 * RwtFieldTable, so the order of the rows matters.
 */
#include "model/RwtFields.h"

#include <array>

namespace quentaro {

namespace {

using M = RwtPageMembers;

constexpr std::array kModeButtons = {
    RadioButtonSpec{rwt_id::kOff, "Off"},
    RadioButtonSpec{rwt_id::kFixed, "Fixed"},
    RadioButtonSpec{rwt_id::kRandom, "Random"},
};

constexpr std::array kDays = {
    ListEntry{0, "Sunday"},   ListEntry{1, "Monday"}, ListEntry{2, "Tuesday"},
    ListEntry{3, "Wednesday"}, ListEntry{4, "Thursday"}, ListEntry{5, "Friday"},
    ListEntry{6, "Saturday"},
};

// The typed range and the spin range are separate entries; change both together, or the buttons
// could reach a value that the field refuses. The mode row carries the id of its first button,
// kOff.
const std::array<PageField<M>, 4> kTable = {{
    {.spec = {.id = rwt_id::kHour,
              .label = "Hour:",
              .kind = ControlKind::SignedNumber,
              .range = IntRange{0, 23},
              .spinId = rwt_id::kHourSpin,
              .spin = IntRange{0, 23},
              .group = "Fixed Time"},
     .number = &M::mHour},
    {.spec = {.id = rwt_id::kMinute,
              .label = "Minute:",
              .kind = ControlKind::SignedNumber,
              .range = IntRange{0, 59},
              .spinId = rwt_id::kMinuteSpin,
              .spin = IntRange{0, 59},
              .group = "Fixed Time"},
     .number = &M::mMinute},
    {.spec = {.id = rwt_id::kOff,
              .label = "Timed RWT",
              .kind = ControlKind::Radio,
              .buttons = kModeButtons,
              .group = "Timed RWT"},
     .number = &M::mMode},
    {.spec = {.id = rwt_id::kDay,
              .label = "Day:",
              .kind = ControlKind::List,
              .entries = kDays,
              .group = "Fixed Time"},
     .number = &M::mDay},
}};

} // namespace

std::span<const PageField<RwtPageMembers>> RwtFieldTable() {
    // The table has static storage, so the returned span stays valid after the call.
    return kTable;
}

} // namespace quentaro
