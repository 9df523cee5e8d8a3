#include "pages/ListPageDialogs.h"

#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "pages/PageHost.h"
#include "refdata/LocationCatalog.h"

namespace quentaro {

namespace {

// The Name dialog, as the filter and header pages run it.
std::optional<NamePick> AskName(NameMode mode, QWidget* parent) {
    CNameDialog dialog(mode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

// The Select Location dialog over the loaded location catalog.
std::optional<LocationPick> AskLocation(std::int32_t presetCode, LocationWildcards wildcards,
                                        QWidget* parent) {
    CSelectLocationDialog dialog(Catalog(), parent);
    dialog.mLocationCode = presetCode;
    dialog.mWildcardMode = wildcards;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LocationPick{dialog.mLocationWord, dialog.mLocationCode, dialog.mLocationText};
}

ListPageDialogs& Installed() {
    static ListPageDialogs dialogs{AskName, AskLocation};
    return dialogs;
}

} // namespace

ListPageDialogs& CurrentListPageDialogs() {
    return Installed();
}

ScopedListPageDialogs::ScopedListPageDialogs(ListPageDialogs dialogs)
    : mPrevious(std::exchange(Installed(), std::move(dialogs))) {}

ScopedListPageDialogs::~ScopedListPageDialogs() {
    Installed() = std::move(mPrevious);
}

std::optional<LocationPick> CPageListHost::PickLocation(std::int32_t presetCode,
                                                        LocationWildcards wildcards) {
    return CurrentListPageDialogs().pickLocation(presetCode, wildcards, mPage);
}

std::optional<NamePick> CPageListHost::PickName(NameMode mode) {
    return CurrentListPageDialogs().pickName(mode, mPage);
}

void CPageListHost::ReloadListPages() {
    if (mHost != nullptr)
        mHost->ReloadListPages();
}

} // namespace quentaro
