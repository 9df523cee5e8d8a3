#pragma once

#include <string>

#include "model/SettingsImage.h"

namespace quentaro::cli {

// Loads the file and validates its record store as the editor's Open does, with the same
// messages (a validation failure shows the validator's text followed by "Can't edit " and
// the path). True when the editor would open the file.
bool OpenSettingsForCli(SettingsDocument& document, const std::string& path);

} // namespace quentaro::cli
