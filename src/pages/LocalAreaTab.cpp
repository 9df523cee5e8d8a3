/*
 * Shows the local area locations in one list and hands the Add and Remove buttons to a
 * LocalAreaEditor, made at the first activation or button press that finds an open document. A
 * visit starts with BeginVisit and ends with Store, whose refusal keeps the user on the page.
 * After these calls the list is filled anew from the editor, so a row number is also the editor's
 * index.
 */
#include "pages/LocalAreaTab.h"

#include "lists/LocalAreaEditor.h"
#include "model/SettingsImage.h"
#include "ui/ControlIds.h"
#include "refdata/LocationCatalog.h"
#include "ui/RecordText.h"
#include "pages/PageGroupBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quentaro {

// The list host starts without a main window; EnsureListEditor gives it the page's host before the
// editor is built.
CLocalAreaTab::CLocalAreaTab(QWidget* parent)
    : CSettingsPage(QStringLiteral("Local Area"), 5012, parent), mListHost(this, nullptr) {
    auto* page = new QVBoxLayout(this);
    auto* group = new CPageGroupBox(QStringLiteral("Local Area Location(s)"), this);
    auto* layout = new QHBoxLayout(group);
    mList = new QListWidget(group);
    mList->setAccessibleName(QStringLiteral("Local Area Location(s)"));
    SetControlId(mList, localareaids::kLocations);
    layout->addWidget(mList, 1);
    auto* buttons = new QVBoxLayout;
    mAdd = new QPushButton(QStringLiteral("&Add"), group);
    mAdd->setAutoDefault(false);
    SetControlId(mAdd, localareaids::kAdd);
    mRemove = new QPushButton(QStringLiteral("&Remove"), group);
    mRemove->setAutoDefault(false);
    SetControlId(mRemove, localareaids::kRemove);
    buttons->addWidget(mAdd);
    buttons->addWidget(mRemove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    page->addWidget(group, 1);

    connect(mAdd, &QPushButton::clicked, this, &CLocalAreaTab::OnAdd);
    connect(mRemove, &QPushButton::clicked, this, &CLocalAreaTab::OnRemove);
}

// Defined here, where LocalAreaEditor is a complete type, as deleting the owned editor requires.
CLocalAreaTab::~CLocalAreaTab() = default;

bool CLocalAreaTab::EnsureEditor() {
    return EnsureListEditor(mEditor, mListHost, Host(), [this](SettingsImage& image) {
        return std::make_unique<LocalAreaEditor>(image, Catalog(), mListHost);
    });
}

void CLocalAreaTab::OnSetActive() {
    CSettingsPage::OnSetActive();
    if (!EnsureEditor())
        return;
    mEditor->BeginVisit();
    ShowList();
}

bool CLocalAreaTab::OnKillActive() {
    if (!mEditor)
        return true;
    const PageResult result = mEditor->Store();
    // The row is read before ShowList clears the list, so a refused leave keeps the user's
    // selection.
    ShowList(mList->currentRow() >= 0 ? std::optional<std::size_t>(mList->currentRow())
                                      : std::nullopt);
    if (!result.done && result.focus != 0)
        if (QWidget* control = FindControl(this, result.focus))
            control->setFocus(Qt::OtherFocusReason);
    return result.done;
}

void CLocalAreaTab::ReloadList() {
    if (!mEditor)
        return;
    mEditor->Load();
    ShowList();
}

void CLocalAreaTab::ShowList(std::optional<std::size_t> selected) {
    mList->clear();
    for (const NumberedEntry& entry : mEditor->Locations()) {
        auto* item = new QListWidgetItem(RecordQString(entry.text), mList);
        item->setData(Qt::UserRole, entry.value);
    }
    // Clearing dropped the selection. An index past the end, such as 3 when three locations
    // remain, leaves nothing selected.
    if (selected && *selected < mEditor->Locations().size())
        mList->setCurrentRow(static_cast<int>(*selected));
}

void CLocalAreaTab::OnAdd() {
    if (!EnsureEditor())
        return;
    // Remembered before the list is filled again, so that an Add that yields nothing leaves the
    // same row selected.
    const std::optional<std::size_t> previous =
        mList->currentRow() >= 0 ? std::optional<std::size_t>(mList->currentRow()) : std::nullopt;
    const std::optional<std::size_t> added = mEditor->Add();
    ShowList(added ? added : previous);
}

void CLocalAreaTab::OnRemove() {
    if (!EnsureEditor())
        return;
    // The current row may be unselected, and then no row is passed to the editor.
    const int row = mList->currentItem() != nullptr && mList->currentItem()->isSelected()
                        ? mList->currentRow()
                        : -1;
    mEditor->Remove(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
    // Shown without a selection, so a second press of Remove does not take the location that moved
    // up into the row.
    ShowList();
}

} // namespace quentaro
