// The 8192-byte image of a unit's configuration memory and the document that holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quentaro {

inline constexpr std::size_t kImageSize = 8192;
using SettingsImage = std::array<std::uint8_t, kImageSize>;

// Regions of the image.
inline constexpr std::size_t kConfigBlockEnd = 291;   // bytes 0-290 are the ConfigBlock
inline constexpr std::size_t kChecksumOffset = 291;   // 16-bit little-endian checksum
inline constexpr std::size_t kStoreOffset = 600;      // start of the record store
inline constexpr std::size_t kStoreSize = kImageSize - kStoreOffset; // 7592

// ConfigVersion: the byte that follows the image in a settings file.
inline constexpr std::uint8_t kConfigVersionOld = 3; // "(5.12x)"
inline constexpr std::uint8_t kConfigVersionNew = 5; // "(6.1)"

// The length of a settings file: the image and the ConfigVersion byte.
inline constexpr std::size_t kSettingsFileSize = kImageSize + 1;
// How much of a file a load reads at most beyond that (enough to tell a longer one).
inline constexpr std::size_t kLoadLimit = 1u << 20;
// Shown when a settings file to read is no regular file ("%s": the path).
inline constexpr const char* kNotRegularFileText = "Can't open %s: it is not a regular file";

// "(5.12x)" below generation 5, "(6.1)" from it on.
const char* VersionText(std::uint8_t configVersion);

// Little-endian helpers on the image.
inline std::uint16_t ReadWord(const SettingsImage& image, std::size_t offset) {
    return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}
inline void WriteWord(SettingsImage& image, std::size_t offset, std::uint16_t value) {
    image[offset] = static_cast<std::uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The ConfigBlock checksum: the 16-bit sum of bytes 0-290, each taken as a signed byte.
std::uint16_t ComputeConfigChecksum(const SettingsImage& image);
void UpdateConfigChecksum(SettingsImage& image);
bool ConfigChecksumBad(const SettingsImage& image);

// The settings version of an image (record tag 13), 0 when it has none. The search may
// show the store's own messages ("Settings File Error").
std::uint16_t ReadSettingsVersion(SettingsImage& image);

// The open document: the current image the pages and the store work on, the reference
// image (content as last loaded or saved) and the file's ConfigVersion. The main window
// owns one; the command-line tool makes its own.
class SettingsDocument {
public:
    SettingsDocument();

    SettingsImage& CurrentImage() { return mCurrent; }
    const SettingsImage& CurrentImage() const { return mCurrent; }
    SettingsImage& ReferenceImage() { return mReference; }
    const SettingsImage& ReferenceImage() const { return mReference; }

    // 0 on success, -1 after telling the user why; on failure nothing changes. A path
    // that names no regular file (a FIFO, a device, a directory) is refused at once.
    int LoadSettingsFile(const std::string& path);
    // The bytes the file held when it was last loaded (all of them, up to kLoadLimit + 1),
    // empty before any load.
    const std::vector<std::uint8_t>& LoadedBytes() const { return mLoadedBytes; }
    // Writes the image and mConfigVersion; first brings the current image's checksum up
    // to date. The file is written beside the target and renamed over it when complete,
    // so a failed write leaves the previous file as it was. 0 or -1 (after a message).
    int WriteSettingsFile(const std::string& path, const SettingsImage& image);

    void UpdateConfigChecksum() { quentaro::UpdateConfigChecksum(mCurrent); }
    bool ConfigChecksumBad() const { return quentaro::ConfigChecksumBad(mCurrent); }
    std::uint16_t ReadSettingsVersion() { return quentaro::ReadSettingsVersion(mCurrent); }
    // -1 (after a message) when the image's ConfigBlock checksum is bad, else its settings
    // version. The current image is unchanged afterwards.
    int CheckReceivedImage(const SettingsImage& image);

    // True when the current image differs from the reference image in any byte.
    bool ImagesDiffer() const { return mCurrent != mReference; }

    std::uint8_t mConfigVersion = kConfigVersionNew;

private:
    SettingsImage mCurrent{};
    SettingsImage mReference{};
    std::vector<std::uint8_t> mLoadedBytes;
};

// The process-wide accessor to the open document, set by its owner (the main window,
// the command-line tool). Pages and list records reach the current image through it.
SettingsDocument* ActiveDocument();
void SetActiveDocument(SettingsDocument* document);

} // namespace quentaro
