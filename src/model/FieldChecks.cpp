/*
 * Parses typed numbers, fills in the refusal texts and applies the length and call-sign rules,
 * with no state kept between calls. The signed and unsigned parsers strip blanks and the sign
 * themselves and leave the digits and the size limit to ParseDigits. The byte and range checks
 * build on the signed parser. A refused text leaves the caller's number untouched, since the
 * result is written only on success.
 */
#include "model/FieldChecks.h"

#include <limits>

namespace quentaro {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Digits only, at least one; the magnitude, or false when it exceeds `limit`.
bool ParseDigits(std::string_view digits, std::uint64_t limit, std::uint64_t& magnitude) {
    // Catches blank fields and a sign with no digits after it.
    if (digits.empty())
        return false;
    magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps the sum from wrapping: the callers' limits fit in 32
        // bits, so ten times such a value plus 9 still fits in 64.
        if (magnitude > limit)
            return false;
    }
    return true;
}

std::string Replace(std::string text, std::string_view marker, const std::string& value) {
    // Only the first marker is replaced; a text without it comes back unchanged.
    const auto at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

std::string EnterIntegerBetweenText(std::int64_t lowest, std::int64_t highest) {
    // "%1" is filled first; the inserted number holds no "%", so the search for "%2" cannot hit
    // it.
    return Replace(Replace(kEnterIntegerBetween, "%1", std::to_string(lowest)), "%2",
                   std::to_string(highest));
}

std::string EnterNoMoreThanText(std::size_t most) {
    return Replace(kEnterNoMoreThan, "%1", std::to_string(most));
}

bool ParseSignedField(std::string_view text, std::int32_t& value) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is refused.
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<std::int32_t>::max()};
    std::uint64_t magnitude = 0;
    if (!ParseDigits(text, limit, magnitude))
        return false;
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

bool ParseUnsignedField(std::string_view text, std::uint32_t& value) {
    text = Trimmed(text);
    // A minus sign is left in place and fails as a non-digit, so even "-0" is refused here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    if (!ParseDigits(text, std::numeric_limits<std::uint32_t>::max(), magnitude))
        return false;
    value = static_cast<std::uint32_t>(magnitude);
    return true;
}

bool ParseByteField(std::string_view text, std::int32_t& value) {
    std::int32_t parsed = 0;
    if (!ParseSignedField(text, parsed) || parsed < 0 || parsed > 255)
        return false;
    value = parsed;
    return true;
}

bool CheckIntField(std::string_view text, std::int32_t lowest, std::int32_t highest,
                   std::int32_t& value, std::string& message) {
    std::int32_t parsed = 0;
    if (!ParseSignedField(text, parsed)) {
        // A number too large for 32 bits also gets this text, not the range text.
        message = kEnterInteger;
        return false;
    }
    if (parsed < lowest || parsed > highest) {
        message = EnterIntegerBetweenText(lowest, highest);
        return false;
    }
    value = parsed;
    return true;
}

bool CheckMaxChars(std::string_view text, std::size_t most, std::string& message) {
    // Stored texts are one byte per character (model/Text.h).
    if (text.size() <= most)
        return true;
    message = EnterNoMoreThanText(most);
    return false;
}

std::string TrimRight(std::string_view text) {
    // Unlike Trimmed, this also removes line ends and leaves leading blanks.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

bool CallSignCharactersValid(std::string_view text) {
    return text.find_first_not_of(kCallSignCharacters) == std::string_view::npos;
}

std::string PadCallSign(std::string text) {
    // The test also guards the unsigned subtraction, which would wrap to a huge count for 9
    // characters. A 5-character text gets 3 spaces.
    if (text.size() < kCallSignLength)
        text.append(kCallSignLength - text.size(), ' ');
    return text;
}

std::string TrimCallSign(std::string text) {
    const auto last = text.find_last_not_of(' ');
    // A text of nothing but spaces has no last character to keep and becomes empty.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

} // namespace quentaro
