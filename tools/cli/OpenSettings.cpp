/*
 * Loads a settings file into the caller's document and accepts it only after its length, its
 * record store and its locations have been checked in that order. The first failure returns false,
 * so a later check runs only on an image that passed the earlier ones. The document is filled by
 * the load itself, so after false its content must not be used.
 */
#include "OpenSettings.h"

#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

namespace quentaro::cli {

bool OpenSettingsForCli(SettingsDocument& document, const std::string& path) {
    if (document.LoadSettingsFile(path) != 0)
        return false;
    const std::size_t size = document.LoadedBytes().size();
    if (size > kSettingsFileSize) {
        // A load reads at most kLoadLimit + 1 bytes: beyond that the length is a bound.
        const std::string shown =
            size > kLoadLimit ? Format("more than %zu", kLoadLimit) : std::to_string(size);
        ShowMessage("Error", Format("File %s is longer than an OVRIN settings file (%s bytes, "
                                    "not 8193), can't use it",
                                    path.c_str(), shown.c_str()),
                    MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    const std::string fault = RecordStore(document.CurrentImage()).ValidateStore();
    if (!fault.empty()) {
        ShowMessage(kAppName, fault + "Can't edit " + path, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    // This catalog serves only the check and ends with the function; a command that needs location
    // names loads its own.
    LocationCatalog catalog;
    if (!catalog.LoadCatalogs(document))
        return false;
    if (!catalog.LocationsConsistent(document.CurrentImage())) {
        ShowMessage(kFipsInconsistentCaption, kFipsInconsistentText, MsgIcon::Error,
                    MsgButtons::Ok);
        return false;
    }
    return true;
}

} // namespace quentaro::cli
