// The names and codes that the list pages give their new items, and the checks of the
// Name dialog that asks for them.
//
// The character rule of filter and header names lives here once: the Name dialog (new
// filter and header names) and the filter and header pages (a renamed item) both call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quentaro {

// Space, "-", capital letters A to Z and digits 0 to 9.
bool IsNameCharacter(char c);
// True when every character of the name follows the rule (an empty name does).
bool NameCharactersValid(std::string_view name);

inline constexpr const char* kNameCharactersText =
    "Name must be space, \"-\", or upper case letter";
inline constexpr const char* kMustBeLongerText = "Must be greater than %u characters long";
inline constexpr const char* kMustBeExactlyText = "Must be exactly %u characters long";

// The checks of a filter or header name as typed: with requireText, an empty name is
// refused ("Must be greater than 1 characters long"); then the character rule. A failing
// check shows its message (OK button, the application's name as caption); false then.
bool CheckNameText(std::string_view name, bool requireText);

// The Name dialog's four modes, by the page that runs it.
enum class NameMode : int {
    FilterName = 0,   // Incoming Filter page
    HeaderName = 1,   // Outgoing Header page
    EventCode = 2,    // New Events page
    LocationCode = 3, // New Locations page
};

// Control ids and the limit of the dialog's edit field.
inline constexpr int kNameDialogId = 144;
inline constexpr int kNameEditId = 1016;
inline constexpr int kNameGroupId = 1487;
inline constexpr std::size_t kNameDialogMaxChars = 12;

// What the dialog shows in a mode: its title, the group box text and the help context
// of the edit field and the group box.
struct NameDialogLook {
    const char* title;
    const char* group;
    int helpContext;
};
NameDialogLook NameDialogLookOf(NameMode mode);

// The dialog's answer on OK: the text, and for a location code the number (the text is
// then the number with five digits).
struct NamePick {
    std::string text;
    std::uint32_t number = 0;
};

// Runs the mode's checks on OK, in order. A failing check shows its message (OK button,
// the application's name as caption) and gives nothing: the dialog then puts the focus
// back into the edit field and stays open. `fieldEnabled` is the edit field's state
// (the "not empty" check of names applies only while the field is enabled).
std::optional<NamePick> CheckNameDialog(NameMode mode, std::string_view text,
                                        bool fieldEnabled = true);

} // namespace quentaro
