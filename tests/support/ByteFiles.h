// Files as byte vectors, for the link tests that compare what a transfer wrote with what a
// unit holds.
#pragma once

#include "model/SettingsImage.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quentaro::test {

// A whole file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A settings file's bytes: the image, then its version byte.
inline std::vector<std::uint8_t> SettingsFileData(const SettingsImage& image, std::uint8_t version) {
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    bytes.push_back(version);
    return bytes;
}

// The names in a directory but "." and "..", sorted.
inline std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quentaro::test
