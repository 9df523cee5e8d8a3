#include "link/PortMap.h"

#include "model/Text.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quentaro {

namespace {

std::string ConfigHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return std::string(entry->pw_dir) + "/.config";
    return "/tmp";
}

// An optional sign and the leading digits; 0 when there are none. Saturates instead of
// overflowing.
int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// What sysfs says of a character device, when it knows it (pseudo-terminals it does not):
// it must be a tty, and a serial-core line without a chip behind it reports type 0.
bool SysfsSaysSerial(dev_t device) {
    const std::string node = Format("/sys/dev/char/%u:%u", major(device), minor(device));
    char subsystem[PATH_MAX];
    const ssize_t n = ::readlink((node + "/subsystem").c_str(), subsystem, sizeof subsystem - 1);
    if (n <= 0)
        return true;
    const std::string_view target(subsystem, static_cast<std::size_t>(n));
    if (target.substr(target.rfind('/') + 1) != "tty")
        return false;
    std::ifstream type(node + "/type");
    int value = -1;
    return !(type >> value) || value != 0;
}

} // namespace

std::string PortOverrideDirectory() {
    return ConfigHome() + "/Halvex/QuentaroS/ports/";
}

std::string PortDevicePath(int port) {
    if (port < kFirstPortNumber || port > kLastPortNumber)
        return {};
    const std::string override = PortOverrideDirectory() + Format("COM%d", port);
    struct stat info {};
    if (::lstat(override.c_str(), &info) == 0)
        return override;
    return Format("/dev/ttyS%d", port - 1);
}

bool DeviceExists(const std::string& path) {
    if (path.empty())
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           SysfsSaysSerial(info.st_rdev);
}

bool PortDeviceExists(int port) {
    return DeviceExists(PortDevicePath(port));
}

std::string PortName::DevicePath() const {
    return path.empty() ? PortDevicePath(number) : path;
}

PortName ParsePortArgument(std::string_view text) {
    PortName name;
    if (text.find('/') != std::string_view::npos) {
        name.path = std::string(text);
        return name;
    }
    if (text.size() >= 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(text[2])) == 'M')
        text.remove_prefix(3);
    name.number = LeadingNumber(text);
    return name;
}

} // namespace quentaro
