// Serial port numbers and the devices behind them.
//
// Port n (1 to 31) names a device:
//   1. the per-user override $XDG_CONFIG_HOME/Halvex/QuentaroS/ports/COMn
//      (~/.config/Halvex/QuentaroS/ports/COMn), normally a symbolic link to any device,
//      made without root rights:  ln -s /dev/ttyUSB0 ~/.config/Halvex/QuentaroS/ports/COM1
//      An entry there always wins, even when it points nowhere (the open then fails).
//   2. otherwise /dev/ttyS(n-1), so COM1 is /dev/ttyS0 as on a PC's built-in ports.
// Any other number names no device, and opening it fails.
//
// Wherever a port number is taken, a device path is accepted as well (ParsePortArgument).
#pragma once

#include <string>
#include <string_view>

namespace quentaro {

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 31;

// The override directory, with a trailing '/'.
std::string PortOverrideDirectory();

// The device path of port n, or "" when n is outside 1 to 31.
std::string PortDevicePath(int port);

// True when the device of port n is present: its path (after symbolic links) is a
// character device, and where sysfs knows the device, a tty with hardware behind it
// (/dev/null does not count, nor a /dev/ttyS node of a serial chip that is not there).
// Pseudo-terminals count. Used to list the ports a user can choose.
bool PortDeviceExists(int port);
bool DeviceExists(const std::string& path);

// A port as given by a user: a number, or a device path.
struct PortName {
    int number = 0;   // meaningful when path is empty
    std::string path; // a device path given directly
    // The path to open: path when given, else PortDevicePath(number).
    std::string DevicePath() const;
};

// Reads "3", "COM3" (any case) or a device path (anything containing '/'). Anything else
// is read as a number the way the command line reads numbers: an optional sign and the
// leading digits, 0 when there are none ("abc" gives port 0, which has no device).
PortName ParsePortArgument(std::string_view text);

} // namespace quentaro
