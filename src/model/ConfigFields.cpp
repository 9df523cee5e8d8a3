/*
 * Builds the table that binds each control of the settings page to a member of ConfigPageMembers,
 * with its label, limits, group and position. BuildTable makes the rows through small helpers,
 * ConfigFieldTable builds the table once and hands out a view of it, and SpecOf finds a row by its
 * control id. CheckConfigCharacters takes the allowed characters from those same rows, so a
 * field's rule and its layout stay in one place. The rows hold pointers to members rather than
 * values, which lets one shared table serve different ConfigPageMembers objects.
 */
#include "model/ConfigFields.h"

#include <array>
#include <cstdio>
#include <vector>

namespace quentaro {

namespace {

using M = ConfigPageMembers;
using Row = PageField<M>;

// The admin and user password rows use this set, so an edited password with a 0 or a 7 in it falls
// outside. A stored password with other digits is not checked while the user leaves it alone.
constexpr const char* kPasswordCharacters = "1234";

constexpr std::array kOriginators = {
    ListEntry{0, "Broadcast or Cable"},
    ListEntry{1, "Civil Authorities"},
    ListEntry{2, "National Weather Service"},
};
constexpr std::array kRecordSources = {
    ListEntry{0, "MIC"},       ListEntry{1, "Encoder In"}, ListEntry{2, "Monitor 1"},
    ListEntry{3, "Monitor 2"}, ListEntry{4, "Monitor 3"},  ListEntry{5, "Monitor 4"},
    ListEntry{6, "Monitor 5"}, ListEntry{7, "Monitor 6"},
};
constexpr std::array kOverrideUses = {
    ListEntry{0, "None"}, ListEntry{1, "Weekly Test"},    ListEntry{2, "Hold"},
    ListEntry{3, "LP1"},  ListEntry{4, "Hold Off Night"},
};
// The codes are letters and skip 'd', so a position in the list cannot stand for the code: "rolls
// up" is at index 3 but has the code 'e'.
constexpr std::array kLedSignModes = {
    ListEntry{'a', "left to right"}, ListEntry{'b', "stationary"},
    ListEntry{'c', "stationary flash"}, ListEntry{'e', "rolls up"},
    ListEntry{'f', "rolls down"},
};
constexpr std::array kModeButtons = {
    RadioButtonSpec{config_id::kManual, "Manual"},
    RadioButtonSpec{config_id::kAuto, "Auto"},
    RadioButtonSpec{config_id::kTimed, "Timed"},
};
constexpr std::array kPolarityButtons = {
    RadioButtonSpec{config_id::kActiveOpen, "Active Open"},
    RadioButtonSpec{config_id::kActiveClosed, "Active Closed"},
};

// Default Duration: 15, 30, 45, then every 30 minutes from 60 to 5940; 200 entries.
std::span<const ListEntry> Durations() {
    // These strings own the characters that the entries below point to. They must be complete
    // before the first c_str() is taken, because growing the vector could move them, and static so
    // that the pointers stay valid.
    static const auto texts = [] {
        std::vector<std::string> t;
        for (int m : {15, 30, 45})
            t.push_back(DurationText(m));
        for (int m = 60; m <= 5940; m += 30)
            t.push_back(DurationText(m));
        return t;
    }();
    static const auto entries = [] {
        std::vector<ListEntry> e;
        // The loop variable has to be a reference: c_str() of a copy would dangle after each pass.
        for (const std::string& text : texts) {
            // Reads the minutes back out of the text: "01:30" gives 1 and 30, so 90. This relies
            // on exactly two hour digits, which holds up to the last entry, "99:00"; a text such
            // as "100:00" would be misread.
            const int hours = (text[0] - '0') * 10 + (text[1] - '0');
            const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
            e.push_back({hours * 60 + minutes, text.c_str()});
        }
        return e;
    }();
    return entries;
}

// The range is passed on twice, before and after spinId, so both places get the same limits.
Row Number(int id, const char* label, ControlKind kind, std::int32_t M::*member, IntRange range,
           int spinId, int column, int place, const char* group = nullptr) {
    return NumberRow(id, label, kind, member, range, spinId, range, column, place, group);
}

Row Password(int id, const char* label, std::string M::*member, int place) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::Text,
                     .maxChars = 8,
                     .allowed = kPasswordCharacters,
                     .allowedMessage = kPasswordCharactersMessage,
                     .group = "Passwords",
                     .column = 1,
                     .place = place,
                     .flags = kFieldSecret},
            .text = member};
}

