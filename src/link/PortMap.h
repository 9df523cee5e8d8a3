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
// Wherever a port number is taken, a device path is accepted as well (ReadPortText).
//
// The device directories (/dev, /sys) are looked up under DeviceRoot(), which is "" on a
// running system; tests point QUENTARO_DEVICE_ROOT at a tree of their own.
#pragma once

#include <string>
#include <string_view>

namespace quentaro {

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 31;

// The user's configuration directory: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config (no trailing '/').
std::string ConfigHome();

// The override directory, with a trailing '/'.
std::string PortOverrideDirectory();

// $QUENTARO_DEVICE_ROOT when it is an absolute path, else "" (no trailing '/').
std::string DeviceRoot();

// The override entry of port n (whether or not it exists), "" outside 1 to 31.
std::string PortLinkPath(int port);
// True when port n has an override entry.
bool PortLinked(int port);
// Where the override entry of port n points, as written in the link; "" when there is none.
std::string PortLinkTarget(int port);

// The lowest port number that names nothing yet: no override entry and no built-in port
// behind it. 0 when all of 1 to 31 are taken.
int LowestFreePortNumber();
// Gives `device` the lowest free number by making the override link COMn -> device
// (creating the directory when needed). Returns n, or 0 with errno set when no number is
// free (ENOSPC) or the link cannot be made.
int AssignPortNumber(const std::string& device);
// Removes the override link of port n. Only symbolic links are removed; true when done.
bool RemovePortLink(int port);

// The device path of port n, or "" when n is outside 1 to 31.
std::string PortDevicePath(int port);

// True when the device of port n is present: its path (after symbolic links) is a
// character device, and where sysfs knows the device, a tty with hardware behind it
// (/dev/null does not count, nor a /dev/ttyS node of a serial chip that is not there).
// Pseudo-terminals count, and so does a well-formed network address as the target of the
// override entry (NetworkAddress.h). Used to list the ports a user can choose.
bool PortDeviceExists(int port);
bool DeviceExists(const std::string& path);
// True when the built-in port /dev/ttyS<index> (under DeviceRoot()) is a character device
// with a serial chip behind it, as sysfs tells.
bool BuiltInPortPresent(int index);

// A port as given by a user: a number, or a device path.
struct PortName {
    int number = 0;   // meaningful when path is empty
    std::string path; // a device path given directly
    // The path to open: path when given, else PortDevicePath(number).
    std::string DevicePath() const;
};

// The text after a leading "COM" (any case); the text itself when it has none.
std::string_view WithoutComPrefix(std::string_view text);

} // namespace quentaro
