/*
 * Drives a settings page from a list editor in a fixed cycle: Act copies the controls into the
 * editor's form, runs one editor action and shows the editor's state again. The select group's
 * buttons, item picks and the validation on leaving the page go through it, while activation and
 * ReloadList show the state without reading the controls. The editor is made when the page is
 * initialised. Derived pages supply the editor, the form copy and the display, and build their
 * controls with the Make functions, whose control ids let Focus find them.
 */
#include "pages/ListTab.h"

#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "dialogs/UpperCaseEdit.h"
#include "lists/NameRules.h"
#include "pages/FieldMark.h"
#include "pages/ListControls.h"
#include "pages/NumberField.h"
#include "pages/PageGroupBox.h"
#include "refdata/LocationCatalog.h"
#include "ui/ControlIds.h"
#include "ui/RecordText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quentaro {

QString CListTab::Text(const std::string& text) {
    return RecordQString(text);
}

// Needs an editor, so it belongs in FormFromControls, which Act calls only when there is one and
// after the report of an earlier unstorable character was cleared.
std::string CListTab::Bytes(const QLineEdit* field) {
    return FormText(*mEditor, field, field->text());
}

// The editor cannot be made here: CreateEditor is virtual, and the derived page that implements it
// is not constructed yet.
CListTab::CListTab(const QString& caption, int helpContext, SettingsImage* image,
                   LocationCatalog* catalog, QWidget* parent)
    : CSettingsPage(caption, helpContext, parent), mImage(image), mCatalog(catalog) {}

void CListTab::OnInitPage() {
    // Without an image of its own or an open document (a page shown outside the editor's
    // window) the page has nothing to edit and stays empty.
    if (mImage == nullptr && ActiveDocument() == nullptr)
        return;
    // An image given to the constructor takes precedence. PickEvent reads the image through this
    // pointer later, so it must outlive the page's picks.
    if (mImage == nullptr)
        mImage = &ActiveDocument()->CurrentImage();
    if (mCatalog == nullptr)
        mCatalog = &Catalog();
    mEditor = CreateEditor(*mImage, *mCatalog);
    mEditor->Initialise();
    ShowEditor();
}

void CListTab::OnSetActive() {
    CSettingsPage::OnSetActive();
    if (mEditor)
        ShowEditor();
}

// The verdict leaves the action through a captured reference, because Act runs the action before
// it returns but gives no result itself. When Validate returns not done with a focus id, Act has
// already put the focus there by the time false is returned. A page without an editor can always
// be left.
bool CListTab::OnKillActive() {
    if (!mEditor)
        return true;
    bool done = true;
    Act([this, &done] {
        const PageResult result = mEditor->Validate();
        done = result.done;
        return result;
    });
    return done;
}

// The form is not read first, so what stands in the controls gives way to the state the editor has
// after Reload.
void CListTab::ReloadList() {
    if (!mEditor)
        return;
    mEditor->Reload();
    ShowEditor();
}

void CListTab::Act(const std::function<PageResult()>& action) {
    if (!mEditor)
        return;
    // The order of these steps matters. The typed texts are taken before ShowEditor overwrites the
    // fields, and the old unstorable report is cleared before FormFromControls can set a new one;
    // otherwise a corrected field would still count as refused. The focus comes last, so that it
    // selects the text finally shown. A focus id of 0 leaves the focus where it is.
    const TypedTexts typed(this);
    mEditor->SetUnstorableText(0, {});
    FormFromControls();
    const PageResult result = action();
    ShowEditor();
    typed.RestoreIfRefused(*mEditor);
    if (result.focus != 0)
        Focus(result.focus);
}

