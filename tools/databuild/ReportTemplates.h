// Builds the settings report templates data/show.dat and data/6/show.dat from one list of
// report keys (data/sources/report-keys.txt).
#pragma once

#include <string>

namespace quentaro::databuild {

// Writes show.dat (keys marked "6.1:" left out) and 6/show.dat under dataDir. False after
// a message when a line is malformed, a key is listed twice or too long for the reader.
bool BuildReportTemplates(const std::string& keysPath, const std::string& dataDir);

} // namespace quentaro::databuild
