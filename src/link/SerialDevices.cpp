/*
 * Finds the serial devices of the system, matches them with the port numbers and words the
 * messages for a failed open. The search goes from built-in ports to by-id links to bare ttyACM
 * and ttyUSB nodes, and device numbers collected on the way keep a later step from listing a
 * device that an earlier one found. The survey then compares those device numbers with the ones
 * behind ports 1 to 31, which splits the devices into numbered and unnumbered. The failure text
 * draws on the same port paths and adds advice when permission was the reason.
 */
#include "link/SerialDevices.h"

#include "link/SerialPort.h"
#include "model/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quentaro {

namespace {

bool HasDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The names in a directory, without "." and "..".
std::vector<std::string> DirectoryNames(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    // A directory that is missing or can't be read gives an empty list, so a system without by-id
    // links needs no special case.
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// ttyUSB2 before ttyUSB10: the prefix by text, then the number behind it.
bool NodeOrder(const std::string& a, const std::string& b) {
    // "/dev/ttyUSB10" splits into "/dev/ttyUSB" and 10. A name without digits gets -1 and so comes
    // before the same prefix with 0.
    const auto split = [](const std::string& path) {
        std::size_t digits = path.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(path[digits - 1])))
            --digits;
        const std::string number = path.substr(digits);
        // Nine digits at most fit an int; a longer number sorts after every shorter one.
        const long long value = number.empty()         ? -1
                                : number.size() > 9 ? (1LL << 40) + static_cast<long long>(number.size())
                                                    : std::stoll(number);
        return std::make_pair(path.substr(0, digits), value);
    };
    return split(a) < split(b);
}

bool DeviceNumber(const std::string& path, dev_t& device) {
    struct stat info {};
    // stat() follows links, so a by-id link and the node it leads to give the same number, which
    // is how duplicates are recognized.
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    device = info.st_rdev;
    return true;
}

// The names with this prefix and a number behind it: ttyUSB0, ttyUSB1...
std::vector<std::string> NumberedNodes(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> nodes;
    for (const std::string& name : DirectoryNames(dir)) {
        // The name must be longer than the prefix, since all_of() is true for an empty range and
        // would let a bare "ttyUSB" through. A name like "ttySAC0" fails on its letters.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            nodes.push_back(dir + "/" + name);
    }
    std::sort(nodes.begin(), nodes.end(), NodeOrder);
    return nodes;
}

std::string UserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "USER";
}

// True when this process carries group `gid` (as its own or a supplementary group).
bool ProcessHasGroup(gid_t gid) {
    // Checked apart from the list below, because getgroups() need not include the effective group.
    if (::getegid() == gid)
        return true;
    // A size of 0 asks only for the count, which then sizes the buffer for the second call.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// True when the group database lists the user as a member of `group`.
bool ListedInGroup(const group& entry, const std::string& user) {
    // The list ends with a null pointer. It usually leaves out users who have this group as their
    // primary one.
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (user == *member)
            return true;
    return false;
}

} // namespace

// Splits a udev by-id name: "usb-Acme_Widget_USB_UART_A123-if00-port0" gives the bus "usb", the
// serial "A123" and the product "Acme Widget". A name without a dash leaves the bus as it was.
void ParseByIdName(std::string_view name, SerialDevice& device) {
    // The bus in front.
    if (const auto dash = name.find('-'); dash != std::string_view::npos) {
        device.bus = std::string(name.substr(0, dash));
        name.remove_prefix(dash + 1);
    }
    // "-ifNN" and "-portN" behind.
    if (const auto interfaceAt = name.rfind("-if"); interfaceAt != std::string_view::npos)
        name = name.substr(0, interfaceAt);
    std::vector<std::string> words;
    std::size_t start = 0;
    // The last word ends at the end of the name, which puts start one past it and stops the loop.
    // Doubled underscores give empty words, which are skipped.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('_', start), name.size());
        if (end > start)
            words.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    device.serial.clear();
    // The last word is taken for a serial only with a digit in it and two words before it, so
    // "Acme_Widget2" stays a product whole.
    if (words.size() >= 3 && HasDigit(words.back())) {
        device.serial = words.back();
        words.pop_back();
    }
    // Done after the serial is taken off, since these words stand before it. Two words always
    // stay, so "Acme_USB" keeps its name.
    while (words.size() > 2 && (words.back() == "USB" || words.back() == "UART"))
        words.pop_back();
    device.product.clear();
    for (const std::string& word : words)
        device.product += (device.product.empty() ? "" : " ") + word;
}

