// Reading the readable sources of the shipped data files: text lines with '#' comments,
// fields split at commas. Every fault names the file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quentaro::databuild {

// One line of a source file with its position, for messages.
struct SourceLine {
    std::string file;
    std::size_t number = 0;
    std::string text;
};

// The lines of a source file that are neither empty nor '#' comments, without their line
// ends (a trailing carriage return is dropped too). False after a message when the file
// cannot be read.
bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& lines);

// Splits a line into exactly `count` fields at its first count-1 commas; the last field
// keeps any further commas. False when there are fewer commas.
bool SplitFields(const std::string& text, std::size_t count, std::vector<std::string>& fields);

// A decimal number without sign, within [low, high]. False when it is anything else.
bool ParseNumber(const std::string& text, long low, long high, long& value);

// Prints "file:line: message" to stderr; returns false for use in returns.
bool SourceError(const SourceLine& line, const std::string& message);
// Prints "quentaro-databuild: message" to stderr; returns false.
bool BuildError(const std::string& message);

// Writes the bytes to path, creating its directory; false after a message.
bool WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteOutputFile(const std::string& path, const std::string& text);

// True when every character is printable ASCII (space to '~').
bool IsPrintableAscii(const std::string& text);

} // namespace quentaro::databuild
