// What writing and reading a settings document share: keys and table names, the pages'
// rows and the names of their values, the list records' tags.
#include "textform/TextFormParts.h"

#include "model/CgenFields.h"
#include "model/ConfigFields.h"
#include "model/DeviceFields.h"
#include "model/InternalFields.h"
#include "model/MhzFields.h"
#include "model/MonitorFields.h"
#include "model/MsrpFields.h"
#include "model/RwtFields.h"
#include "model/Text.h"

#include <algorithm>

namespace quentaro::textform {

// Maps settings fields to document keys, tables and page rows, and control values to their
// displayed names and back. The field-to-row map is found by experiment: an all-zero image and a
// copy with one field changed are loaded into two BoundPages, and the row whose state differs is
// taken as that field's. The map is built on first use and kept for the rest of the run; RowOf and
// FieldOfControl both read it. The name functions need only a FieldSpec, and RecordBytes copies
// one list record out of the image.
std::string Fill(const char* format, const std::string& a) { return Format(format, a.c_str()); }

// ---- Keys ----
namespace {

// Folds ASCII letters only, so the result does not depend on the locale. '#' vanishes while dots
// and hyphens become underscores: "Unit #2.Max-Rate" gives "unit_2_max_rate". Keys differing only
// in these characters fold to the same text.
std::string LowerKey(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '.' || c == '-')
            out.push_back('_');
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (c == '#')
            continue;
        else
            out.push_back(c);
    }
    return out;
}

} // namespace

std::string TomlKeyOf(const ConfigField& field) {
    std::string_view key = field.key;
    // Order matters: "config.level." must come before "config.", or "config.level.x" would become
    // "level_x" instead of "x". At most one prefix is removed, and it is matched before
    // lower-casing.
    for (const std::string_view prefix :
         {"config.level.", "config.", "internal.", "mhz sub-alert.", "timed rwt.", "date.",
          "devices.", "relay.", "msrp."})
        if (key.substr(0, prefix.size()) == prefix) {
            key.remove_prefix(prefix.size());
            break;
        }
    return LowerKey(key);
}

