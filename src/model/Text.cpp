/*
 * Builds message strings from printf formats, orders texts for display, and converts between UTF-8
 * and the one-byte-per-character texts of the image. Both the conversion to stored bytes and the
 * refusal message rest on one strict UTF-8 decoder, so they agree on what counts as a character.
 * The functions share no state.
 */
#include "model/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace quentaro {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps
    // the original.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result or a formatting error (negative size) gives an empty string. The extra byte
    // is room for the terminating null that vsnprintf writes; the second resize drops it.
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

} // namespace quentaro

namespace quentaro {

namespace {

// The code point of the UTF-8 sequence at text[i] and its length; nothing when the bytes
// there are not a well-formed sequence.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return std::pair<char32_t, std::size_t>{lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. For example C0 80
    // decodes to 0, below the 0x80 that a two-byte form must reach.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, std::size_t>{code, length};
}

} // namespace

bool DisplayTextLess(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = lower(a[i]);
        const unsigned y = lower(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Breaks the tie between texts equal but for case, so only identical texts rank as equal: "Ab"
    // comes before "aB".
    return a < b;
}

std::string RecordTextToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text.push_back(c);
        } else {
            // Two bytes suffice up to 0xFF: 0xE9 becomes C3 (0xC0 | 3) and A9 (0x80 | 0x29).
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

RecordTextBytes RecordTextFromUtf8(std::string_view utf8) {
    RecordTextBytes out;
    out.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto decoded = DecodeUtf8(utf8, i);
        if (!decoded) {
            // Only the offending byte is reported, as no character length is known here. The bytes
            // converted so far stay in the result, so callers must test unstorable first.
            out.unstorable = std::string(1, utf8[i]);
            return out;
        }
        const auto [code, length] = *decoded;
        if (code > 0xFF) {
            out.unstorable = std::string(utf8.substr(i, length));
            return out;
        }
        out.bytes.push_back(static_cast<char>(code));
        i += length;
    }
    return out;
}

std::string UnstorableCharacterText(std::string_view character) {
    const auto decoded = character.empty() ? std::nullopt : DecodeUtf8(character, 0);
    const unsigned code = decoded ? static_cast<unsigned>(decoded->first)
                                  : (character.empty() ? 0u : static_cast<unsigned char>(character[0]));
    // A byte that does not decode would make the message itself invalid UTF-8, so a question mark
    // stands in and the byte's value is given as the number.
    const std::string shown = decoded ? std::string(character) : std::string("?");
    return Format(kUnstorableCharacterText, shown.c_str(), code);
}

} // namespace quentaro
