// The checks the pages run when they read their fields back, as plain functions the page
// logic of the core shares with the editor's data exchange: the toolkit's standard texts,
// number parsing, and the call-sign rule of the Config and MSRP pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quentaro {

// The toolkit's standard texts for number and length checks ("%1", "%2": the limits).
inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterPositiveInteger = "Please enter a positive integer.";
inline constexpr const char* kEnterIntegerBetween = "Please enter an integer between %1 and %2.";
inline constexpr const char* kNoSuchEntryText =
    "\"%1\" is not one of the list's entries. Please choose an entry of the list.";
inline constexpr const char* kEnterNoMoreThan = "Please enter no more than %1 characters.";

// kEnterIntegerBetween and kEnterNoMoreThan with their numbers filled in.
std::string EnterIntegerBetweenText(std::int64_t lowest, std::int64_t highest);
std::string EnterNoMoreThanText(std::size_t most);

// Number parsing as the exchange does it: blanks (space, tab) around the number are
// allowed, then an optional sign and at least one decimal digit; nothing else. A value
// that does not fit in 32 bits is refused. Returns false for a text that is not a number.
bool ParseSignedField(std::string_view text, std::int32_t& value);
// As above without a minus sign ("+" is allowed); the value must fit in 32 bits unsigned.
bool ParseUnsignedField(std::string_view text, std::uint32_t& value);
// A byte field: a number from 0 to 255, else the toolkit's range text for 0 and 255.
bool ParseByteField(std::string_view text, std::int32_t& value);

// A typed integer field with its range: true with `value` set, or false with `message`
// set to the text to show (kEnterInteger or the range text).
bool CheckIntField(std::string_view text, std::int32_t lowest, std::int32_t highest,
                   std::int32_t& value, std::string& message);
// A text field of at most `most` characters, as stored (one byte each): true, or false with
// the length text in `message`.
bool CheckMaxChars(std::string_view text, std::size_t most, std::string& message);
// The text without its trailing white space (space, tab, line ends).
std::string TrimRight(std::string_view text);

// Call signs: at most 8 of these characters, stored padded with spaces to 8.
inline constexpr std::string_view kCallSignCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/()";
inline constexpr std::size_t kCallSignLength = 8;
inline constexpr const char* kCallSignCharactersText =
    "callsign must be uppercase letters, numbers, space, and '/()'";
// True when every character is one of kCallSignCharacters (an empty text is allowed).
bool CallSignCharactersValid(std::string_view text);
// The text with spaces appended up to 8 characters; a longer text is returned unchanged.
std::string PadCallSign(std::string text);
// The text without its trailing spaces, as the call-sign fields show a stored call sign.
std::string TrimCallSign(std::string text);

// A check that failed while a page read its fields back: the field (an index the page
// defines) that gets the focus, and the message shown for it.
struct FieldError {
    int field = 0;
    std::string message;
};

} // namespace quentaro
