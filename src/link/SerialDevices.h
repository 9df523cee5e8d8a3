// The serial devices present on this computer, the port numbers they have, and what to
// tell a user whose port does not open.
//
// Found under DeviceRoot() (PortMap.h):
//   - built-in ports: /dev/ttyS<n> with a serial chip behind them, as sysfs tells;
//   - adapters named by udev under /dev/serial/by-id: the link's name carries the maker,
//     the model and the serial number (usb-FTDI_FT232R_USB_UART_A12345-if00-port0), and it
//     stays the same when the adapter is plugged into another socket;
//   - adapters at /dev/ttyUSB<n> and /dev/ttyACM<n> that have no by-id name.
#pragma once

#include "link/PortMap.h"

#include <string>
#include <string_view>
#include <vector>

namespace quentaro {

enum class SerialDeviceKind { BuiltIn, Adapter };

struct SerialDevice {
    SerialDeviceKind kind = SerialDeviceKind::BuiltIn;
    std::string node;       // the device node: /dev/ttyUSB0
    std::string stablePath; // the by-id link, "" when there is none
    std::string bus;        // "usb" for a by-id name beginning with usb-
    std::string product;    // maker and model from the by-id name, words separated by blanks
    std::string serial;     // the serial number from the by-id name, "" when none

    // What a user calls it: "USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)",
    // "USB serial (/dev/ttyACM0)", "Serial port (/dev/ttyS0)". The node is shown without
    // the DeviceRoot() of a redirected tree.
    std::string Name() const;
    // The path a port number should name: the by-id link when there is one.
    const std::string& LinkTarget() const { return stablePath.empty() ? node : stablePath; }
};

// Splits a by-id link name into bus, product and serial number. udev builds the name as
// BUS-MAKER_MODEL[_SERIAL]-ifNN[-portN], blanks turned into '_'; the trailing words "USB"
// and "UART" of a longer product are dropped, and the last word counts as the serial
// number when it holds a digit and at least two words come before it.
void ParseByIdName(std::string_view name, SerialDevice& device);

// Every serial device present, built-in ports first, each group in the order of its
// node names (ttyS2 before ttyS10).
std::vector<SerialDevice> FindSerialDevices();

// The port numbers 1 to 31 that name something (an override link, present or not, or a
// built-in port that is there), and the devices present that no number names yet.
struct NumberedPort {
    int number = 0;
    std::string devicePath; // PortDevicePath(number)
    std::string linkTarget; // where the override link points; "" for a built-in port
    bool present = false;   // PortDeviceExists(number)
    std::string name;       // the device's Name() when it is one found above, else ""
};
struct PortSurvey {
    std::vector<NumberedPort> numbered; // by number
    std::vector<SerialDevice> unnumbered;
};
PortSurvey SurveyPorts();

// The detail of "Can't open serial port": the port, its device and the system's reason
// (`error`, an errno value), each on a line of its own; for a device the user may not
// open, also the group that may and how to join it.
std::string DescribePortOpenFailure(const PortName& port, unsigned baud, int error);

// What to tell a user who may not open `device` (EACCES): the group that owns it and the
// command that adds the user to it. "" when the device cannot be looked at.
std::string PermissionAdvice(const std::string& device);

} // namespace quentaro
