/*
 * Carries values between bound members and plain control states, with the field's kind choosing
 * the conversion and the checks. LoadFieldState turns a member into a state; the caller keeps that
 * state and later hands it to SaveFieldState together with what the control shows. Comparing the
 * two tells an edit from an untouched field, so odd stored values survive until the user changes
 * them. The small text and list functions serve this exchange and the controls built from the same
 * rows.
 */
#include "model/FieldTable.h"

#include "model/Text.h"

#include <algorithm>

namespace quentaro {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool EntryCarries(const FieldSpec& spec, std::int32_t value) {
    return std::any_of(spec.entries.begin(), spec.entries.end(),
                       [value](const ListEntry& e) { return e.data == value; });
}

// The first entry with the value wins. The result is null when there is none, which must not be
// assigned to a std::string, so LoadFieldState asks EntryCarries first.
const char* EntryText(const FieldSpec& spec, std::int32_t value) {
    for (const ListEntry& e : spec.entries)
        if (e.data == value)
            return e.text;
    return nullptr;
}

FieldOutcome Refuse(std::string message) {
    return {false, std::move(message)};
}

} // namespace

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string> args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            // A placeholder without an argument is copied as it stands: with one argument, "%2"
            // gives n = 1 and stays "%2". Inserted arguments are not scanned again, so a "%1"
            // typed by the user stays literal.
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string AccessibleNameOf(std::string_view label) {
    std::string name;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A single "&" is dropped and a pair gives one: "&Type:" becomes "Type", "A && B" becomes
        // "A & B".
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') {
                name += '&';
                ++i;
            }
            continue;
        }
        name += label[i];
    }
    while (!name.empty() && (IsBlank(name.back()) || name.back() == ':'))
        name.pop_back();
    return name;
}

std::string StoredValueText(std::int32_t value) {
    return "(stored value " + std::to_string(value) + ")";
}

std::vector<ListEntry> DisplayEntries(const FieldSpec& spec) {
    // Sorts a copy, so the order of the field's own entries does not change.
    std::vector<ListEntry> entries(spec.entries.begin(), spec.entries.end());
    if (spec.Has(kFieldSorted))
        std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
            return DisplayTextLess(a.text, b.text);
        });
    return entries;
}

FieldOutcome CheckAllowedCharacters(const FieldSpec& spec, std::string_view text) {
    // A null set means no restriction and must be tested before the search uses it.
    if (spec.allowed == nullptr || text.empty() ||
        text.find_first_not_of(spec.allowed) == std::string_view::npos)
        return {};
    // Without a message of its own the refusal is empty, so callers must look at `ok`, not at the
    // text.
    return Refuse(spec.allowedMessage != nullptr ? spec.allowedMessage : "");
}

std::optional<std::int32_t> EntryDataForText(const FieldSpec& spec, std::string_view text) {
    for (const ListEntry& e : spec.entries)
        if (text == e.text)
            return e.data;
    return std::nullopt;
}

ControlState LoadFieldState(const BoundField& field) {
    // A Text field needs its `text` pointer set and the other kinds their `number`; neither is
    // tested here.
    const FieldSpec& spec = *field.spec;
    ControlState state;
    switch (spec.kind) {
    case ControlKind::SignedNumber:
        state.text = std::to_string(*field.number);
        break;
    case ControlKind::UnsignedNumber:
        // The member is signed, so a stored -1 is shown as 4294967295; SaveFieldState converts it
        // back the same way.
        state.text = std::to_string(static_cast<std::uint32_t>(*field.number));
        break;
    case ControlKind::Text:
        state.text = *field.text;
        break;
    case ControlKind::Check:
        if (*field.number == 0 || *field.number == 1) {
            state.index = *field.number;
        } else {
            // A stored 5 gives index 2 with 5 in `storedOnly`. Saving writes nothing while the
            // index is 2.
            state.index = 2;
            state.storedOnly = *field.number;
        }
        break;
    case ControlKind::Radio:
        // Outside the buttons the index stays -1, which SaveFieldState takes as no choice.
        if (*field.number >= 0 && static_cast<std::size_t>(*field.number) < spec.buttons.size())
            state.index = *field.number;
        else
            state.storedOnly = *field.number;
        break;
    case ControlKind::List:
        if (EntryCarries(spec, *field.number)) {
            state.data = *field.number;
            state.text = EntryText(spec, *field.number);
        } else {
            state.storedOnly = *field.number;
            // The stored value doubles as the entry's data, so choosing that entry again writes
            // the same number back.
            state.data = *field.number;
            state.text = StoredValueText(*field.number);
        }
        break;
    case ControlKind::ListNumber: {
        const std::string text = std::to_string(*field.number);
        // Matched by text, not by data: a stored 9600 finds the entry whose text is "9600".
        const auto entry = std::find_if(spec.entries.begin(), spec.entries.end(),
                                        [&text](const ListEntry& e) { return text == e.text; });
        if (entry != spec.entries.end()) {
            state.data = entry->data;
            state.text = entry->text;
        } else {
            state.storedOnly = *field.number;
            state.data = *field.number;
            state.text = StoredValueText(*field.number);
        }
        break;
    }
    }
    return state;
}

