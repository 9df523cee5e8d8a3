/*
 * Shows one user-defined event next to the list and carries its fields to and from the form held
 * by NewEventEditor. MakeEditor supplies the editor, CollectForm copies the controls into its form
 * and ShowForm copies the form back into the controls. Severity travels as the id of the checked
 * radio button, so the ids given in the constructor must match the form's values.
 */
#include "pages/NewEventTab.h"

#include "lists/NewEventEditor.h"
#include "ui/ControlIds.h"
#include "refdata/LocationCatalog.h"
#include "ui/RecordText.h"
#include "pages/PageGroupBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// Position decides the meaning: four texts, then the four control ids in the same order of list,
// add, delete and save.
const ItemListTexts kTexts{"Select New Event",   "Add &New Event",        "De&lete This Event",
                           "&Save This Event",    neweventids::kCodeList, neweventids::kAddNew,
                           neweventids::kDelete, neweventids::kSave};

// A line edit alone in a group box titled with its label.
QLineEdit* GroupedEdit(QWidget* parent, const char* title, int id, int maxLength,
                       QGroupBox** box = nullptr) {
    auto* group = new CPageGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QVBoxLayout(group);
    auto* edit = new QLineEdit(group);
    edit->setMaxLength(maxLength);
    edit->setAccessibleName(QString::fromLatin1(title));
    SetControlId(edit, id);
    layout->addWidget(edit);
    // The caller needs the box to place it in a layout, while the returned edit is only its child.
    if (box != nullptr)
        *box = group;
    return edit;
}

} // namespace

CNewEventTab::CNewEventTab(QWidget* parent)
    : CItemListTab(QStringLiteral("New Events"), 5013, kTexts, parent) {
    auto* row = new QHBoxLayout;
    QGroupBox* codeBox = nullptr;
    mCode = GroupedEdit(this, "Event Code", neweventids::kCode,
                        static_cast<int>(kNewEventCodeLength), &codeBox);
    // The user cannot type a code; it changes through ShowForm, and CollectForm still reads it
    // back.
    mCode->setReadOnly(true);
    row->addWidget(codeBox);

    auto* severityBox = new CPageGroupBox(QStringLiteral("Severity"), this);
    auto* severityLayout = new QVBoxLayout(severityBox);
    mSeverityGroup = new QButtonGroup(this);
    for (int severity = 0; severity < 3; ++severity) {
        auto* button = new QRadioButton(QString::fromLatin1(SeverityName(severity)), severityBox);
        SetControlId(button, neweventids::kSeverity[severity]);
        // The id is the severity itself, 0 to 2, which lets checkedId() be stored in the form
        // without translation.
        mSeverityGroup->addButton(button, severity);
        severityLayout->addWidget(button);
        mSeverity[static_cast<std::size_t>(severity)] = button;
        // The clicked signal comes from the user and not from setChecked(), so ShowForm can select
        // a button without calling ShowReady.
        connect(button, &QRadioButton::clicked, this, [this] { ShowReady(); });
    }
    row->addWidget(severityBox, 1);
    FieldsLayout()->addLayout(row);

    QGroupBox* englishBox = nullptr;
    mEnglish = GroupedEdit(this, "English", neweventids::kEnglish,
                           static_cast<int>(kMaxNewEventText), &englishBox);
    FieldsLayout()->addWidget(englishBox);
    QGroupBox* spanishBox = nullptr;
    mSpanish = GroupedEdit(this, "Spanish", neweventids::kSpanish,
                           static_cast<int>(kMaxNewEventText), &spanishBox);
    FieldsLayout()->addWidget(spanishBox);
    ReadyOnFocus(mEnglish);
    ReadyOnFocus(mSpanish);

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back. The read-only code field is left out.
    setTabOrder(ItemList(), AddButton());
    setTabOrder(AddButton(), DeleteButton());
    setTabOrder(DeleteButton(), SaveButton());
    setTabOrder(SaveButton(), mEnglish);
    setTabOrder(mEnglish, mSpanish);
    setTabOrder(mSpanish, mSeverity[0]);
}

std::unique_ptr<ListPageEditor> CNewEventTab::MakeEditor(SettingsImage& image, ListPageHost& host) {
    return std::make_unique<NewEventEditor>(image, Catalog(), host);
}

// The cast is unchecked and relies on MakeEditor creating a NewEventEditor; the editor must exist
// before this is called.
NewEventEditor& CNewEventTab::Events() const {
    return static_cast<NewEventEditor&>(*Editor());
}

void CNewEventTab::CollectForm() {
    NewEventForm& form = Events().Form();
    form.code = FormText(Events(), mCode, mCode->text());
    form.english = FormText(Events(), mEnglish, mEnglish->text());
    form.spanish = FormText(Events(), mSpanish, mSpanish->text());
    // With no button checked this is -1, which ShowForm turns back into no selection.
    form.severity = mSeverityGroup->checkedId();
}

void CNewEventTab::ShowForm() {
    const NewEventForm& form = Events().Form();
    mCode->setText(RecordQString(form.code));
    mEnglish->setText(RecordQString(form.english));
    mSpanish->setText(RecordQString(form.spanish));
    if (QAbstractButton* button = mSeverityGroup->button(form.severity))
        button->setChecked(true);
    else if (QAbstractButton* checked = mSeverityGroup->checkedButton()) {
        // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
        // for a moment. For example, going from severity 2 to a form with -1 finds no button for
        // -1 and clears button 2; otherwise the previous event's severity would stay on screen.
        mSeverityGroup->setExclusive(false);
        checked->setChecked(false);
        mSeverityGroup->setExclusive(true);
    }
}

std::span<const int> CNewEventTab::SettingsControls() const {
    return neweventids::kSettingsControls;
}

} // namespace quentaro
