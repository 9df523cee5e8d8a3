/*
 * Loads a shared module and looks up one function in it, handing any failure back as text that
 * ReportModuleFailure can print. On success the reason is left untouched, so callers clear an old
 * one themselves.
 */
#include "ui/Modules.h"

#include "model/ProgramPaths.h"
#include "model/UserPrompt.h"

#include <cstdio>
#include <dlfcn.h>

namespace quentaro {

void* ModuleFunction(const char* fileName, const char* symbol, QString& reason) {
    const std::string path = ModulePath(fileName);
    // Never closed: the module's code (the help window's, for one) lives as long as the
    // program.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // Read straight away and once, because dlerror clears its message when it is read.
        const char* error = ::dlerror();
        reason = error != nullptr
                     ? QString::fromLocal8Bit(error)
                     : QString::fromStdString(path) + QStringLiteral(": cannot be loaded");
        return nullptr;
    }
    ::dlerror();
    // The dlerror call just before drops any older message, so the one read below belongs to this
    // lookup.
    void* function = ::dlsym(module, symbol);
    if (function == nullptr) {
        const char* error = ::dlerror();
        reason = error != nullptr ? QString::fromLocal8Bit(error)
                                  : QString::fromStdString(path) + QStringLiteral(": no ") +
                                        QString::fromLatin1(symbol);
    }
    return function;
}

void ReportModuleFailure(const QString& what, const QString& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kAppName, what.toLocal8Bit().constData(),
                 reason.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace quentaro
