// What writing and reading a settings document share: the module's texts, the names of
// its tables and keys, the pages' rows (to name values and to run the pages' own checks),
// and where the list records stand in the store. Only the textform files include this;
// the rest of the program uses SettingsText.h.
#pragma once

#include "model/ConfigBlock.h"
#include "model/FieldTable.h"
#include "model/PageMembers.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro::textform {

// ---- Texts of this module ----
inline constexpr const char* kFileTable = "file";
inline constexpr const char* kRawTable = "raw";
inline constexpr const char* kOtherTable = "other";
inline constexpr const char* kNotATableText = "%s must be a table";
inline constexpr const char* kUnknownKeyText = "unknown key %s";
inline constexpr const char* kUnknownTableText = "unknown table %s";
inline constexpr const char* kMissingKeyText = "%s is missing";
inline constexpr const char* kWrongTypeText = "%s must be %s";
inline constexpr const char* kUnknownNameText = "%s is not one of the names the page offers";
inline constexpr const char* kNotOfferedText = "%s is not one of the values the page offers";
inline constexpr const char* kFormatText = "format %d is not known (this program reads format 1)";
inline constexpr const char* kVersionText = "config_version must be 3 (5.12x) or 5 (6.1)";
inline constexpr const char* kMaskedPasswordText =
    "%s is masked; export with --passwords, or import with --into BASE to keep BASE's";
inline constexpr const char* kRawText = "raw bytes must be pairs of hexadecimal digits";
inline constexpr const char* kRawOffsetText = "raw offset %s lies outside the image";
inline constexpr const char* kRawSlotText = "the raw table does not hold a sound record store";
inline constexpr const char* kUnknownOriginatorText = "unknown originator %s";
inline constexpr const char* kUnknownEventText = "unknown event %s";
inline constexpr const char* kUnknownLocationText = "unknown location %s";
inline constexpr const char* kDuplicateNameText = "%s is used by another entry";
inline constexpr const char* kLocationCodeText = "location code must be 1000 to 99999";


std::string Fill(const char* format, const std::string& a);

// ---- Keys ----
// The key of a field in its page's table: the report key without the family it shares
// with its page, lower case, blanks as underscores.
std::string TomlKeyOf(const ConfigField& field);
const char* TableOf(ConfigPage page);

inline constexpr std::array kPages = {ConfigPage::Config, ConfigPage::Device,   ConfigPage::Levels,
                               ConfigPage::Monitor, ConfigPage::Mhz,     ConfigPage::Cgen,
                               ConfigPage::Internal, ConfigPage::Relay,  ConfigPage::Msrp,
                               ConfigPage::Rwt,    ConfigPage::None};

// ---- The pages' rows, bound to one set of members ----
// The Levels page's fields: signed numbers checked against 0 and each level's highest.
const std::array<FieldSpec, kLevelCount>& LevelSpecs();

struct BoundPages {
    PageMembers members;
    std::int32_t fixedSpeed = 0;
    std::map<ConfigPage, std::vector<BoundField>> rows;

    BoundPages();
    BoundPages(const BoundPages&) = delete;
    BoundPages& operator=(const BoundPages&) = delete;
};

// Which row of its page shows each field: found by changing the field alone in an image
// and seeing which row's state moves.
struct FieldRow {
    ConfigPage page = ConfigPage::None;
    std::size_t row = 0;
    const FieldSpec* spec = nullptr;
};
const FieldRow* RowOf(const ConfigField& field);
// The field (key) whose row carries a control id.
const ConfigField* FieldOfControl(int controlId);

// ---- Names of values ----
// The name a radio group or list shows for a value; nothing when it has none, or a name
// that would not come back as this value.
std::optional<std::string> NameOfValue(const FieldSpec& spec, std::int32_t value);
std::optional<std::int32_t> ValueOfName(const FieldSpec& spec, std::string_view name);
// The value is one the control can show.
bool ValueOffered(const FieldSpec& spec, std::int32_t value);

// ---- Bytes of the image ----
// One flag a byte: the byte is named by a setting (export) or set by the document (import).
using Named = std::array<bool, kImageSize>;

// ---- List records of the store ----
inline constexpr std::array<std::uint8_t, 6> kListTags = {kTagFilter, kTagHeader, kTagEvent,
                                                   kTagFips,   kTagLocal,  kTagRandomTimes};
bool IsListTag(std::uint8_t tag);
// A record's bytes as they stand in the image, checksum byte last.
std::vector<std::uint8_t> RecordBytes(SettingsImage& image, std::uint16_t at);

} // namespace quentaro::textform
