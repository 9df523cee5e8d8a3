#include "OpenSettings.h"

#include "model/RecordStore.h"
#include "model/UserPrompt.h"

namespace quentaro::cli {

bool OpenSettingsForCli(SettingsDocument& document, const std::string& path) {
    if (document.LoadSettingsFile(path) != 0)
        return false;
    const std::string fault = RecordStore(document.CurrentImage()).ValidateStore();
    if (!fault.empty()) {
        ShowMessage(kAppName, fault + "Can't edit " + path, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return true;
}

} // namespace quentaro::cli
