// Where the program's own files live: the data and help directories and the modules are
// found relative to the running program, beside it in the build tree (bin/data, bin/*.so)
// or under ../share/quentaro and ../lib/quentaro when installed.
#pragma once

#include <string>

namespace quentaro {

// Directory of the running program, with a trailing '/'.
std::string ProgramDirectory();
// The data directory with a trailing '/': <program dir>/data/ when it exists, else
// <program dir>/../share/quentaro/data/. QUENTARO_DATA_DIR in the environment overrides both.
std::string DataDirectory();
// The same rule for the compiled help (help/ beside the program, or share/quentaro/help).
std::string HelpDirectory();
// The path of a module the editor loads on first use (help window, printing): `fileName`
// beside the program when it is there, else in <program dir>/../lib/quentaro/.
// QUENTARO_MODULE_DIR in the environment names the folder instead.
std::string ModulePath(const std::string& fileName);

} // namespace quentaro
