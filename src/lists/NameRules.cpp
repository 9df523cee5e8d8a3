/*
 * Decides whether a typed name or code may become a new item. CheckNameDialog applies the length
 * limit shared by the modes, then the mode's own rule, and hands back the accepted text, with a
 * number for location codes. CheckNameText holds the rule for filter and header names, and a
 * failing check shows its message through the local Refuse.
 */
#include "lists/NameRules.h"

#include "model/FieldChecks.h"
#include "model/ListValues.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

namespace quentaro {

bool IsNameCharacter(char c) {
    return c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool NameCharactersValid(std::string_view name) {
    for (const char c : name)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

NameDialogLook NameDialogLookOf(NameMode mode) {
    switch (mode) {
    case NameMode::FilterName:
        return {"New Filter Name", "Filter Name", 6001};
    case NameMode::HeaderName:
        return {"New Header Name", "Header Name", 6000};
    case NameMode::EventCode:
        return {"New Event Code", "Event Code", 6002};
    case NameMode::LocationCode:
        return {"New Location Code", "Location Code", 6003};
    }
    return {"Name", "", 0};
}

namespace {

// Gives an empty optional so that a caller can report and leave in one statement; CheckNameText
// turns it into false with has_value().
std::optional<NamePick> Refuse(const std::string& text) {
    ShowMessage(kAppName, text, MsgIcon::Warning, MsgButtons::Ok);
    return std::nullopt;
}

} // namespace

bool CheckNameText(std::string_view name, bool requireText) {
    if (requireText && name.empty())
        return Refuse(Format(kMustBeLongerText, 1u)).has_value();
    if (!NameCharactersValid(name))
        return Refuse(kNameCharactersText).has_value();
    return true;
}

std::optional<NamePick> CheckNameDialog(NameMode mode, std::string_view text, bool fieldEnabled) {
    std::string message;
    if (!CheckMaxChars(text, kNameDialogMaxChars, message))
        return Refuse(message);
    NamePick pick;
    pick.text = std::string(text);
    switch (mode) {
    case NameMode::FilterName:
    case NameMode::HeaderName:
        // A disabled field passes requireText as false, so an empty name is accepted then.
        if (!CheckNameText(text, fieldEnabled))
            return std::nullopt;
        break;
    // Checks the length alone. Lower case passes here, and the event editor asks about it when the
    // event is saved.
    case NameMode::EventCode:
        if (text.size() != kNewEventCodeLength)
            return Refuse(Format(kMustBeExactlyText, static_cast<unsigned>(kNewEventCodeLength)));
        break;
    case NameMode::LocationCode: {
        std::int32_t code = 0;
        if (!CheckIntField(text, static_cast<std::int32_t>(kMinNewLocationCode),
                           static_cast<std::int32_t>(kMaxNewLocationCode), code, message))
            return Refuse(message);
        pick.number = static_cast<std::uint32_t>(code);
        // The typed text is replaced by the padded number, so different spellings of one code give
        // the same name: %05u turns 42 into 00042.
        pick.text = Format("%05u", pick.number);
        break;
    }
    }
    return pick;
}

} // namespace quentaro