// Adds kFieldLateExchange to whatever flags the caller gives, so a list row needs no mention of it
// and a caller passing 0 still gets it.
Row List(int id, const char* label, std::span<const ListEntry> entries, std::int32_t M::*member,
         unsigned flags, int column, int place, const char* group = nullptr) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::List,
                     .entries = entries,
                     .group = group,
                     .column = column,
                     .place = place,
                     .flags = flags | kFieldLateExchange},
            .number = member};
}

// Row order and screen position are separate: the admin password is the first row yet has place
// 20, while the call sign has place 0. A new row needs a place that is still free within its
// column's range.
std::vector<Row> BuildTable() {
    using namespace config_id;
    constexpr auto S = ControlKind::SignedNumber;
    constexpr auto U = ControlKind::UnsignedNumber;
    std::vector<Row> t;
    // Left column: places 0-19; middle: 20-29; right: 30-49.
    t.push_back(Password(kAdminPassword, "Admin:", &M::mAdminPassword, 20));
    t.push_back(Number(kAttnDecode, "Attn Decode", U, &M::mAttnDecode, {1, 255}, 1003, 0, 2));
    t.push_back(Number(kAutoStartHour, "Timed AutoStart Hour", S, &M::mAutoStartHour, {0, 23},
                       1005, 2, 31, "Auto Mode"));
    t.push_back(Number(kAutoStartMinute, "Timed AutoStart Minute", S, &M::mAutoStartMinute,
                       {0, 59}, 1007, 2, 32, "Auto Mode"));
    t.push_back(Number(kAutoStopHour, "Timed AutoStop Hour", S, &M::mAutoStopHour, {0, 23}, 1009,
                       2, 33, "Auto Mode"));
    t.push_back(Number(kAutoStopMinute, "Timed AutoStop Minute", S, &M::mAutoStopMinute, {0, 59},
                       1020, 2, 34, "Auto Mode"));
    // The limit of 8 matches kCallSignMax in ConfigBlock.h: eight characters and the terminating
    // zero fill the 9-byte field.
    t.push_back({.spec = {.id = kCallSign,
                          .label = "Call Sign",
                          .kind = ControlKind::Text,
                          .maxChars = 8,
                          .allowed = kCallSignCharacters.data(),
                          .allowedMessage = kCallSignCharactersText,
                          .column = 0,
                          .place = 0,
                          .flags = kFieldPadTo8},
                 .text = &M::mCallSign});
    t.push_back(CheckRow(kLedSignSound, "LED Sign Sound", &M::mLedSignSound, 2, 41, "LED Sign"));
    t.push_back(CheckRow(kLedSignTime, "LED Sign Time", &M::mLedSignTime, 2, 42, "LED Sign"));
    t.push_back(Number(kMenuTimeout, "Menu Timeout", U, &M::mMenuTimeout, {10, 255}, 1062, 0, 5));
    t.push_back(Number(kNwsHuntTime, "NWS Hunt Time", U, &M::mNwsHuntTime, {3, 100}, 1066, 0, 6));
    t.push_back(RadioRow("Auto Mode", kModeButtons, &M::mMode, 2, 30, "Auto Mode"));
    t.push_back(Password(kUserPassword, "User:", &M::mUserPassword, 21));
    t.push_back(
        Number(kProcessorLead, "Procesor Lead In:", U, &M::mProcessorLead, {0, 15}, 1285, 0, 7));
    // Written out instead of using Password() because this row is disabled and carries no
    // character set. CheckConfigCharacters does not look at it either.
    t.push_back({.spec = {.id = kRemotePassword,
                          .label = "Pro  (remote):",
                          .kind = ControlKind::Text,
                          .maxChars = 8,
                          .group = "Passwords",
                          .column = 1,
                          .place = 22,
                          .flags = kFieldDisabled},
                 .text = &M::mRemotePassword});
    t.push_back(RadioRow("Override Polarity", kPolarityButtons, &M::mOverridePolarity, 1, 23,
                         "Override Input"));
    t.push_back(CheckRow(kEnablePrinter, "Enable Printer", &M::mEnablePrinter, 0, 8));
    t.push_back(CheckRow(kNwsPractice, "NWS Practice", &M::mNwsPractice, 0, 9));
    t.push_back(CheckRow(kPrintZczc, "Print ZCZC", &M::mPrintZczc, 0, 11));
    t.push_back(CheckRow(kPrintAllAlerts, "Print All Alerts", &M::mPrintAllAlerts, 0, 10));
    // Hidden, but it keeps its row and its place 14, so code that walks the table still meets this
    // member.
    t.push_back(CheckRow(kStatusOnConsole, "Status On Console", &M::mStatusOnConsole, 0, 14,
                         nullptr, kFieldHidden));
    t.push_back(CheckRow(kStrictTime, "Strict Time", &M::mStrictTime, 0, 12));
    t.push_back(CheckRow(kUnknownFips, "Unknown FIPS", &M::mUnknownFips, 0, 13));
    t.push_back(CheckRow(kDaylightEnable, "Daylight Saving Time Enable", &M::mDaylightEnable, 2, 43,
                         "Time"));
    // Needs the signed kind because the range goes below zero; the image holds this field as a
    // two's complement word.
    t.push_back(
        Number(kUtcOffset, "UTC Offset:", S, &M::mUtcOffset, {-12, 12}, 1157, 2, 44, "Time"));
    t.push_back(CheckRow(kOldScanMethod, "Old Scan Method", &M::mOldScanMethod, 0, 15));
    t.push_back(CheckRow(kProExtraStatus, "Pro Extra Status", &M::mProExtraStatus, 0, 16));
    t.push_back(CheckRow(kProReadOnly, "Pro Read Only", &M::mProReadOnly, 0, 17));
    // Read back after the character checks.
    t.push_back(
        List(kOriginator, "Originator:", kOriginators, &M::mOriginator, kFieldSorted, 0, 1));
    t.push_back(List(kLedSignMode, "Led Sign Mode:", kLedSignModes, &M::mLedSignMode, kFieldSorted,
                     2, 40, "LED Sign"));
    t.push_back(
        List(kDefaultRec, "Default Rec:", kRecordSources, &M::mDefaultRec, kFieldSorted, 0, 4));
    // Passes no kFieldSorted: Durations() already lists its entries in rising order.
    t.push_back(
        List(kDefaultDuration, "Default Duration:", Durations(), &M::mDefaultDuration, 0, 0, 3));
    t.push_back(List(kOverrideUse, "Use:", kOverrideUses, &M::mOverrideUse,
                     kFieldSorted | kFieldEditable, 1, 24, "Override Input"));
    return t;
}

