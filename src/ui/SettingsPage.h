// The contract every page of the main window follows.
//
// A page keeps its values in members (for the fixed-settings pages, its structure inside
// the main window's PageMembers, filled by ImageToPages and read by PagesToImage). Its
// controls are built in the constructor; they first show the members when the page is
// first shown (OnInitPage), and again each time the page is shown after that, so a page
// always shows what its members hold. The page lists its fields once, in DoDataExchange;
// leaving the page or applying the sheet reads them back with checks (OnKillActive), and a
// page that refuses keeps the user on it with the focus on the field.
//
// The main window loops over its pages through this interface and never names a page:
//   OnSetActive     the page is about to be shown
//   OnKillActive    the page is being left or the sheet applies; false keeps it active
//   RefreshFromMembers  a file was opened and the members were set from it
//   ReloadList      list pages: reload the list from the current image
// and reaches the main window only through its PageHost.
#pragma once

#include "model/SettingsImage.h"
#include "ui/DataExchange.h"
#include "ui/PageHost.h"

#include <QString>
#include <QWidget>

namespace quentaro {

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    // caption: the tab's text; helpContext: the context of help on the tab (5000 + index).
    CSettingsPage(const QString& caption, int helpContext, QWidget* parent = nullptr);

    QString Caption() const { return mCaption; }
    int HelpContext() const { return mHelpContext; }
    // True once the page was first shown and its controls show its members.
    bool IsInitialised() const { return mInitialised; }

    // Members to controls (false) or controls to members with checks (true). Returns false
    // when a check failed: its message was shown and the focus is on the field.
    bool UpdateData(bool saveAndValidate);

    virtual void OnSetActive();
    virtual bool OnKillActive();
    // After ImageToPages: an initialised page shows its members again.
    virtual void RefreshFromMembers();
    // For the list pages, which work on the record store directly.
    virtual bool IsListPage() const { return false; }
    // True when the controls show something the members (or the list's stored record) do not
    // hold yet: edits that leaving the page would read back.
    virtual bool HasUnreadEdits() const { return false; }
    virtual void ReloadList() {}
    // For a check that only looks (the title's "*"): writes into `image`, a copy, the
    // members the page shows in a form of its own, as reading the page back without edits
    // would store them. Pages that show their members as they are stored write nothing.
    virtual void WriteReadBackForm(SettingsImage&) const {}

    // The window that holds the page (nullptr: none; the page then asks nothing of it).
    void SetHost(PageHost* host) { mHost = host; }
    PageHost* Host() const { return mHost; }

protected:
    // The page's fields in their fixed order.
    virtual void DoDataExchange(CDataExchange& dx) = 0;
    // Runs once, when the page is first shown, after its controls show the members.
    virtual void OnInitPage() {}
    // Runs after every copy of the members into the controls.
    virtual void OnMembersShown() {}

private:
    QString mCaption;
    int mHelpContext;
    bool mInitialised = false;
    PageHost* mHost = nullptr;
};

} // namespace quentaro
