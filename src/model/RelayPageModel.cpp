/*
 * Turns stored relay settings into control states and reads the controls back into the page
 * members. RefreshRelayControls serves the way out; OnRelayChange serves the way in, running
 * ExchangeRelayValues first and touching functions and modes only if it passed. The relay function
 * table decides which controls apply, and a code it does not hold counts as using no value. The
 * call-sign functions are a pair: one trims for display, the other pads again for storage.
 */
#include "model/RelayPageModel.h"

#include "model/Text.h"

#include <algorithm>
#include <cctype>

namespace quentaro {

namespace {


bool UsesValue(std::int32_t function) {
    const RelayFunction* found = FindRelayFunction(function);
    return found != nullptr && found->usesValue;
}

} // namespace

std::vector<const RelayFunction*> RelayFunctionItems() {
    std::vector<const RelayFunction*> items;
    // The reference matters: the list holds pointers to the table's own entries, and a copy would
    // leave them dangling.
    for (const RelayFunction& function : kRelayFunctions)
        items.push_back(&function);
    std::stable_sort(items.begin(), items.end(),
                     [](const RelayFunction* a, const RelayFunction* b) {
                         return DisplayTextLess(a->pageName, b->pageName);
                     });
    return items;
}

RelayControls RefreshRelayControls(const RelayEntry& relay) {
    RelayControls shown;
    const RelayFunction* function = FindRelayFunction(relay.mFunction);
    if (function != nullptr)
        shown.function = function->code;
    shown.value = relay.mValue;
    if (function != nullptr && function->usesValue)
        shown.valueEnabled = true;
    if (function != nullptr && function->usesStartEnd) {
        shown.startEndEnabled = true;
        shown.startSelected = relay.mMode == kRelayModeStart;
    }
    return shown;
}

std::optional<FieldError>
ExchangeRelayValues(const std::array<RelayControlState, kRelayCount>& controls,
                    RelayPageMembers& members) {
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        RelayEntry& relay = members.mRelay[j];
        // The stored function decides here, not the one just selected, so a new selection has no
        // effect on this check until OnRelayChange has stored it.
        if (!UsesValue(relay.mFunction) || controls[j].valueKept)
            continue;
        const int field = static_cast<int>(j);
        std::int32_t value = 0;
        // Two checks with two messages: 61 is a valid byte but fails the second range.
        if (!ParseByteField(controls[j].valueText, value))
            return FieldError{field, EnterIntegerBetweenText(0, 255)};
        relay.mValue = value;
        if (value < kRelayValueLowest || value > kRelayValueHighest)
            return FieldError{field,
                              EnterIntegerBetweenText(kRelayValueLowest, kRelayValueHighest)};
    }
    return std::nullopt;
}

std::optional<FieldError> OnRelayChange(const std::array<RelayControlState, kRelayCount>& controls,
                                        RelayPageMembers& members) {
    // A refused value leaves all functions and modes as they were, not just those of the relay at
    // fault.
    if (auto failure = ExchangeRelayValues(controls, members))
        return failure;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const std::optional<std::int32_t>& selected = controls[j].function;
        if (!selected || FindRelayFunction(*selected) == nullptr)
            continue; // nothing chosen: the stored function and mode stay
        members.mRelay[j].mFunction = *selected;
        members.mRelay[j].mMode = RelayModeCode(*selected, controls[j].start);
    }
    return std::nullopt;
}

void PrepareMsrpMembers(MsrpPageMembers& members) {
    for (std::string& callSign : members.mCallSign)
        if (callSign.size() <= kCallSignLength)
            callSign = TrimCallSign(callSign);
}

void PadMsrpCallSigns(MsrpPageMembers& members) {
    for (std::string& callSign : members.mCallSign)
        callSign = PadCallSign(std::move(callSign));
}

} // namespace quentaro
