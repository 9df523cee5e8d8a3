/*
 * Shows one user-defined location next to the list and carries its code and name to and from the
 * form held by NewLocationEditor. MakeEditor supplies that editor, CollectForm fills its form from
 * the controls and ShowForm does the reverse. The code is display only, so the name is the one
 * field the user types into.
 */
#include "pages/NewLocationTab.h"

#include "lists/NewLocationEditor.h"
#include "ui/ControlIds.h"
#include "refdata/LocationCatalog.h"
#include "ui/RecordText.h"
#include "pages/PageGroupBox.h"
#include "pages/WrappedLabel.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// The ampersands mark the shortcut letters, N, L and S, which have to differ from each other on
// the page.
const ItemListTexts kTexts{"Select New Location",     "Add &New Location",
                           "De&lete This Location",    "&Save This Location",
                           newlocationids::kCodeList, newlocationids::kAddNew,
                           newlocationids::kDelete,   newlocationids::kSave};

constexpr const char* kNameNoteText =
    "Lists show the name followed by \", \" and the state's abbreviation (\"Travis, TX\"): "
    "type the name alone.";

// Static labels of the page's groups, which help answers like the controls they label.
constexpr int kSelectLabelId = 1503;
constexpr int kCodeLabelId = 1504;
constexpr int kNameLabelId = 1505;

} // namespace

CNewLocationTab::CNewLocationTab(QWidget* parent)
    : CItemListTab(QStringLiteral("New Locations"), 5014, kTexts, parent) {
    // The list's group box is made by the base class, so it is reached through the list's parent;
    // if that parent is no group box, the id is simply not set.
    if (auto* selectGroup = qobject_cast<QGroupBox*>(ItemList()->parentWidget()))
        SetControlId(selectGroup, kSelectLabelId);
    auto* row = new QHBoxLayout;
    auto* codeBox = new CPageGroupBox(QStringLiteral("FIPS Code"), this);
    // The box and the edit inside it carry separate ids, so each can be looked up by itself.
    SetControlId(codeBox, kCodeLabelId);
    auto* codeLayout = new QVBoxLayout(codeBox);
    mCode = new QLineEdit(codeBox);
    mCode->setReadOnly(true);
    mCode->setMaxLength(5);
    mCode->setAccessibleName(QStringLiteral("FIPS Code"));
    SetControlId(mCode, newlocationids::kCode);
    codeLayout->addWidget(mCode);
    row->addWidget(codeBox);

    auto* nameBox = new CPageGroupBox(QStringLiteral("Name"), this);
    SetControlId(nameBox, kNameLabelId);
    auto* nameLayout = new QVBoxLayout(nameBox);
    mName = new QLineEdit(nameBox);
    // The limit covers the name alone, without the state's abbreviation that lists add.
    mName->setMaxLength(static_cast<int>(kMaxNewLocationName));
    mName->setAccessibleName(QStringLiteral("Name"));
    SetControlId(mName, newlocationids::kName);
    nameLayout->addWidget(mName);
    // Lists show the name with the state's abbreviation after it: it is not typed.
    mNameNote = new CWrappedLabel(QString::fromLatin1(kNameNoteText), nameBox);
    nameLayout->addWidget(mNameNote);
    row->addWidget(nameBox, 1);
    FieldsLayout()->addLayout(row);

    // Changing the name, putting the focus into it and opening the list show "Ready".
    ReadyOnFocus(mName);
    // The textEdited signal is sent for the user's changes and not for setText(), so showing
    // another location through ShowForm does not count as editing.
    connect(mName, &QLineEdit::textEdited, this, [this] { ShowReady(); });
    // The list's events now pass through this page's eventFilter first, which the class inherits.
    ItemList()->installEventFilter(this);

    setTabOrder(ItemList(), AddButton());
    setTabOrder(AddButton(), DeleteButton());
    setTabOrder(DeleteButton(), SaveButton());
    setTabOrder(SaveButton(), mName);
}

std::unique_ptr<ListPageEditor> CNewLocationTab::MakeEditor(SettingsImage& image,
                                                            ListPageHost& host) {
    return std::make_unique<NewLocationEditor>(image, Catalog(), host);
}

// Needs an existing editor, and one made by MakeEditor, because neither the pointer nor its type
// is tested.
NewLocationEditor& CNewLocationTab::Locations() const {
    return static_cast<NewLocationEditor&>(*Editor());
}

void CNewLocationTab::CollectForm() {
    NewLocationForm& form = Locations().Form();
    // The code goes back into the form along with the name, although the user cannot change it.
    form.code = FormText(Locations(), mCode, mCode->text());
    form.name = FormText(Locations(), mName, mName->text());
}

void CNewLocationTab::ShowForm() {
    const NewLocationForm& form = Locations().Form();
    mCode->setText(RecordQString(form.code));
    mName->setText(RecordQString(form.name));
}

std::span<const int> CNewLocationTab::SettingsControls() const {
    return newlocationids::kSettingsControls;
}

} // namespace quentaro
