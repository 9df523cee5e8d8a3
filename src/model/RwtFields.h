// The "RWT" page's fixed-time fields: its table (the hour and minute of a Fixed weekly test,
// the Off / Fixed / Random group and the day list) in the order the page reads them back.
// The random weekly times themselves are the record that RandomTimesEditor edits
// (model/RwtPageModel.h). No toolkit here: pages/RWTTab builds its controls from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <span>
#include <vector>

namespace quentaro {

namespace rwt_id {
inline constexpr int kOff = 1191;
inline constexpr int kFixed = 1194;
inline constexpr int kRandom = 1197;
inline constexpr int kRandomize = 1345;
inline constexpr int kEditTime = 1341;
inline constexpr int kImport = 1520;
inline constexpr int kExport = 1521;
// Controls the unit's own forms leave without a number, numbered here from the free block
// of the page ids.
inline constexpr int kHour = 1425;
inline constexpr int kHourSpin = 1426;
inline constexpr int kMinute = 1427;
inline constexpr int kMinuteSpin = 1428;
inline constexpr int kDay = 1429;
inline constexpr int kTimes = 1430;
} // namespace rwt_id

// The rows in exchange order: hour (0 to 23), minute (0 to 59), the mode group (0 Off,
// 1 Fixed, 2 Random), the day list ("Sunday" 0 to "Saturday" 6, in week order).
std::span<const PageField<RwtPageMembers>> RwtFieldTable();

} // namespace quentaro