std::string SerialDevice::Name() const {
    // Shown as the system names it, without the root of a redirected device tree.
    const std::string root = DeviceRoot();
    const std::string shown =
        !root.empty() && node.compare(0, root.size(), root) == 0 ? node.substr(root.size()) : node;
    if (kind == SerialDeviceKind::BuiltIn)
        return "Serial port (" + shown + ")";
    // An empty bus is the case of a node found without a by-id link; it is named as USB.
    std::string name = bus == "usb" || bus.empty() ? "USB serial" : "Serial adapter";
    if (!product.empty())
        name += ": " + product;
    if (!serial.empty())
        name += ", serial " + serial;
    return name + " (" + shown + ")";
}

std::vector<SerialDevice> FindSerialDevices() {
    const std::string root = DeviceRoot();
    std::vector<SerialDevice> found;

    // Device numbers listed already: a node reached under a second name is the same device.
    std::vector<dev_t> named;
    // Built-in ports come first so that their device numbers are known before the by-id links are
    // read; a link to one of them is then not listed again as an adapter.
    for (const std::string& node : NumberedNodes(root + "/dev", "ttyS")) {
        // A name whose number no port could have (ttyS99999999999) is no built-in port.
        const std::string digits = node.substr(node.rfind("ttyS") + 4);
        // The limit also protects stoi(), which throws when the number exceeds an int; nine digits
        // always fit.
        if (digits.size() > 9)
            continue;
        const int index = std::stoi(digits);
        dev_t device{};
        if (BuiltInPortPresent(index)) {
            found.push_back({SerialDeviceKind::BuiltIn, node, {}, {}, {}, {}});
            if (DeviceNumber(node, device))
                named.push_back(device);
        }
    }

    std::vector<SerialDevice> adapters;
    const std::string byId = root + "/dev/serial/by-id";
    std::vector<std::string> links = DirectoryNames(byId);
    // readdir() promises no order. When several links lead to one device the first is kept, so
    // sorting makes that choice repeatable.
    std::sort(links.begin(), links.end());
    for (const std::string& link : links) {
        const std::string path = byId + "/" + link;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        std::filesystem::path node(std::string(target, static_cast<std::size_t>(n)));
        // Such links are normally relative to their own directory: "../../ttyUSB0" is joined to
        // /dev/serial/by-id and later normalized to /dev/ttyUSB0.
        if (node.is_relative())
            node = std::filesystem::path(byId) / node;
        dev_t device{};
        // These tests go through the link, so one left pointing nowhere is dropped here.
        if (!DeviceNumber(path, device) || !DeviceExists(path) ||
            std::find(named.begin(), named.end(), device) != named.end())
            continue;
        SerialDevice adapter;
        adapter.kind = SerialDeviceKind::Adapter;
        adapter.node = node.lexically_normal().string();
        adapter.stablePath = path;
        ParseByIdName(link, adapter);
        adapters.push_back(adapter);
        named.push_back(device);
    }
    // Picks up adapters that no by-id link led to. Their bus, product, serial and stable path stay
    // empty.
    for (const char* prefix : {"ttyACM", "ttyUSB"}) {
        for (const std::string& node : NumberedNodes(root + "/dev", prefix)) {
            dev_t device{};
            if (!DeviceNumber(node, device) || !DeviceExists(node) ||
                std::find(named.begin(), named.end(), device) != named.end())
                continue;
            SerialDevice adapter;
            adapter.kind = SerialDeviceKind::Adapter;
            adapter.node = node;
            adapters.push_back(adapter);
        }
    }
    // Both passes are merged by node, so ttyACM0 comes before ttyUSB2 and ttyUSB2 before ttyUSB10,
    // however each was found. The built-in ports stay in front.
    std::sort(adapters.begin(), adapters.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return NodeOrder(a.node, b.node); });
    found.insert(found.end(), adapters.begin(), adapters.end());
    return found;
}

