// printf-style formatting into std::string, for the system's fixed message and report formats,
// and the one codec of the texts stored in the image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quentaro {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one order of every list the pages fill: by text, ignoring the case of ASCII letters;
// a text before every longer text it begins; equal but for case, by byte value.
bool DisplayTextLess(std::string_view a, std::string_view b);

// Texts stored in the image (names, call signs, event texts, location names) are 8-bit
// Latin-1: one byte per character, so a length in characters is a length in bytes. Every
// page and dialog converts through these two functions and nothing else.
//
// The stored bytes as UTF-8 (every byte is a character).
std::string RecordTextToUtf8(std::string_view bytes);

// UTF-8 text as the bytes to store. A character Latin-1 cannot hold is not stored as
// anything else: `unstorable` is the first such character (its UTF-8), empty when there is
// none, and the bytes are then not to be used. A byte sequence that is not UTF-8 counts as
// unstorable too.
struct RecordTextBytes {
    std::string bytes;
    std::string unstorable;
};
RecordTextBytes RecordTextFromUtf8(std::string_view utf8);

// The refusal of a character the unit cannot store, naming it ("%s" = the character in
// UTF-8, then its code point).
inline constexpr const char* kUnstorableCharacterText =
    "The character \"%s\" (U+%04X) cannot be stored in the unit's settings. Use letters, "
    "digits and signs of Western European languages only.";
std::string UnstorableCharacterText(std::string_view character);

} // namespace quentaro
