#include "model/FileIo.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

SettingsDocument::SettingsDocument() = default;

int SettingsDocument::LoadSettingsFile(const std::string& path) {
    const char* name = path.c_str();
    // Without waiting: a FIFO would block the open until some program writes to it.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ShowSystemError(Format("Can't open %s", name));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ShowSystemError(Format("Can't get file size %s", name));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        ShowFileError(Format(kNotRegularFileText, name));
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The whole file, read once: what is checked is what was on the disk. A file far
    // larger than a settings file is read only as far as needed to tell that it is.
    std::vector<std::uint8_t> bytes = ReadAtMost(
        fd, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), kLoadLimit + 1);
    ::close(fd);

    SettingsImage loaded{};
    std::uint8_t version = 0;
    std::string failure;
    if (bytes.size() < kImageSize + 1)
        failure = Format("File %s is damaged or not an OVRIN settings file", name);
    else if ((version = bytes[kImageSize]) < 3)
        failure = Format("File %s is pre config version 3, can't edit", name);
    else if (version != kConfigVersionOld && version != kConfigVersionNew)
        failure = Format("File %s has a bad version number (0x%02x), can't edit", name, version);
    if (failure.empty())
        std::copy(bytes.begin(), bytes.begin() + kImageSize, loaded.begin());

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
    mLoadedBytes = std::move(bytes);
    return 0;
}

int SettingsDocument::WriteSettingsFile(const std::string& path, const SettingsImage& image) {
    UpdateConfigChecksum();
    const std::uint8_t version = mConfigVersion;
    const FilePiece pieces[] = {
        {image, "Can't write to %s (write1)"},
        {std::span(&version, 1), "Can't write to %s (write2)"},
    };
    return ReplaceFile(path, pieces, "Can't write to %s");
}

int SettingsDocument::CheckReceivedImage(const SettingsImage& image) {
    if (quentaro::ConfigChecksumBad(image)) {
        ShowFileError("Internal error - Temporary data is damaged or not an OVRIN settings file "
                      "(bad checksum)");
        return -1;
    }
    SettingsImage scratch = image;
    return quentaro::ReadSettingsVersion(scratch);
}

namespace {
SettingsDocument* gActiveDocument = nullptr;
}

SettingsDocument* ActiveDocument() {
    return gActiveDocument;
}

void SetActiveDocument(SettingsDocument* document) {
    gActiveDocument = document;
}

} // namespace quentaro
