// Builds settings files (.qsf) from a text description: the default settings file
// data/6/61dflt.qsf and the test fixtures. The configuration block is written through the
// field table by report key, the list records with the list-record encoders, so the
// builder knows no layout of its own.
#pragma once

#include <string>

namespace quentaro::databuild {

// Reads the description, resolves its location codes against the location files under
// dataDir (the generation's own set), and writes the settings file to outputPath; then
// loads it back and validates its store. False after a message on any fault.
bool BuildSettingsFile(const std::string& descriptionPath, const std::string& dataDir,
                       const std::string& outputPath);

} // namespace quentaro::databuild
