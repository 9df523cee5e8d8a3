/*
 * Checks the port and speed text of a command line and turns it into a PortName and a baud number.
 * Both readers go through one digit parser and write their output only on success, so what the
 * caller had there survives a refusal.
 */
#include "link/LinkArguments.h"

#include "link/SerialPort.h"

#include <cctype>

namespace quentaro {

namespace {

// Digits alone, short enough that the value cannot overflow.
bool SmallNumber(std::string_view text, unsigned long& value) {
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return true;
}

} // namespace

bool ReadPortText(std::string_view text, PortName& port) {
    if (text.find('/') != std::string_view::npos) {
        port = PortName{0, std::string(text)};
        return true;
    }
    unsigned long number = 0;
    if (!SmallNumber(WithoutComPrefix(text), number) ||
        number < static_cast<unsigned long>(kFirstPortNumber) ||
        number > static_cast<unsigned long>(kLastPortNumber))
        return false;
    port = PortName{static_cast<int>(number), {}};
    return true;
}

bool ReadBaudText(std::string_view text, unsigned& baud) {
    unsigned long value = 0;
    if (!SmallNumber(text, value) || value > 4000000 || !IsSupportedBaud(static_cast<unsigned>(value)))
        return false;
    baud = static_cast<unsigned>(value);
    return true;
}

std::string BadPortText(std::string_view text) {
    return "no serial port " + std::string(text) + " (ports are 1 to 31)";
}

} // namespace quentaro
