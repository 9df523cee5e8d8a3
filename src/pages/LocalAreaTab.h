// The "Local Area" page: the station's own locations. The list is written into the image
// whenever the page is left or the main window applies (LocalAreaEditor::Store); there is no
// Save button.
#pragma once

#include "pages/ListPageDialogs.h"
#include "ui/SettingsPage.h"

#include <memory>

class QListWidget;
class QPushButton;

namespace quentaro {

class LocalAreaEditor;

class CLocalAreaTab : public CSettingsPage {
    Q_OBJECT
public:
    explicit CLocalAreaTab(QWidget* parent = nullptr);
    ~CLocalAreaTab() override;

    void OnSetActive() override;
    bool OnKillActive() override;
    bool IsListPage() const override { return true; }
    void ReloadList() override;

    QListWidget* LocationList() const { return mList; }
    QPushButton* AddButton() const { return mAdd; }
    QPushButton* RemoveButton() const { return mRemove; }

protected:
    void DoDataExchange(CDataExchange&) override {}

private:
    bool EnsureEditor();
    // The editor's list into the list control, with `selected` selected.
    void ShowList(std::optional<std::size_t> selected = std::nullopt);
    void OnAdd();
    void OnRemove();

    CPageListHost mListHost;
    std::unique_ptr<LocalAreaEditor> mEditor;
    QListWidget* mList = nullptr;
    QPushButton* mAdd = nullptr;
    QPushButton* mRemove = nullptr;
};

} // namespace quentaro
