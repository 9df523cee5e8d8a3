// The "MHZ Sub Alert" page's fields: the MHZ sub-alert mode and its timing, and the NV audio
// chip. No toolkit here: the page (pages/MhzTab) builds its controls from this table.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <span>

namespace quentaro {

namespace mhz_id {
inline constexpr int kModeNone = 1135; // "MHZ Mode Enable": None, Mode 1 to Mode 3
inline constexpr int kMode1 = 1136;
inline constexpr int kMode2 = 1137;
inline constexpr int kMode3 = 1139;
inline constexpr int kRwtAllChannel = 1162; // "RWT Mode"
inline constexpr int kRwtDetailsOnly = 1164;
inline constexpr int kChipNone = 1239; // "Chip installed"
inline constexpr int kChip10Seconds = 1240;
inline constexpr int kChip40Seconds = 1241;
inline constexpr int kLeadInNone = 1246; // "Lead In"
inline constexpr int kLeadInPre = 1248;
inline constexpr int kLeadInPost = 1250;
inline constexpr int kUserPage = 1280;
inline constexpr int kAttnDuration = 1276;
inline constexpr int kRepeats = 1278;
inline constexpr int kTuneToChannel = 1033;
inline constexpr int kTuneToRepeats = 1036;
} // namespace mhz_id

// The group box around the two radio groups of the NV audio chip.
inline constexpr const char* kNvAudioGroup = "NV Audio";

// The rows in the order the page reads them back. The number fields take digits only.
std::span<const PageField<MhzPageMembers>> MhzFieldTable();

} // namespace quentaro
