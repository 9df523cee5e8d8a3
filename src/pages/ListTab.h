// What the Incoming Filter and Outgoing Header pages share: a page over a list editor
// (lists/ListPageEditor.h) that edits the records of the current image one at a time.
//
// The editor decides everything; the page only shows what it holds and forwards the user's
// actions. Before every action the page copies its controls into the editor's form, after
// it the page shows the editor's state again and puts the focus where the editor says.
// Leaving the page (another tab, a file command, a Direct command, closing the window)
// validates through the editor, which asks about unsaved edits; a refusal keeps the user
// on the page. The page also runs the editor's picks: the selection dialogs and the Name
// dialog.
#pragma once

#include "lists/ListPageEditor.h"
#include "pages/ControlsById.h"
#include "pages/ListControls.h"
#include "pages/ListPageDialogs.h"
#include "ui/SettingsPage.h"

#include <functional>
#include <memory>
#include <span>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quentaro {

class CNumberField;
class LocationCatalog;

class CListTab : public CSettingsPage, public ListPageHost {
    Q_OBJECT
public:
    // image, catalog: what the page edits and names locations with; nullptr for the open
    // document's current image and the program's catalog (looked up when the page is first
    // shown).
    CListTab(const QString& caption, int helpContext, SettingsImage* image,
             LocationCatalog* catalog, QWidget* parent);

    bool OnKillActive() override;
    void OnSetActive() override;
    bool IsListPage() const override { return true; }
    void ReloadList() override;

    // The editor once the page was first shown, nullptr before.
    ListPageEditor* Editor() const { return mEditor.get(); }

    // ListPageHost: the dialogs, run modally over the page.
    std::optional<LocationPick> PickLocation(std::int32_t presetCode,
                                             LocationWildcards wildcards) override;
    std::optional<ValuePick> PickOriginator(int presetValue) override;
    std::optional<ValuePick> PickEvent(int presetValue) override;
    std::optional<NamePick> PickName(NameMode mode) override;
    int ConfigOriginator() override { return 0; }

protected:
    void DoDataExchange(CDataExchange&) override {}
    void OnInitPage() override;

    // The kind's editor over this image and catalog.
    virtual std::unique_ptr<ListPageEditor> CreateEditor(SettingsImage& image,
                                                         LocationCatalog& catalog) = 0;
    // Controls into the editor's form, and the editor's whole state into the controls.
    virtual void FormFromControls() = 0;
    virtual void ShowEditor() = 0;

    // Runs an action of the editor: the form first, then the action, then the page shows
    // the result and puts the focus on the control it names.
    void Act(const std::function<PageResult()>& action);
    void Focus(int controlId);

    // The group that selects the record to edit: its item list and the "Add New", "Delete
    // This" and "Save This" buttons, each wired to the editor's action.
    QGroupBox* MakeSelectGroup(const ItemListTexts& texts, QComboBox*& list);
    // The group with the record's name field (upper case, its characters checked as typed).
    QGroupBox* MakeNameGroup(const char* title, int id, QLineEdit*& field);
    // "Add" under a list of entries: runs `add` as an action; the entry it added is selected
    // and the list gets the focus.
    void AddTo(QListWidget* list, const std::function<std::optional<std::size_t>()>& add);

    // Building blocks of the two pages' layouts.
    QComboBox* MakeItemList(QGroupBox* group, int id);
    QLineEdit* MakeNameField(QGroupBox* group, int id);
    QPushButton* MakeButton(const char* text, int id, QWidget* parent);
    CNumberField* MakeNumber(int id, SpinRange spin, QWidget* parent);
    QListWidget* MakeEntryList(QGroupBox* group, int id);
    // A label naming `control`, with an id of its own for help (0: none).
    QLabel* MakeLabel(const char* text, QWidget* control, int labelId, QWidget* parent);

    // Shows the item list and its selection.
    void ShowItems(QComboBox* list);
    // Shows a list of entries and selects `selected` (none when empty).
    static void ShowEntries(QListWidget* list, const std::vector<NumberedEntry>& entries,
                            std::optional<std::size_t> selected = std::nullopt);
    // Shows choice items and selects the one of `value`; none when no item carries it.
    static void ShowChoices(QComboBox* list, const std::vector<ListItem>& items, int value);
    // The selected entry of a list, none when nothing is selected.
    static std::optional<std::size_t> SelectedRow(const QListWidget* list);
    // The value of the selected choice, -1 for none.
    static int ChoiceValue(const QComboBox* list);
    // Enables the settings controls by id.
    void EnableControls(std::span<const int> ids, bool enabled);

    SettingsImage& Image() { return *mImage; }

    // Stored text as shown, and a field's text as stored (a character the unit cannot store
    // is refused by the editor's next validation).
    static QString Text(const std::string& text);
    std::string Bytes(const QLineEdit* field);

private:
    // Help requests of the page's dialogs go to the main window.
    bool RouteDialogHelp(QWidget* control, const QPoint& globalPos);

    SettingsImage* mImage;
    LocationCatalog* mCatalog;
    ControlsById mSettingsControls;
    std::unique_ptr<ListPageEditor> mEditor;
};

} // namespace quentaro
