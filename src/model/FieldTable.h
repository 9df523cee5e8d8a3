// Fields as data: each fixed-settings page describes its controls once, in a table of
// FieldSpec rows bound to its members. The exchange between members and controls runs over
// that table here, on plain control states, so it is the same for every page and testable
// without widgets; the widget side only builds controls from the rows and copies their
// state in and out.
//
// What the user did not change stays as it was: a control whose state is still the one it
// was loaded with leaves its member alone (no check, no normalisation beyond call-sign
// padding), and a stored value that a list, check box or radio group cannot show is kept
// and shown as "(stored value N)" until the user changes that control.
#pragma once

#include "model/FieldChecks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro {

// The toolkit's standard texts and the number parsing: model/FieldChecks.h.

// "%1"-style placeholders filled in order ("%1" first argument, "%2" second).
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string> args);
// The accessible name of a control: its label without "&" (a literal "&&" stays one "&")
// and without the trailing colon and blanks.
std::string AccessibleNameOf(std::string_view label);
// The text of a list entry standing for a stored value no entry carries.
std::string StoredValueText(std::int32_t value);

enum class ControlKind {
    SignedNumber,   // edit field read as a signed integer ("Please enter an integer.")
    UnsignedNumber, // edit field read as an unsigned integer ("Please enter a positive integer.")
    Text,           // edit field, a string member
    Check,          // check box, 0 off / 1 on
    Radio,          // radio group, the index of the checked button
    List,           // drop-down list or combo: the selected entry's item data
    ListNumber,     // drop-down list: the decimal value of the selected entry's text
};

struct IntRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// One list entry: the value stored for it and the text shown.
struct ListEntry {
    std::int32_t data;
    const char* text;
};

// One button of a radio group, in index order.
struct RadioButtonSpec {
    int id;
    const char* label;
};

enum FieldFlag : unsigned {
    kFieldHidden = 1u << 0,    // never visible; the value passes through
    kFieldDisabled = 1u << 1,  // shown, never editable
    kFieldPadTo8 = 1u << 2,    // text: padded with spaces to 8 characters when read back
    kFieldSecret = 1u << 3,    // text: shown as dots, with a way to reveal it
    kFieldSorted = 1u << 4,    // list: entries shown sorted by text
    kFieldEditable = 1u << 5,  // list: a drop-down combo with an edit field
    kFieldLateExchange = 1u << 6, // read back after the page's cross-field checks
};

struct FieldSpec {
    int id = 0;                  // control id (help, tests, accessibility)
    const char* label = nullptr; // the label as shown, "&" marking the mnemonic
    ControlKind kind = ControlKind::Text;
    std::optional<IntRange> range; // number: enforced when read back
    const char* rangeMessage = nullptr; // its refusal ("%1", "%2": the range's ends); nullptr
                                        // for the toolkit's "Please enter an integer between"
    int spinId = 0;                // number: spin buttons with their own range
    std::optional<IntRange> spin;
    int maxChars = 0;                    // text: most characters (0: no limit)
    const char* allowed = nullptr;       // text: allowed characters (CheckAllowedCharacters)
    const char* allowedMessage = nullptr; // the page's own message for other characters
    std::span<const ListEntry> entries;   // list entries, in the order they are added
    std::span<const RadioButtonSpec> buttons; // radio buttons
    const char* group = nullptr; // group box the control sits in (layout only)
    int column = 0;              // layout column (layout only)
    int place = 0; // position within its column, smallest first (layout and tab order only;
                   // equal places keep table order). The exchange runs in table order.
    unsigned flags = 0;

    bool Has(FieldFlag flag) const { return (flags & flag) != 0; }
    bool IsNumber() const {
        return kind == ControlKind::SignedNumber || kind == ControlKind::UnsignedNumber;
    }
};

