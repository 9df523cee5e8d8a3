// The frame of the New Events and New Locations pages: a sorted drop-down list of the
// stored items in a titled group with the "Add New", "Delete This" and "Save This" buttons,
// and below it the item's fields, which each page lays out itself.
//
// The page is thin: its list-page editor (lists/ListPageEditor.h) decides everything.
// Before an action that validates, the page copies its fields into the editor's form
// (CollectForm); after every action it shows the editor's state again (ShowForm, the
// list, the enabled state) and puts the focus on the control the editor named.
#pragma once

#include "lists/ListPageEditor.h"
#include "pages/ControlsById.h"
#include "pages/ListControls.h"
#include "pages/ListPageDialogs.h"
#include "ui/SettingsPage.h"

#include <memory>
#include <span>

class QComboBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace quentaro {

class CItemListTab : public CSettingsPage {
    Q_OBJECT
public:
    CItemListTab(const QString& caption, int helpContext, const ItemListTexts& texts,
                 QWidget* parent);
    ~CItemListTab() override;

    void OnSetActive() override;
    bool OnKillActive() override;
    bool IsListPage() const override { return true; }
    void ReloadList() override;

    QComboBox* ItemList() const { return mList; }
    QPushButton* AddButton() const { return mAdd; }
    QPushButton* DeleteButton() const { return mDelete; }
    QPushButton* SaveButton() const { return mSave; }
    // The editor, once the page has been shown with a document open (nullptr before).
    ListPageEditor* Editor() const { return mEditor.get(); }

protected:
    void DoDataExchange(CDataExchange&) override {}
    // The page's editor on the open document's image and the program's location catalog.
    virtual std::unique_ptr<ListPageEditor> MakeEditor(SettingsImage& image,
                                                       ListPageHost& host) = 0;
    // Fields to the editor's form (texts through FormText) and back.
    virtual void CollectForm() = 0;
    virtual void ShowForm() = 0;
    // The fields enabled and disabled together with the editor's settings controls.
    virtual std::span<const int> SettingsControls() const = 0;

    // Where the page adds its fields, below the list group.
    QVBoxLayout* FieldsLayout() const { return mFields; }
    // The status bar shows "Ready" when the user starts an action.
    void ShowReady();
    // Shows "Ready" whenever `widget` gets the focus.
    void ReadyOnFocus(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates the editor on first use; false while no document is open.
    bool EnsureEditor();
    // The editor's state into the controls, then the focus on `result.focus`.
    void ShowState(const PageResult& result = {});
    // The fields into the editor's form (CollectForm), from a clean start.
    void Collect();
    void OnPicked(int index);
    void OnAdd();
    void OnDelete();
    void OnSave();

    CPageListHost mListHost;
    std::unique_ptr<ListPageEditor> mEditor;
    QComboBox* mList = nullptr;
    QPushButton* mAdd = nullptr;
    QPushButton* mDelete = nullptr;
    QPushButton* mSave = nullptr;
    QVBoxLayout* mFields = nullptr;
    ControlsById mSettingsControls;
    bool mShowing = false;
};

} // namespace quentaro
