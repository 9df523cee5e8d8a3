// The "Internal" page's fields: internal timing values of the unit, behind a warning, and
// the "Allow build EAN" box, which shows its value and is never editable. No toolkit here:
// the page (pages/InternalTab) builds its controls from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <span>

namespace quentaro {

namespace internal_id {
inline constexpr int kAllowBuildEan = 1001;
inline constexpr int kNvStoredLength = 1082;
inline constexpr int kDayOnlyDelay = 1287;
inline constexpr int kPttDelay = 1289;
inline constexpr int kReadyMaxDelay = 1129;
inline constexpr int kSoftdogTimeout = 1293;
} // namespace internal_id

inline constexpr const char* kInternalWarning =
    "Warning.  Changing any of these values may result in improper operation of the OVRIN.  "
    "Do not change these settings without assistance from OVRIN technical support.";

// The rows in the order the page reads them back. The number fields take digits only.
std::span<const PageField<InternalPageMembers>> InternalFieldTable();

} // namespace quentaro