// A row of a page's table: the field and the member it edits (a number or a text).
template <class Members> struct PageField {
    FieldSpec spec;
    std::int32_t Members::*number = nullptr;
    std::string Members::*text = nullptr;
};

// The rows the page tables have in common. A number field has a spin range only when it
// has spin buttons (spinId). A radio group takes its first button's id.
template <class Members>
PageField<Members> NumberRow(int id, const char* label, ControlKind kind,
                             std::int32_t Members::*member, IntRange range, int spinId,
                             IntRange spin, int column, int place, const char* group = nullptr) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = kind,
                     .range = range,
                     .spinId = spinId,
                     .spin = spinId != 0 ? std::optional<IntRange>(spin) : std::nullopt,
                     .group = group,
                     .column = column,
                     .place = place},
            .number = member};
}

template <class Members>
PageField<Members> CheckRow(int id, const char* label, std::int32_t Members::*member, int column,
                            int place, const char* group = nullptr, unsigned flags = 0) {
    return {.spec = {.id = id,
                     .label = label,
                     .kind = ControlKind::Check,
                     .group = group,
                     .column = column,
                     .place = place,
                     .flags = flags},
            .number = member};
}

template <class Members>
PageField<Members> RadioRow(const char* label, std::span<const RadioButtonSpec> buttons,
                            std::int32_t Members::*member, int column, int place,
                            const char* group = nullptr) {
    return {.spec = {.id = buttons.front().id,
                     .label = label,
                     .kind = ControlKind::Radio,
                     .buttons = buttons,
                     .group = group,
                     .column = column,
                     .place = place},
            .number = member};
}

// A row bound to one page's members.
struct BoundField {
    const FieldSpec* spec = nullptr;
    std::int32_t* number = nullptr;
    std::string* text = nullptr;
};

template <class Members>
std::vector<BoundField> BindFields(std::span<const PageField<Members>> table, Members& members) {
    std::vector<BoundField> bound;
    bound.reserve(table.size());
    for (const auto& row : table)
        bound.push_back({&row.spec, row.number ? &(members.*row.number) : nullptr,
                         row.text ? &(members.*row.text) : nullptr});
    return bound;
}

// What a control shows, as plain data.
struct ControlState {
    std::string text;        // edit fields: the text; lists: the text of the selection
    int index = -1;          // check: 0, 1, or 2 for "stored value kept"; radio: button or -1
    std::optional<std::int32_t> data; // lists: the selected entry's item data
    // Lists, check boxes and radio groups: the stored value the control cannot show as one
    // of its own entries; the control offers it as "(stored value N)".
    std::optional<std::int32_t> storedOnly;
    // Text fields: the first character typed that the unit cannot store (UTF-8; empty for
    // none); `text` then holds no usable bytes and the field is refused.
    std::string unstorable;

    bool operator==(const ControlState&) const = default;
};

// The entries a list shows, in display order: sorted by text when the field says so (a
// stable sort, so equal texts keep their order).
std::vector<ListEntry> DisplayEntries(const FieldSpec& spec);

// Members to control.
ControlState LoadFieldState(const BoundField& field);

struct FieldOutcome {
    bool ok = true;
    std::string message; // the check's message when !ok
};

// Control to member, with the field's checks. `loaded` is the state the member last
// matched (loaded into the control, or read back from it): when `shown` still equals it,
// the member is left as it is (a text field with kFieldPadTo8 is still padded). A refused
// number leaves the member as it was.
FieldOutcome SaveFieldState(const BoundField& field, const ControlState& shown,
                            const ControlState& loaded);

// The character check of a text field (its `allowed` set and the page's own message). The
// pages run it among their cross-field checks, in their own order; an empty text passes.
FieldOutcome CheckAllowedCharacters(const FieldSpec& spec, std::string_view text);

// The item data of the entry whose text is `text` (an editable list's typed text).
std::optional<std::int32_t> EntryDataForText(const FieldSpec& spec, std::string_view text);

} // namespace quentaro
