// Test support that needs the application: a main window started as the program starts it.
#include "GuiTestSupport.h"

#include "app/MainSheet.h"

namespace quentaro::test {

std::unique_ptr<CMainSheet> StartSheet(StartupOptions options, const std::string& defaultFile,
                                       bool* started) {
    if (options.mDefaultFile.empty())
        options.mDefaultFile = defaultFile;
    auto sheet = std::make_unique<CMainSheet>();
    sheet->ApplyStartupOptions(options);
    const bool ok = sheet->Startup();
    if (started != nullptr)
        *started = ok;
    return sheet;
}

std::unique_ptr<CMainSheet> StartSheetOnSite(const SheetFixture& fixture) {
    StartupOptions options;
    options.mFileName = fixture.file;
    bool started = false;
    auto sheet = StartSheet(options, fixture.defaultFile, &started);
    if (!started)
        sheet.reset();
    return sheet;
}

} // namespace quentaro::test
