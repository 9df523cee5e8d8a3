// The "Config" page's fields: its table (controls, labels, ranges, lists, groups) and its
// cross-field checks. No toolkit here: the page (pages/ConfigTab) builds its controls from
// this table, and the checks are plain functions over the members.
#pragma once

#include "model/FieldTable.h"
#include "model/PageMembers.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quentaro {

namespace config_id {
inline constexpr int kCallSign = 1087;
inline constexpr int kOriginator = 1027;
inline constexpr int kAttnDecode = 1002;
inline constexpr int kDefaultDuration = 1047;
inline constexpr int kDefaultRec = 1041;
inline constexpr int kMenuTimeout = 1038;
inline constexpr int kNwsHuntTime = 1064;
inline constexpr int kProcessorLead = 1128;
inline constexpr int kEnablePrinter = 1253;
inline constexpr int kNwsPractice = 1294;
inline constexpr int kPrintAllAlerts = 1243;
inline constexpr int kPrintZczc = 1256;
inline constexpr int kStrictTime = 1262;
inline constexpr int kUnknownFips = 1265;
inline constexpr int kStatusOnConsole = 1259;
inline constexpr int kOldScanMethod = 1523;
inline constexpr int kProExtraStatus = 1522;
inline constexpr int kProReadOnly = 1524;
inline constexpr int kAdminPassword = 1000;
inline constexpr int kUserPassword = 1075;
inline constexpr int kRemotePassword = 1286;
inline constexpr int kActiveOpen = 1271;
inline constexpr int kActiveClosed = 1274;
inline constexpr int kOverrideUse = 1095;
inline constexpr int kManual = 1068;
inline constexpr int kAuto = 1070;
inline constexpr int kTimed = 1072;
inline constexpr int kAutoStartHour = 1004;
inline constexpr int kAutoStartMinute = 1006;
inline constexpr int kAutoStopHour = 1008;
inline constexpr int kAutoStopMinute = 1011;
inline constexpr int kLedSignMode = 1055;
inline constexpr int kLedSignSound = 1057;
inline constexpr int kLedSignTime = 1059;
inline constexpr int kDaylightEnable = 1268;
inline constexpr int kUtcOffset = 1148;
} // namespace config_id

inline constexpr const char* kPasswordCharactersMessage =
    "Password characters must be 1, 2, 3, or 4";

// The rows in the order the page reads them back.
std::span<const PageField<ConfigPageMembers>> ConfigFieldTable();
// The three check boxes shown only for files of ConfigVersion 5 and above.
bool ShowsGeneration6Boxes(std::uint8_t configVersion);
// "%02u:%02u" of a duration in minutes.
std::string DurationText(std::int32_t minutes);

struct FieldRefusal {
    int controlId;
    std::string message;
};
// The character checks that follow the table's fields: the admin password, then the user
// password ("1" to "4" only), then the call sign. Only fields the user edited are checked
// (edited(control id)); a stored text left alone is kept. The first refusal, or nothing.
std::optional<FieldRefusal> CheckConfigCharacters(const ConfigPageMembers& members,
                                                  const std::function<bool(int)>& edited);

} // namespace quentaro