// A linear search by control id. The returned reference points into the static table, so it stays
// valid after the call. The ids that CheckConfigCharacters uses must keep their rows, since an
// unknown id yields the first row's spec.
const FieldSpec& SpecOf(int id) {
    for (const Row& row : ConfigFieldTable())
        if (row.spec.id == id)
            return row.spec;
    return ConfigFieldTable().front().spec; // not reached for the ids used below
}

} // namespace

// Hours and minutes, each padded to at least two digits: 15 gives "00:15" and 5940 gives "99:00".
// From 6000 on the hours take three digits. A negative value wraps to a large unsigned one, whose
// text still fits the buffer.
std::string DurationText(std::int32_t minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(minutes) / 60,
                  static_cast<unsigned>(minutes) % 60);
    return text;
}

std::span<const PageField<ConfigPageMembers>> ConfigFieldTable() {
    // Built on the first call and never changed afterwards, so spans and references into it remain
    // valid. BuildTable must not call ConfigFieldTable or SpecOf, as that would re-enter this
    // initialization.
    static const std::vector<Row> table = BuildTable();
    return table;
}

// The boundary is a version byte of 5: 4 gives false, 5 and everything above give true.
bool ShowsGeneration6Boxes(std::uint8_t configVersion) {
    return configVersion >= 5;
}

// Returns the first refusal, with the control id and its message, or nullopt when every edited
// text passes or none was edited. The edited callback must hold a function, since calling an empty
// std::function throws.
std::optional<FieldRefusal> CheckConfigCharacters(const ConfigPageMembers& members,
                                                  const std::function<bool(int)>& edited) {
    using namespace config_id;
    // The order decides which field is reported when several are wrong: admin password, user
    // password, then call sign. The pointers refer to the caller's members, so no text is copied.
    const std::pair<int, const std::string*> checks[] = {
        {kAdminPassword, &members.mAdminPassword},
        {kUserPassword, &members.mUserPassword},
        {kCallSign, &members.mCallSign},
    };
    for (const auto& [id, text] : checks) {
        if (!edited(id))
            continue; // a stored text the user left alone is kept as it is
        const FieldOutcome outcome = CheckAllowedCharacters(SpecOf(id), *text);
        if (!outcome.ok)
            return FieldRefusal{id, outcome.message};
    }
    return std::nullopt;
}

} // namespace quentaro
