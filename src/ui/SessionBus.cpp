/*
 * Decides from the environment and the file system whether a session bus can be had, and if not,
 * sets a refusing address for a while. The constructor sets the variable, and Settle or else the
 * destructor removes it. mRefusing records that the variable is still ours to remove.
 */
#include "ui/SessionBus.h"

#include <QDBusConnection>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quentaro {

namespace {

// Where the D-Bus library looks for dbus-launch before the directories of PATH.
constexpr const char* kProgramDir = "/usr/bin";

bool IsSocket(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool IsProgram(const std::string& file) {
    struct stat info {};
    // Directories can pass the X_OK test too, so a regular file is required first.
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

} // namespace

bool SessionBusReachable(const char* address, const char* runtimeDir, const std::string& programDir,
                         const char* path, const std::function<bool(const std::string&)>& isSocket,
                         const std::function<bool(const std::string&)>& isProgram) {
    if (address != nullptr)
        return true;
    if (runtimeDir != nullptr && *runtimeDir != '\0' && isSocket(std::string(runtimeDir) + "/bus"))
        return true;
    if (isProgram(programDir + "/dbus-launch"))
        return true;
    // Without PATH the library's search takes the system's default; an empty entry is the
    // current directory, as for the shell.
    std::string_view rest = path != nullptr ? path : "/bin:/usr/bin";
    for (;;) {
        const std::size_t colon = rest.find(':');
        // At the last entry colon is npos, and substr takes all that is left. "/a::/b" tries /a,
        // then the current directory, then /b.
        const std::string_view dir = rest.substr(0, colon);
        if (isProgram((dir.empty() ? std::string(".") : std::string(dir)) + "/dbus-launch"))
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

CSessionBusCheck::CSessionBusCheck() {
    mRefusing = !SessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                     std::getenv("XDG_RUNTIME_DIR"), kProgramDir,
                                     std::getenv("PATH"), IsSocket, IsProgram);
    if (mRefusing)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBusAddress, 1);
}

CSessionBusCheck::~CSessionBusCheck() {
    // mRefusing is true only if the variable was absent at the start, so removing it restores the
    // environment.
    if (mRefusing)
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void CSessionBusCheck::Settle() {
    if (!mRefusing)
        return;
    // The attempt must come while the refusing address is still set; after unsetenv the library
    // would search for a bus itself.
    QDBusConnection::sessionBus();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    mRefusing = false;
}

} // namespace quentaro
