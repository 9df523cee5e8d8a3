/*
 * Turns a text source into numbered lines, fields and checked numbers, and writes finished output
 * to disk. ReadSourceLines gives each kept line the file name and number that SourceError prints,
 * so a fault found later can still point at its place. SplitFields and ParseNumber report failure
 * only by their result and leave the message to the caller. Both WriteOutputFile overloads end in
 * WriteBytes.
 */
#include "SourceText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace quentaro::databuild {

bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return BuildError("can't read " + path + ": " + std::strerror(errno));
    }
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // The number is counted before this skip, so messages show the line's real position in the
        // file. A '#' behind leading spaces does not start a comment.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        lines.push_back({path, number, text});
    }
    if (in.bad()) {
        return BuildError("can't read " + path + ": " + std::strerror(errno));
    }
    return true;
}

bool SplitFields(const std::string& text, std::size_t count, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t start = 0;
    // With count 3, "a,b,c,d" gives "a", "b" and "c,d". After a failed split, fields still holds
    // the pieces found so far.
    while (fields.size() + 1 < count) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            return false;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(text.substr(start));
    return true;
}

bool ParseNumber(const std::string& text, long low, long high, long& value) {
    // Nine digits reach at most 999999999, so the sum below cannot overflow even a 32-bit long.
    // Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    if (result < low || result > high) {
        return false;
    }
    value = result;
    return true;
}

bool SourceError(const SourceLine& line, const std::string& message) {
    std::cerr << line.file << ':' << line.number << ": " << message << '\n';
    return false;
}

bool BuildError(const std::string& message) {
    std::cerr << "quentaro-databuild: " << message << '\n';
    return false;
}

static bool WriteBytes(const std::string& path, const char* data, std::size_t size) {
    std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) {
            return BuildError("can't create " + target.parent_path().string() + ": " +
                              error.message());
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return BuildError("can't write " + path + ": " + std::strerror(errno));
    }
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a failure that shows only then, such as a full disk, is
    // caught by the check below.
    out.close();
    if (!out) {
        return BuildError("can't write " + path + ": " + std::strerror(errno));
    }
    return true;
}

bool WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool WriteOutputFile(const std::string& path, const std::string& text) {
    return WriteBytes(path, text.data(), text.size());
}

bool IsPrintableAscii(const std::string& text) {
    for (char c : text) {
        // Bytes from 0x80 up fail either way: negative where char is signed, above '~' where it is
        // not.
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

} // namespace quentaro::databuild
