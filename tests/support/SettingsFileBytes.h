// The bytes of a settings file made of an image and its version byte, for fixtures.
#pragma once

#include "model/SettingsImage.h"

#include <cstdint>
#include <string>

namespace quentaro::test {

inline std::string FileBytes(const SettingsImage& image, std::uint8_t version) {
    std::string bytes(image.begin(), image.end());
    bytes.push_back(static_cast<char>(version));
    return bytes;
}

} // namespace quentaro::test