const char* TableOf(ConfigPage page) {
    switch (page) {
    case ConfigPage::None: return kOtherTable;
    case ConfigPage::Config: return "config";
    case ConfigPage::Device: return "device";
    case ConfigPage::Levels: return "levels";
    case ConfigPage::Monitor: return "monitor";
    case ConfigPage::Mhz: return "mhz_sub_alert";
    case ConfigPage::Cgen: return "cgen";
    case ConfigPage::Internal: return "internal";
    case ConfigPage::Relay: return "relay";
    case ConfigPage::Msrp: return "msrp";
    case ConfigPage::Rwt: return "rwt";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new page is not handled.
    return kOtherTable;
}

// ---- The pages' rows, bound to one set of members ----
const std::array<FieldSpec, kLevelCount>& LevelSpecs() {
    // Static because BoundPages keeps pointers to these elements. Ids start at 1, so level index 0
    // has id 1.
    static const std::array<FieldSpec, kLevelCount> specs = [] {
        std::array<FieldSpec, kLevelCount> rows{};
        for (std::size_t i = 0; i < kLevelCount; ++i)
            rows[i] = FieldSpec{.id = static_cast<int>(i + 1), .label = kLevels[i].pageLabel,
                                .kind = ControlKind::SignedNumber};
        return rows;
    }();
    return specs;
}

// The rows point into this object's own members and fixedSpeed, which is why copying is deleted.
// Relay and None get no rows, so rows.at() throws for them.
BoundPages::BoundPages() {
    rows[ConfigPage::Config] = BindFields(ConfigFieldTable(), members.mConfig);
    rows[ConfigPage::Device] = BindDeviceFields(members.mDevice, fixedSpeed);
    for (std::size_t i = 0; i < kLevelCount; ++i)
        rows[ConfigPage::Levels].push_back({&LevelSpecs()[i], &members.mLevels.mLevel[i], nullptr});
    rows[ConfigPage::Monitor] = BindMonitorFields(members.mMonitor);
    rows[ConfigPage::Mhz] = BindFields(MhzFieldTable(), members.mMhz);
    rows[ConfigPage::Cgen] = BindFields(CgenFieldTable(), members.mCgen);
    rows[ConfigPage::Internal] = BindFields(InternalFieldTable(), members.mInternal);
    rows[ConfigPage::Msrp] = BindMsrpFields(members.mMsrp);
    rows[ConfigPage::Rwt] = BindFields(RwtFieldTable(), members.mRwt);
}

namespace {

const std::map<std::string, FieldRow>& FieldRows() {
    static const std::map<std::string, FieldRow> rows = [] {
        std::map<std::string, FieldRow> found;
        const SettingsImage zero{};
        BoundPages before;
        ImageToPages(zero, kConfigVersionNew, before.members);
        for (const ConfigField& field : ConfigFields()) {
            // BoundPages has no rows for these two pages, and the at() calls below would throw.
            if (field.page == ConfigPage::None || field.page == ConfigPage::Relay)
                continue;
            // Each probe starts again from the zero image, so a moved row can be due to this field
            // alone.
            SettingsImage probe = zero;
            if (field.kind == FieldKind::Text || field.kind == FieldKind::Digits)
                WriteConfigText(probe, field, "1");
            else if (field.IsNumeric())
                WriteConfigField(probe, field, 1);
            else
                continue;
            BoundPages after;
            ImageToPages(probe, kConfigVersionNew, after.members);
            const auto& a = before.rows.at(field.page);
            const auto& b = after.rows.at(field.page);
            for (std::size_t i = 0; i < a.size(); ++i) {
                // A row bound to neither a number nor a text has no value to compare.
                if (a[i].number == nullptr && a[i].text == nullptr)
                    continue;
                // A one-entry list bound to fixedSpeed stands for no setting, so it must not be
                // matched to a field. The address is compared with the one in `before` because row
                // `a` belongs to that object.
                if (a[i].spec->kind == ControlKind::List && a[i].spec->entries.size() == 1 &&
                    a[i].number == &before.fixedSpeed)
                    continue;
                // The first row that moves wins: if rows 3 and 5 both change, the field maps to 3.
                // A field that moves no row gets no entry, and RowOf then returns null.
                if (LoadFieldState(a[i]) != LoadFieldState(b[i])) {
                    // Keeps the index and spec rather than the BoundField, whose number and text
                    // pointers lead into `before` and end with it.
                    found[field.key] = {field.page, i, a[i].spec};
                    break;
                }
            }
        }
        return found;
    }();
    return rows;
}

} // namespace

const FieldRow* RowOf(const ConfigField& field) {
    const auto& rows = FieldRows();
    const auto it = rows.find(field.key);
    return it == rows.end() ? nullptr : &it->second;
}

// Scans in ConfigFields order and returns the first field whose mapped row has this id; null if
// there is none.
const ConfigField* FieldOfControl(int controlId) {
    for (const ConfigField& field : ConfigFields())
        if (const FieldRow* row = RowOf(field); row != nullptr && row->spec->id == controlId)
            return &field;
    return nullptr;
}

// ---- Names of values ----
std::optional<std::string> NameOfValue(const FieldSpec& spec, std::int32_t value) {
    switch (spec.kind) {
    // A radio group's value is its button's index, whereas a list entry carries its value in
    // `data`.
    case ControlKind::Radio:
        if (value >= 0 && static_cast<std::size_t>(value) < spec.buttons.size())
            return AccessibleNameOf(spec.buttons[static_cast<std::size_t>(value)].label);
        return std::nullopt;
    case ControlKind::List:
        for (const ListEntry& entry : spec.entries)
            if (entry.data == value) {
                // A name two entries share would not come back as this value.
                if (EntryDataForText(spec, entry.text) != value)
                    return std::nullopt;
                return std::string(entry.text);
            }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The match is exact, including case. For a radio group the first button with the name gives the
// value.
std::optional<std::int32_t> ValueOfName(const FieldSpec& spec, std::string_view name) {
    if (spec.kind == ControlKind::Radio) {
        for (std::size_t i = 0; i < spec.buttons.size(); ++i)
            if (AccessibleNameOf(spec.buttons[i].label) == name)
                return static_cast<std::int32_t>(i);
        return std::nullopt;
    }
    if (spec.kind == ControlKind::List)
        return EntryDataForText(spec, name);
    return std::nullopt;
}

bool ValueOffered(const FieldSpec& spec, std::int32_t value) {
    switch (spec.kind) {
    case ControlKind::Check: return value == 0 || value == 1;
    case ControlKind::Radio:
        return value >= 0 && static_cast<std::size_t>(value) < spec.buttons.size();
    case ControlKind::List:
    case ControlKind::ListNumber:
        return std::any_of(spec.entries.begin(), spec.entries.end(),
                           [value](const ListEntry& e) { return e.data == value; });
    // The remaining kinds have no fixed set of values; their ranges are not judged here.
    default: return true;
    }
}

bool IsListTag(std::uint8_t tag) {
    return std::find(kListTags.begin(), kListTags.end(), tag) != kListTags.end();
}

// The record's second byte is its length, counted from the tag byte itself: a length of 5 at
// offset 10 copies store bytes 10 to 14. `at` is relative to the store and must be the start of a
// record lying wholly inside the image. The result is a copy, unaffected by later edits to the
// image.
std::vector<std::uint8_t> RecordBytes(SettingsImage& image, std::uint16_t at) {
    const std::size_t p = kStoreOffset + at;
    const std::size_t length = image[p + 1];
    return {image.begin() + static_cast<std::ptrdiff_t>(p),
            image.begin() + static_cast<std::ptrdiff_t>(p + length)};
}

} // namespace quentaro::textform