FieldOutcome SaveFieldState(const BoundField& field, const ControlState& shown,
                            const ControlState& loaded) {
    const FieldSpec& spec = *field.spec;
    // The whole state is compared, so retyping the loaded text counts as no change, and a stored
    // number outside the range is refused only after an edit.
    const bool unchanged = shown == loaded;
    switch (spec.kind) {
    case ControlKind::SignedNumber:
    case ControlKind::UnsignedNumber: {
        if (unchanged)
            return {};
        std::int32_t value = 0;
        if (spec.kind == ControlKind::SignedNumber) {
            if (!ParseSignedField(shown.text, value))
                return Refuse(kEnterInteger);
        } else {
            std::uint32_t parsed = 0;
            if (!ParseUnsignedField(shown.text, parsed))
                return Refuse(kEnterPositiveInteger);
            // Values above 2147483647 turn negative here, and the range test below sees them so:
            // 4294967295 is tested as -1.
            value = static_cast<std::int32_t>(parsed);
        }
        // A refused number leaves the member as it was.
        if (spec.range && (value < spec.range->lowest || value > spec.range->highest))
            return Refuse(FillPlaceholders(spec.rangeMessage != nullptr ? spec.rangeMessage
                                                                        : kEnterIntegerBetween,
                                           {std::to_string(spec.range->lowest),
                                            std::to_string(spec.range->highest)}));
        *field.number = value;
        return {};
    }
    case ControlKind::Text: {
        if (!unchanged) {
            // Must come before the assignment, as the shown text holds no usable bytes in this
            // case.
            if (!shown.unstorable.empty())
                return Refuse(UnstorableCharacterText(shown.unstorable));
            *field.text = shown.text;
            // The member already has the new text at this point, so one refused for its length
            // stays in it, unlike a refused number.
            if (spec.maxChars > 0 &&
                shown.text.size() > static_cast<std::size_t>(spec.maxChars))
                return Refuse(FillPlaceholders(kEnterNoMoreThan, {std::to_string(spec.maxChars)}));
        }
        // Outside the edit test on purpose of the padding rule: untouched texts are padded too,
        // and a second pass adds nothing.
        if (spec.Has(kFieldPadTo8) && field.text->size() < 8)
            field.text->append(8 - field.text->size(), ' ');
        return {};
    }
    case ControlKind::Check:
        if (!unchanged && shown.index != 2)
            *field.number = shown.index == 1 ? 1 : 0;
        return {};
    case ControlKind::Radio:
        if (!unchanged && shown.index >= 0)
            *field.number = shown.index;
        return {};
    case ControlKind::List:
        if (unchanged)
            return {};
        // Text typed into an editable list counts only when it names an entry.
        if (!shown.data && spec.Has(kFieldEditable))
            return Refuse(FillPlaceholders(kNoSuchEntryText, {shown.text}));
        // A list without a selection that takes no typing ends here with the member unchanged and
        // no refusal.
        if (shown.data)
            *field.number = *shown.data;
        return {};
    case ControlKind::ListNumber: {
        if (unchanged || !shown.data)
            return {};
        // The text of this entry is "(stored value N)", which is not a number; without this branch
        // the parse below would store 0.
        if (shown.storedOnly && shown.data == shown.storedOnly) {
            *field.number = *shown.storedOnly;
            return {};
        }
        // An entry whose text is not an unsigned number stores 0.
        std::uint32_t value = 0;
        *field.number =
            ParseUnsignedField(shown.text, value) ? static_cast<std::int32_t>(value) : 0;
        return {};
    }
    }
    return {};
}

} // namespace quentaro
