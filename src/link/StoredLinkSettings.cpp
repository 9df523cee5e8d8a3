/*
 * Reads the stored port and speed from a small INI file, starting from the defaults and replacing
 * a value only when a usable number is found. The file is first read whole into memory under a
 * size limit, then parsed line by line, so a file that cannot be read looks like an empty one and
 * yields the defaults.
 */
#include "link/StoredLinkSettings.h"

#include "link/PortMap.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quentaro {

namespace {

std::string Trim(const std::string& text) {
    // The carriage return is included so that lines ending in CR LF parse the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole value as a decimal number (QSettings may quote it); the fallback otherwise.
std::int32_t NumberOr(std::string value, std::int32_t fallback) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = Trim(value.substr(1, value.size() - 2));
    // Without this test an empty value would pass as 0, since strtoll stops at the terminator at
    // once.
    if (value.empty())
        return fallback;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    // Rejects trailing text such as 9600x, and numbers beyond 32 bits: 3000000000 fits long long
    // but gives the fallback. errno is cleared first because strtoll sets it only on failure.
    if (*end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return static_cast<std::int32_t>(number);
}

} // namespace

std::string StoredSettingsFile() {
    return ConfigHome() + "/Halvex/QuentaroS.conf";
}

namespace {

// The file's text when it is a regular file of sane size; empty otherwise. Opened without
// blocking, so that a FIFO in its place does not wait for a writer.
std::string ReadSmallRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::string text;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= kStoredSettingsMaxBytes) {
        char buffer[4096];
        ssize_t n;
        while (text.size() <= static_cast<std::size_t>(kStoredSettingsMaxBytes) &&
               (n = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > static_cast<std::size_t>(kStoredSettingsMaxBytes))
            text.clear(); // it grew while being read
    }
    ::close(fd);
    return text;
}

} // namespace

StoredLinkSettings ReadStoredLinkSettings(const std::string& path) {
    StoredLinkSettings settings;
    std::istringstream in(ReadSmallRegularFile(path));
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Each group header switches the flag, so keys of other groups are skipped. The match
            // is exact, including case.
            inSettings = line == "[Settings]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inSettings || equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        // The current value is the fallback: of two entries the later wins, but an unusable later
        // one leaves the earlier in place.
        if (key == "OvrinPort")
            settings.port = NumberOr(value, settings.port);
        else if (key == "OvrinBaud")
            settings.baud = NumberOr(value, settings.baud);
    }
    return settings;
}

} // namespace quentaro
