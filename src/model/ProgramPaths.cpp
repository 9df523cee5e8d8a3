/*
 * Resolves the folders and module files the program needs at run time, starting from the folder of
 * the running executable. A non-empty environment variable wins, and its value is used without
 * checking that it exists. Otherwise the place beside the program is probed first, then the
 * installed one. Nothing is cached, so each call repeats the lookup.
 */
#include "model/ProgramPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace quentaro {

namespace {
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string FindBeside(const char* environmentName, const std::string& name) {
    if (const char* overridden = std::getenv(environmentName); overridden && *overridden)
        return WithSlash(overridden);
    const std::string here = ProgramDirectory();
    if (IsDirectory(here + name))
        return here + name + "/";
    const std::string installed = here + "../share/quentaro/" + name;
    if (IsDirectory(installed))
        return installed + "/";
    // With neither directory present, the path beside the program is returned anyway, so callers
    // can receive a directory that does not exist.
    return here + name + "/";
}
} // namespace

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "./";
    // readlink does not add a terminating null, so the length must come from n.
    std::string path(buffer, static_cast<std::size_t>(n));
    // Keeps the last slash: "/opt/bin/app" gives "/opt/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

std::string DataDirectory() { return FindBeside("QUENTARO_DATA_DIR", "data"); }

std::string HelpDirectory() { return FindBeside("QUENTARO_HELP_DIR", "help"); }

std::string ModulePath(const std::string& fileName) {
    if (const char* overridden = std::getenv("QUENTARO_MODULE_DIR"); overridden && *overridden)
        return WithSlash(overridden) + fileName;
    const std::string here = ProgramDirectory();
    if (::access((here + fileName).c_str(), F_OK) == 0)
        return here + fileName;
    // Returned without a probe, so a module missing from both places shows up only when the caller
    // loads it.
    return here + "../lib/quentaro/" + fileName;
}

} // namespace quentaro