void CListTab::Focus(int controlId) {
    QWidget* control = FindControl(this, controlId);
    if (control == nullptr)
        return;
    // The text is selected as well, so that the next key replaces it; a number field's text is
    // reached through the edit it holds. An id that no control of the page carries was ignored
    // above.
    control->setFocus(Qt::OtherFocusReason);
    if (auto* number = qobject_cast<CNumberField*>(control))
        number->Edit()->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

// ---- the editor's picks

bool CListTab::RouteDialogHelp(QWidget* control, const QPoint& globalPos) {
    return Host() != nullptr && Host()->ShowContextHelp(control, globalPos);
}

std::optional<LocationPick> CListTab::PickLocation(std::int32_t presetCode,
                                                   LocationWildcards wildcards) {
    // The dialog searches the page's own catalog, which may be one given to the constructor.
    CSelectLocationDialog dialog(*mCatalog, this);
    // This member carries the preset in and the picked code out; after a cancel it is not read.
    dialog.mLocationCode = presetCode;
    dialog.mWildcardMode = wildcards;
    dialog.SetHelpHandler([this](QWidget* c, const QPoint& p) { return RouteDialogHelp(c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LocationPick{dialog.mLocationWord, dialog.mLocationCode, dialog.mLocationText};
}

std::optional<ValuePick> CListTab::PickOriginator(int presetValue) {
    CSelectOriginatorDialog dialog(this);
    dialog.mValue = presetValue;
    dialog.SetHelpHandler([this](QWidget* c, const QPoint& p) { return RouteDialogHelp(c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ValuePick{dialog.mValue, dialog.mText};
}

std::optional<ValuePick> CListTab::PickEvent(int presetValue) {
    CSelectEventDialog dialog(*mImage, this);
    dialog.mValue = presetValue;
    dialog.SetHelpHandler([this](QWidget* c, const QPoint& p) { return RouteDialogHelp(c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ValuePick{dialog.mValue, dialog.mText};
}

std::optional<NamePick> CListTab::PickName(NameMode mode) {
    CNameDialog dialog(mode, this);
    dialog.SetHelpHandlers(
        [this](QWidget* control, const QPoint& globalPos, int controlId, int context) {
            return Host() != nullptr &&
                   Host()->ShowDynamicContextHelp(control, globalPos, controlId, context);
        },
        [this](QWidget* c, const QPoint& p) { return RouteDialogHelp(c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

// ---- building blocks

QGroupBox* CListTab::MakeSelectGroup(const ItemListTexts& texts, QComboBox*& list) {
    auto* group = new CPageGroupBox(QString::fromLatin1(texts.group), this);
    auto* layout = new QVBoxLayout(group);
    list = MakeItemList(group, texts.listId);
    layout->addWidget(list);
    auto* addNew = MakeButton(texts.add, texts.addId, group);
    auto* remove = MakeButton(texts.remove, texts.deleteId, group);
    auto* save = MakeButton(texts.save, texts.saveId, group);
    for (QPushButton* button : {addNew, remove, save})
        layout->addWidget(button);
    // The activated signal comes only from a choice by the user, even of the row already shown, so
    // ShowItems setting the index does not start another pick.
    connect(list, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        Act([this, index] { return mEditor->PickEntry(static_cast<std::size_t>(index)); });
    });
    connect(addNew, &QPushButton::clicked, this,
            [this] { Act([this] { return mEditor->AddNew(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Act([this] { return mEditor->Delete(); }); });
    connect(save, &QPushButton::clicked, this, [this] { Act([this] { return mEditor->Save(); }); });
    return group;
}

QGroupBox* CListTab::MakeNameGroup(const char* title, int id, QLineEdit*& field) {
    auto* group = new CPageGroupBox(QString::fromLatin1(title), this);
    auto* layout = new QVBoxLayout(group);
    field = MakeNameField(group, id);
    layout->addWidget(field);
    return group;
}

// The row is selected only after Act, because ShowEditor may fill the list anew and drop a
// selection made earlier. If `add` returns 3, the action reports done with focus id 0, the page is
// shown, and then row 3 is selected and the list takes the focus. If `add` returns nothing, or
// there is no editor, selection and focus are not touched here.
void CListTab::AddTo(QListWidget* list, const std::function<std::optional<std::size_t>()>& add) {
    std::optional<std::size_t> added;
    Act([&] {
        added = add();
        return PageResult{added.has_value(), 0};
    });
    if (added) {
        list->setCurrentRow(static_cast<int>(*added));
        list->setFocus();
    }
}

// The group's title serves as the accessible name of the list, so the group must have its title
// before this call.
QComboBox* CListTab::MakeItemList(QGroupBox* group, int id) {
    auto* list = new QComboBox(group);
    SetControlId(list, id);
    list->setAccessibleName(group->title());
    // The width follows the minimum length of 12 characters instead of the longest item, so a long
    // name does not widen the page.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    list->setMaxVisibleItems(20);
    return list;
}

QLineEdit* CListTab::MakeNameField(QGroupBox* group, int id) {
    auto* edit = new QLineEdit(group);
    SetControlId(edit, id);
    edit->setAccessibleName(group->title());
    edit->setMaxLength(static_cast<int>(kNameDialogMaxChars));
    MakeUpperCase(edit);
    // A character the name check will refuse is marked while typing.
    connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        MarkFieldRefusal(edit, NameCharactersValid(text.toLatin1().toStdString())
                                   ? QString()
                                   : QString::fromLatin1(kNameCharactersText));
    });
    return edit;
}

QPushButton* CListTab::MakeButton(const char* text, int id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    // With auto-default on, Enter in a field could press this button when the page stands inside a
    // dialog.
    button->setAutoDefault(false);
    return button;
}

// The validator admits empty text and any run of digits, so a typed number can lie outside the
// spin range, and code that reads the field must be ready for both.
CNumberField* CListTab::MakeNumber(int id, SpinRange spin, QWidget* parent) {
    auto* field = new CNumberField(parent);
    SetControlId(field, id);
    field->SetSpinRange(spin.lowest, spin.highest);
    // Room for six digits and 40 pixels more, with 20 pixels of slack: if the digits take 48
    // pixels, the field is 88 to 108 wide.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 40);
    field->setMaximumWidth(field->minimumWidth() + 20);
    // Digits only, as the unit's numbers are typed.
    field->Edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

namespace {

// A list that asks for little room of its own, so the window keeps a modest width; the page's
// layout gives it whatever room there is.
class CEntryList : public QListWidget {
public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override { return {160, 120}; }
};

} // namespace

QListWidget* CListTab::MakeEntryList(QGroupBox* group, int id) {
    auto* list = new CEntryList(group);
    SetControlId(list, id);
    list->setAccessibleName(group->title());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false); // the editor gives the entries in their sorted order
    return list;
}

QLabel* CListTab::MakeLabel(const char* text, QWidget* control, int labelId, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // As buddy, the control gets the focus when the label's mnemonic key is pressed.
    label->setBuddy(control);
    if (labelId != 0)
        SetControlId(label, labelId);
    // The accessible name drops the mnemonic mark and one closing colon: "&Code:" is read out as
    // "Code".
    QString name = QString::fromLatin1(text).remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name);
    label->setAccessibleName(name);
    return label;
}

// ---- showing

void CListTab::ShowItems(QComboBox* list) {
    const QSignalBlocker quiet(list);
    ShowEntryTexts(list, mEditor->Entries());
    const auto selected = mEditor->Selected();
    // Set on every call, since ShowEntryTexts may have kept the list with its old selection; -1
    // shows no item as selected.
    list->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
    list->setEnabled(mEditor->ItemListEnabled());
}

void CListTab::ShowEntries(QListWidget* list, const std::vector<NumberedEntry>& entries,
                           std::optional<std::size_t> selected) {
    const QSignalBlocker quiet(list);
    // The same entries as shown: the user's selection stays.
    bool same = list->count() == static_cast<int>(entries.size());
    // Runs only while the counts agree, so item() finds a row for each index. Text and value must
    // both match, because entries with equal text can carry different values.
    for (std::size_t i = 0; same && i < entries.size(); ++i) {
        const QListWidgetItem* item = list->item(static_cast<int>(i));
        same = item->text() == Text(entries[i].text) &&
               item->data(Qt::UserRole).toInt() == entries[i].value;
    }
    // Without a wanted selection an unchanged list is left alone. With one, the list is filled
    // anew even if it is the same: for `selected` 2 of three entries, the rows are rebuilt and row
    // 2 becomes current. An index past the end selects nothing.
    if (same && !selected)
        return;
    list->clear();
    for (const NumberedEntry& entry : entries) {
        auto* item = new QListWidgetItem(Text(entry.text), list);
        item->setData(Qt::UserRole, entry.value);
    }
    if (selected && *selected < entries.size())
        list->setCurrentRow(static_cast<int>(*selected));
}

void CListTab::ShowChoices(QComboBox* list, const std::vector<ListItem>& items, int value) {
    const QSignalBlocker quiet(list);
    // Text typed into an editable list that names no item stays until an item is chosen.
    const QString typed = list->isEditable() ? list->currentText() : QString();
    std::vector<QString> texts;
    std::vector<int> values;
    int current = -1;
    for (const ListItem& item : items) {
        // The first item with the value wins: for the values 5, 7, 7 and a wanted 7, `current`
        // stays at 1.
        if (item.value == value && current < 0)
            current = static_cast<int>(texts.size());
        texts.push_back(Text(item.text));
        values.push_back(item.value);
    }
    if (!ListHolds(list, texts, &values)) {
        list->clear();
        for (std::size_t i = 0; i < texts.size(); ++i)
            list->addItem(texts[i], values[i]);
    }
    // Needed after a refill even for -1, because a combo box makes the first item added to an
    // empty list current by itself.
    list->setCurrentIndex(current);
    // Setting the index to -1 empties the edit text, so the typed text, read before the list was
    // touched, is put back afterwards.
    if (current < 0 && list->isEditable())
        list->setEditText(typed);
}

std::optional<std::size_t> CListTab::SelectedRow(const QListWidget* list) {
    // Goes by the selection and not by the current row, since a list can have a current row that
    // is not selected.
    const auto selected = list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(list->row(selected.front()));
}

int CListTab::ChoiceValue(const QComboBox* list) {
    const int index = list->currentIndex();
    // Item data that is missing reads as 0, so the list should be filled with values, as
    // ShowChoices does. An item whose value is -1 cannot be told from no choice.
    return index >= 0 ? list->itemData(index).toInt() : -1;
}

void CListTab::EnableControls(std::span<const int> ids, bool enabled) {
    mSettingsControls.SetEnabled(this, ids, enabled);
}

} // namespace quentaro
