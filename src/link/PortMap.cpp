/*
 * Turns port numbers into device paths, taking the user's directory of links first and the ttyS
 * nodes second. Nothing is cached: each query reads the environment and the file system again, so
 * a device plugged in or a link changed shows at the next call. Presence is decided in steps, from
 * the number to its link or built-in node, then to the device number, then to what sysfs tells.
 * The search for a free number and the making of a link use the same two tests.
 */
#include "link/PortMap.h"

#include "link/NetworkAddress.h"

#include "model/Text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quentaro {

std::string ConfigHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return std::string(entry->pw_dir) + "/.config";
    return "/tmp";
}

namespace {

// What sysfs says of a character device, when it knows it (pseudo-terminals it does not):
// it must be a tty, and a serial-core line without a chip behind it reports type 0.
bool SysfsSaysSerial(dev_t device) {
    // Sysfs files character devices by number: a node with major 4 and minor 64 is looked up as
    // /sys/dev/char/4:64.
    const std::string node = Format("/sys/dev/char/%u:%u", major(device), minor(device));
    char subsystem[PATH_MAX];
    const ssize_t n = ::readlink((node + "/subsystem").c_str(), subsystem, sizeof subsystem - 1);
    // No entry counts as serial, because the caller has already seen a character device and sysfs
    // has nothing to say against it.
    if (n <= 0)
        return true;
    // readlink() writes no terminating zero, so the length comes from n. Only the last component
    // matters: "../../class/tty" gives "tty".
    const std::string_view target(subsystem, static_cast<std::size_t>(n));
    if (target.substr(target.rfind('/') + 1) != "tty")
        return false;
    std::ifstream type(node + "/type");
    int value = -1;
    // Only a 0 that was really read rejects the device; a missing or unreadable type file accepts
    // it.
    return !(type >> value) || value != 0;
}

} // namespace

std::string PortOverrideDirectory() {
    return ConfigHome() + "/Halvex/QuentaroS/ports/";
}

std::string DeviceRoot() {
    const char* root = std::getenv("QUENTARO_DEVICE_ROOT");
    if (root == nullptr || root[0] != '/')
        return {};
    std::string path = root;
    // "/tree//" becomes "/tree" and a lone "/" becomes "", so that appending "/dev" never gives a
    // doubled slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path == "/" ? std::string() : path;
}

std::string PortLinkPath(int port) {
    if (port < kFirstPortNumber || port > kLastPortNumber)
        return {};
    return PortOverrideDirectory() + Format("COM%d", port);
}

bool PortLinked(int port) {
    const std::string link = PortLinkPath(port);
    struct stat info {};
    // lstat() looks at the entry itself, so a link that points nowhere still occupies its number.
    return !link.empty() && ::lstat(link.c_str(), &info) == 0;
}

std::string PortLinkTarget(int port) {
    const std::string link = PortLinkPath(port);
    if (link.empty())
        return {};
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string PortDevicePath(int port) {
    if (port < kFirstPortNumber || port > kLastPortNumber)
        return {};
    // The link's own path is returned, not its target; opening it follows the link. Without an
    // entry, port 4 gives /dev/ttyS3.
    if (PortLinked(port))
        return PortLinkPath(port);
    return DeviceRoot() + Format("/dev/ttyS%d", port - 1);
}

bool BuiltInPortPresent(int index) {
    const std::string root = DeviceRoot();
    if (!DeviceExists(root + Format("/dev/ttyS%d", index)))
        return false;
    // Under a device tree of its own, that tree's sysfs has the say.
    std::ifstream type(root + Format("/sys/class/tty/ttyS%d/type", index));
    int value = -1;
    return !(type >> value) || value != 0;
}

int LowestFreePortNumber() {
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n)
        if (!PortLinked(n) && !BuiltInPortPresent(n - 1))
            return n;
    return 0;
}

int AssignPortNumber(const std::string& device) {
    std::error_code error;
    // A failure here is not reported at once: symlink() then fails too, and its errno reaches the
    // caller.
    std::filesystem::create_directories(PortOverrideDirectory(), error);
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        if (PortLinked(n) || BuiltInPortPresent(n - 1))
            continue;
        // Another program may take the same number at the same moment: symlink() fails
        // then, and the next number is tried.
        if (::symlink(device.c_str(), PortLinkPath(n).c_str()) == 0)
            return n;
        // Any other error, such as a directory without write permission, would meet the next
        // number as well, so the search ends.
        if (errno != EEXIST)
            return 0;
    }
    errno = ENOSPC;
    return 0;
}

bool RemovePortLink(int port) {
    const std::string link = PortLinkPath(port);
    struct stat info {};
    // Judged without following the link, so a plain file or directory under this name stays.
    if (link.empty() || ::lstat(link.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    return ::unlink(link.c_str()) == 0;
}

bool DeviceExists(const std::string& path) {
    if (path.empty())
        return false;
    struct stat info {};
    // stat() follows links, so a COMn path is judged by the device behind it. st_rdev is that
    // device's number; st_dev would be the file system holding the node.
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           SysfsSaysSerial(info.st_rdev);
}

bool PortDeviceExists(int port) {
    if (port < kFirstPortNumber || port > kLastPortNumber)
        return false;
    if (PortLinked(port)) {
        // A serial device server's address counts as present: whether it answers shows
        // when it is used.
        if (const std::string target = PortLinkTarget(port); LooksLikeNetworkAddress(target))
            return ParseNetworkAddress(target).has_value();
        return DeviceExists(PortLinkPath(port));
    }
    return BuiltInPortPresent(port - 1);
}

std::string PortName::DevicePath() const {
    return path.empty() ? PortDevicePath(number) : path;
}

std::string_view WithoutComPrefix(std::string_view text) {
    // The casts matter: toupper() is undefined for negative char values. "com7" gives "7", and
    // "COM" alone gives "".
    if (text.size() >= 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(text[2])) == 'M')
        text.remove_prefix(3);
    return text;
}

} // namespace quentaro
