// The modules the editor loads the first time it needs them (the help window, printing),
// so that the program starts without the libraries they bring. A module is found by
// ModulePath: beside the program in the build tree, in ../lib/quentaro when installed.
#pragma once

#include <QString>

namespace quentaro {

// The address of the function `symbol` in the module `fileName`, loaded on the first call
// and kept loaded; nullptr when the module is missing, cannot be loaded or lacks the
// function, with the loader's reason in `reason`.
void* ModuleFunction(const char* fileName, const char* symbol, QString& reason);

template <typename Function>
Function ModuleFunction(const char* fileName, const char* symbol, QString& reason) {
    return reinterpret_cast<Function>(ModuleFunction(fileName, symbol, reason));
}

// Writes "PROGRAM: WHAT: REASON" to standard error: a module that cannot be loaded is
// reported there, the user sees what the command shows when it fails.
void ReportModuleFailure(const QString& what, const QString& reason);

} // namespace quentaro