PortSurvey SurveyPorts() {
    PortSurvey survey;
    std::vector<SerialDevice> devices = FindSerialDevices();
    // Runs parallel to devices: an entry turns true once some port number leads to that device.
    std::vector<bool> numbered(devices.size(), false);
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        const bool linked = PortLinked(n);
        const bool present = PortDeviceExists(n);
        // A link whose device is absent is still listed, with present false; only numbers with
        // neither are left out.
        if (!linked && !present)
            continue;
        NumberedPort port;
        port.number = n;
        port.devicePath = PortDevicePath(n);
        port.linkTarget = linked ? PortLinkTarget(n) : std::string();
        port.present = present;
        dev_t device{};
        // A port linked to a network address can be present without a device number; it keeps an
        // empty name.
        if (present && DeviceNumber(port.devicePath, device)) {
            // The loop runs on after a match, so every entry with this device number is marked and
            // none returns as unnumbered; the first match gives the name.
            for (std::size_t i = 0; i < devices.size(); ++i) {
                dev_t other{};
                if (DeviceNumber(devices[i].node, other) && other == device) {
                    numbered[i] = true;
                    if (port.name.empty())
                        port.name = devices[i].Name();
                }
            }
        }
        survey.numbered.push_back(port);
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (!numbered[i])
            survey.unnumbered.push_back(devices[i]);
    return survey;
}

std::string PermissionAdvice(const std::string& device) {
    struct stat info {};
    if (device.empty() || ::stat(device.c_str(), &info) != 0)
        return {};
    const group* owner = ::getgrgid(info.st_gid);
    const std::string user = UserName();
    // Both bits are needed: mode 0660 passes, 0640 does not, and joining the group would then not
    // be enough.
    const bool groupMayUse = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // Without a named group, with group 0, or with too few group rights, joining a group is not
    // offered as the remedy.
    if (owner == nullptr || info.st_gid == 0 || !groupMayUse)
        return "You may not open " + device +
               ". Ask the computer's administrator for the right to read and write it.";
    const std::string name = owner->gr_name;
    // The group database shows a new membership at once, while a running process keeps the groups
    // it started with. Listed but not carried therefore means a new login is needed.
    if (ListedInGroup(*owner, user) && !ProcessHasGroup(info.st_gid))
        return "You may not open " + device + " yet: you were added to the group " + name +
               ", which takes effect at your next login. Log out and in again.";
    return "You may not open " + device + ": only members of the group " + name +
           " may. Join it with\n    sudo usermod -aG " + name + " " + user +
           "\nthen log out and in again.";
}

std::string DescribePortOpenFailure(const PortName& port, unsigned baud, int error) {
    std::string detail;
    std::string device;
    if (!port.path.empty()) {
        device = port.path;
        detail = "Port: " + port.path + "\n";
    } else {
        detail = Format("Port: COM%d\n", port.number);
        device = PortDevicePath(port.number);
        // A number outside the range has no device to describe, so the error code is not used.
        if (device.empty())
            return detail + Format("Device: none (port numbers are %d to %d)", kFirstPortNumber,
                                   kLastPortNumber);
        // Shows where the link points rather than the COMn path; a port without a link has no
        // target and shows its ttyS node.
        const std::string target = PortLinkTarget(port.number);
        detail += "Device: " + (target.empty() ? device : target) + "\n";
    }
    // An unsupported speed replaces the system's error text and the permission advice.
    if (!SerialPort::SupportsSpeed(baud))
        return detail + Format("Speed: %u baud is not a speed a serial line can be set to", baud);
    detail += std::string("Reason: ") + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        // The advice is empty when the device can't be examined; the reason then stands alone.
        const std::string advice = PermissionAdvice(device);
        if (!advice.empty())
            detail += "\n" + advice;
    }
    return detail;
}

} // namespace quentaro
