// A page that is not built yet: it shows a notice and no controls. Its members (if it has
// any) live in the main window's PageMembers, so ImageToPages and PagesToImage carry them
// through unchanged and saving a file keeps every setting the page would edit.
#pragma once

#include "ui/SettingsPage.h"

namespace quentaro {

class CPlaceholderTab : public CSettingsPage {
    Q_OBJECT
public:
    CPlaceholderTab(const QString& caption, int helpContext, QWidget* parent = nullptr);

    // The notice the page shows.
    static QString NoticeText(const QString& caption);

protected:
    void DoDataExchange(CDataExchange&) override {}
};

} // namespace quentaro
