// Builds settings images from code: the smallest editable image, records appended in
// order. Used by the data builders, the unit emulator and the tests, so no fixture is
// ever a hand-edited run of bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/SettingsImage.h"

namespace quentaro {

// An image whose ConfigBlock is all zero (with its checksum), whose store holds the INIT
// record (initLength bytes, payload zero), the settings-version record and END.
SettingsImage MakeMinimalImage(std::uint16_t settingsVersion, std::uint8_t initLength = 3);

// The bytes of a settings-version record (tag 13, length 5).
std::vector<std::uint8_t> SettingsVersionRecord(std::uint16_t settingsVersion);

} // namespace quentaro
