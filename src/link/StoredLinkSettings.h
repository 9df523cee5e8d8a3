// The serial port and speed that the editor's Direct Settings dialog stores, read without
// Qt so that the command-line tool uses the same ones.
//
// The editor keeps them with QSettings in an INI file: ConfigHome()/Halvex/QuentaroS.conf,
// group [Settings], keys OvrinPort and OvrinBaud, each a decimal number. A missing file,
// group or key, or a value that is not a number, keeps the default (port 1, 9600 baud).
#pragma once

#include <cstdint>
#include <string>

namespace quentaro {

struct StoredLinkSettings {
    std::int32_t port = 1;
    std::int32_t baud = 9600;
};

inline constexpr long kStoredSettingsMaxBytes = 64 * 1024;

// ConfigHome() + "/Halvex/QuentaroS.conf".
std::string StoredSettingsFile();

StoredLinkSettings ReadStoredLinkSettings(const std::string& path = StoredSettingsFile());

} // namespace quentaro
