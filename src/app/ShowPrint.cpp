// Show/Print: the settings report of what the pages hold, shown in the Show Settings
// dialog. The open document is never changed by it.
#include "app/MainSheet.h"
#include "dialogs/ShowSettingsDialog.h"
#include "ui/SettingsPage.h"

namespace quentaro {

void CMainSheet::OnShowPrint() {
    if (!ApplyPages())
        return;
    // The report shows the pages' values, saved or not; the image goes back afterwards.
    const SettingsImage kept = mDocument.CurrentImage();
    PagesToImage();
    bool randomTimesOff = false;
    {
        CShowSettingsDialog dialog(mDocument.CurrentImage(), mDocument.mConfigVersion, mFileName,
                                   this);
        SetWhatsThisTexts(&dialog);
        if (dialog.LoadReport())
            dialog.exec();
        randomTimesOff = dialog.RandomTimesOff();
    }
    mDocument.CurrentImage() = kept;
    if (randomTimesOff) {
        // The random weekly times are on but missing (the user was told): they go Off.
        mMembers.mRwt.mMode = 0;
        const int index = PageIndexOf("RWT");
        CSettingsPage* rwt = index >= 0 ? BuiltPage(index) : nullptr;
        if (rwt != nullptr && rwt->IsInitialised())
            rwt->RefreshFromMembers();
    }
}

} // namespace quentaro
