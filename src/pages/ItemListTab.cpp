/*
 * Runs each user action through the same steps: make sure there is an editor, show "Ready",
 * remember the typed texts, collect the fields, let the editor act, and show its state again. The
 * remembered texts are offered back last, because showing the state rewrites the fields. Leaving
 * the page follows the same path with Validate, but without creating an editor or showing "Ready".
 * The mShowing flag marks the time when the page itself changes the controls, so that this is not
 * taken for the user's doing.
 */
#include "pages/ItemListTab.h"

#include "model/SettingsImage.h"
#include "pages/ListControls.h"
#include "ui/ControlIds.h"
#include "pages/PageGroupBox.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quentaro {

CItemListTab::CItemListTab(const QString& caption, int helpContext, const ItemListTexts& texts,
                           QWidget* parent)
    : CSettingsPage(caption, helpContext, parent), mListHost(this, nullptr) {
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* group = new CPageGroupBox(QString::fromLatin1(texts.group), this);
    auto* groupLayout = new QVBoxLayout(group);
    mList = new QComboBox(group);
    mList->setAccessibleName(QString::fromLatin1(texts.group));
    mList->setMinimumContentsLength(8);
    SetControlId(mList, texts.listId);
    groupLayout->addWidget(mList);
    top->addWidget(group, 1);

    auto* buttons = new QVBoxLayout;
    auto makeButton = [&](const char* text, int id) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // In a dialog, an auto-default button can be pressed by Enter typed in a field, which
        // would add, delete or save an item by accident.
        button->setAutoDefault(false);
        SetControlId(button, id);
        buttons->addWidget(button);
        return button;
    };
    mAdd = makeButton(texts.add, texts.addId);
    mDelete = makeButton(texts.remove, texts.deleteId);
    mSave = makeButton(texts.save, texts.saveId);
    buttons->addStretch(1);
    top->addLayout(buttons);
    page->addLayout(top);
    mFields = new QVBoxLayout;
    page->addLayout(mFields);
    page->addStretch(1);

    // activated is emitted for the user's choices only, so setCurrentIndex in ShowState does not
    // come back as a pick.
    connect(mList, &QComboBox::activated, this, &CItemListTab::OnPicked);
    connect(mAdd, &QPushButton::clicked, this, &CItemListTab::OnAdd);
    connect(mDelete, &QPushButton::clicked, this, &CItemListTab::OnDelete);
    connect(mSave, &QPushButton::clicked, this, &CItemListTab::OnSave);
}

CItemListTab::~CItemListTab() = default;

bool CItemListTab::EnsureEditor() {
    return EnsureListEditor(mEditor, mListHost, Host(),
                            [this](SettingsImage& image) { return MakeEditor(image, mListHost); });
}

void CItemListTab::OnSetActive() {
    CSettingsPage::OnSetActive();
    if (EnsureEditor())
        ShowState();
}

// With no editor there is nothing to validate, and the page can be left. Otherwise the editor's
// verdict is returned after its state and focus have been shown.
bool CItemListTab::OnKillActive() {
    if (!mEditor)
        return true;
    const TypedTexts typed(this);
    Collect();
    const PageResult result = mEditor->Validate();
    ShowState(result);
    typed.RestoreIfRefused(*mEditor);
    return result.done;
}

void CItemListTab::ReloadList() {
    if (!mEditor)
        return;
    mEditor->Reload();
    ShowState();
}

void CItemListTab::ShowState(const PageResult& result) {
    // The flag stays set until the focus has moved. Otherwise eventFilter would see that focus
    // change and replace the status text with "Ready".
    mShowing = true;
    ShowEntryTexts(mList, mEditor->Entries());
    // When the editor has no selected entry, index -1 leaves the box without a current item.
    mList->setCurrentIndex(mEditor->Selected() ? static_cast<int>(*mEditor->Selected()) : -1);
    mList->setEnabled(mEditor->ItemListEnabled());
    mSettingsControls.SetEnabled(this, SettingsControls(), mEditor->ControlsEnabled());
    ShowForm();
    if (result.focus != 0)
        if (QWidget* control = FindControl(this, result.focus))
            control->setFocus(Qt::OtherFocusReason);
    mShowing = false;
}

void CItemListTab::Collect() {
    // Any unstorable text noted by an earlier collection is cleared first, so that an old one
    // cannot affect the coming action.
    mEditor->SetUnstorableText(0, {});
    CollectForm();
}

void CItemListTab::ShowReady() {
    if (Host() != nullptr)
        Host()->SetStatusReady();
}

void CItemListTab::ReadyOnFocus(QWidget* widget) {
    widget->installEventFilter(this);
}

bool CItemListTab::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class in either case, so the widget still
    // gets its focus.
    if (event->type() == QEvent::FocusIn && !mShowing)
        ShowReady();
    return CSettingsPage::eventFilter(watched, event);
}

void CItemListTab::OnPicked(int index) {
    if (mShowing || !EnsureEditor() || index < 0)
        return;
    ShowReady();
    const TypedTexts typed(this);
    Collect();
    // The row number is passed on unchanged, so the box must keep its rows in the order of the
    // editor's Entries().
    ShowState(mEditor->PickEntry(static_cast<std::size_t>(index)));
    typed.RestoreIfRefused(*mEditor);
}

void CItemListTab::OnAdd() {
    if (!EnsureEditor())
        return;
    ShowReady();
    const TypedTexts typed(this);
    Collect();
    ShowState(mEditor->AddNew());
    typed.RestoreIfRefused(*mEditor);
}

void CItemListTab::OnDelete() {
    if (!EnsureEditor())
        return;
    ShowReady();
    const TypedTexts typed(this);
    Collect();
    ShowState(mEditor->Delete());
    typed.RestoreIfRefused(*mEditor);
}

void CItemListTab::OnSave() {
    if (!EnsureEditor())
        return;
    ShowReady();
    const TypedTexts typed(this);
    Collect();
    ShowState(mEditor->Save());
    typed.RestoreIfRefused(*mEditor);
}

} // namespace quentaro
