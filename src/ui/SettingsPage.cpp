/*
 * Moves a page's values between members and controls through DoDataExchange, in the direction
 * UpdateData is given.
 */
#include "ui/SettingsPage.h"

namespace quentaro {

CSettingsPage::CSettingsPage(const QString& caption, int helpContext, QWidget* parent)
    : QWidget(parent), mCaption(caption), mHelpContext(helpContext) {}

bool CSettingsPage::UpdateData(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    DoDataExchange(dx);
    if (!saveAndValidate && !dx.Failed())
        OnMembersShown();
    return !dx.Failed();
}

void CSettingsPage::OnSetActive() {
    UpdateData(false);
    if (!mInitialised) {
        mInitialised = true;
        OnInitPage();
    }
}

bool CSettingsPage::OnKillActive() {
    // A page never shown agrees at once: its controls have not received the members, so reading
    // them back could overwrite good values.
    return !mInitialised || UpdateData(true);
}

void CSettingsPage::RefreshFromMembers() {
    if (mInitialised)
        UpdateData(false);
}

} // namespace quentaro
