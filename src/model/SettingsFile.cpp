#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "model/FileIo.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

namespace quentaro {

const char* VersionText(std::uint8_t configVersion) {
    return configVersion < kConfigVersionNew ? "(5.12x)" : "(6.1)";
}

std::uint16_t ComputeConfigChecksum(const SettingsImage& image) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < kConfigBlockEnd; ++i)
        sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(image[i]));
    return sum;
}

void UpdateConfigChecksum(SettingsImage& image) {
    WriteWord(image, kChecksumOffset, ComputeConfigChecksum(image));
}

bool ConfigChecksumBad(const SettingsImage& image) {
    return ReadWord(image, kChecksumOffset) != ComputeConfigChecksum(image);
}

std::uint16_t ReadSettingsVersion(SettingsImage& image) {
    RecordStore store(image);
    const std::uint16_t at = store.FindRecord(0, kTagSettingsVersion);
    if (at == kNoRecord)
        return 0;
    std::uint8_t record[kSettingsVersionSize] = {};
    // A record too short to hold the number and its checksum carries no settings version.
    if (store.ReadRecord(record, at, sizeof record) < kSettingsVersionSize)
        return 0;
    return static_cast<std::uint16_t>(record[2] | (record[3] << 8));
}

namespace {

void ShowFileError(const std::string& text) {
    ShowMessage("Error", text, MsgIcon::Warning, MsgButtons::Ok);
}

// The file a save really replaces: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new, empty file beside the target with the usual mode (umask applied).
int CreateSiblingFile(const std::string& target, std::string& name) {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string stem = DirectoryOf(target) + "/." + BaseNameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + Format("%06x", static_cast<unsigned>(random() & 0xFFFFFF)) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

SettingsDocument::SettingsDocument() = default;

int SettingsDocument::LoadSettingsFile(const std::string& path) {
    const char* name = path.c_str();
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ShowSystemError(Format("Can't open %s", name));
        return -1;
    }
    SettingsImage loaded{};
    std::uint8_t version = 0;
    std::string failure;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ShowSystemError(Format("Can't get file size %s", name));
        ::close(fd);
        return -1;
    }
    if (ReadFully(fd, loaded.data(), loaded.size()) != loaded.size() ||
        ReadFully(fd, &version, 1) != 1)
        failure = Format("File %s is damaged or not an OVRIN settings file", name);
    else if (version < 3)
        failure = Format("File %s is pre config version 3, can't edit", name);
    else if (version != kConfigVersionOld && version != kConfigVersionNew)
        failure = Format("File %s has a bad version number (0x%02x), can't edit", name, version);
    ::close(fd);

    // The checks on the loaded bytes run on this scratch copy; the open document stays as
    // it is until the file is known to be good.
    if (failure.empty() && quentaro::ConfigChecksumBad(loaded))
        failure = Format("File %s is damaged or not an OVRIN settings file (bad checksum)", name);
    if (failure.empty() && quentaro::ReadSettingsVersion(loaded) == 0)
        failure = Format("File %s is from a version less than 5.124, unable to edit.", name);
    if (!failure.empty()) {
        ShowFileError(failure);
        return -1;
    }
    mCurrent = loaded;
    mReference = loaded;
    mConfigVersion = version;
    return 0;
}

int SettingsDocument::WriteSettingsFile(const std::string& path, const SettingsImage& image) {
    UpdateConfigChecksum();
    const char* name = path.c_str();
    const std::string target = ResolveTarget(path);

    // Replacing a file the user may not write to is refused, as writing it in place would be.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        ShowSystemError(Format("Can't write to %s", name));
        return -1;
    }

    std::string temporary;
    const int fd = CreateSiblingFile(target, temporary);
    if (fd < 0) {
        ShowSystemError(Format("Can't write to %s", name));
        return -1;
    }
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);

    const std::uint8_t version = mConfigVersion;
    const char* failure = nullptr;
    if (!WriteFully(fd, image.data(), image.size()))
        failure = "Can't write to %s (write1)";
    else if (!WriteFully(fd, &version, 1) || ::fsync(fd) != 0)
        failure = "Can't write to %s (write2)";
    if (::close(fd) != 0 && failure == nullptr)
        failure = "Can't write to %s (write2)";
    if (failure == nullptr && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = "Can't write to %s";
    if (failure != nullptr) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        ShowSystemError(Format(failure, name));
        return -1;
    }
    return 0;
}

int SettingsDocument::CheckReceivedImage(const SettingsImage& image) {
    if (quentaro::ConfigChecksumBad(image)) {
        ShowFileError(
            "Internal error - Temporary data is damaged or not an OVRIN settings file (bad checksum)");
        return -1;
    }
    SettingsImage scratch = image;
    return quentaro::ReadSettingsVersion(scratch);
}

namespace {
SettingsDocument* gActiveDocument = nullptr;
}

SettingsDocument* ActiveDocument() { return gActiveDocument; }

void SetActiveDocument(SettingsDocument* document) { gActiveDocument = document; }

} // namespace quentaro
