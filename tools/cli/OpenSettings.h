#pragma once

#include <string>

#include "model/SettingsImage.h"

namespace quentaro::cli {

// The one check of a settings file that every command runs before it uses one (check,
// report, diff, put), the same as the editor's Open: the file loads (a regular file, the
// version byte, the checksum, a settings version), its record store is sound (a fault
// shows the validator's text followed by "Can't edit " and the path) and every location
// it names is in the location data of its generation ("FIPS data inconsistant, settings
// file can't be used"). A file longer than a settings file is refused as well: what
// follows the version byte would be lost by a put and hidden by a diff. True when the file
// can be used.
bool OpenSettingsForCli(SettingsDocument& document, const std::string& path);


} // namespace quentaro::cli
