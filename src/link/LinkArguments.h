// The serial port and speed as a person writes them on a command line, read the same way
// by the editor (-c, -b) and quentaro-cli (--port, --baud).
#pragma once

#include "link/PortMap.h"

#include <string>
#include <string_view>

namespace quentaro {

// "3" or "COM3" (any case) for ports 1 to 31, or a device path (anything holding '/').
// False for anything else: "1x", "COM", "0", "32", "".
bool ReadPortText(std::string_view text, PortName& port);

// A speed the line can be set to, written as decimal digits alone ("9600"). False for "7",
// "9600x", "-9600", "".
bool ReadBaudText(std::string_view text, unsigned& baud);

// The refusals, without the program's name: "no serial port 1x (ports are 1 to 31)".
std::string BadPortText(std::string_view text);
// Follows the option's name: "--baud wants a speed such as 9600".
inline constexpr const char* kBadBaudText = "wants a speed such as 9600";

} // namespace quentaro
