/*
 * Builds a page's controls from its table rows and moves values between those controls and the
 * bound members. Each row has a slot with its control and a baseline, the state last loaded or
 * successfully saved. A load writes the member's state to the control and reads it back as the
 * baseline; a save reads the control, compares it with the baseline and hands both to
 * SaveFieldState. The marks shown while typing and the queries about edits use the same reading.
 * ReadState and WriteState use the control without a null test, so a ByPage page has to create its
 * controls before the first exchange.
 */
#include "pages/FieldPage.h"

#include "ui/ControlIds.h"
#include "pages/FieldMark.h"
#include "pages/FixedList.h"
#include "pages/NumberField.h"
#include "ui/RecordText.h"
#include "pages/PageGroupBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace quentaro {

namespace {

// A null text, such as a label or group a row leaves out, becomes an empty string.
QString Latin(const char* text) {
    return QString::fromLatin1(text != nullptr ? text : "");
}

QString NameOf(const char* label) {
    return QString::fromStdString(AccessibleNameOf(label != nullptr ? label : ""));
}

} // namespace

CFieldPage::CFieldPage(const QString& caption, int helpContext, std::vector<BoundField> fields,
                       QWidget* parent, Layout layout)
    : CSettingsPage(caption, helpContext, parent), mFieldList(std::move(fields)) {
    // The slots are all added here and none later, so pointers into mSlots, such as those
    // BuildControls sorts, stay valid for the page's life.
    mSlots.reserve(mFieldList.size());
    for (const BoundField& f : mFieldList)
        mSlots.push_back(Slot{f});
    if (layout == Layout::Columns)
        BuildControls();
}

// Returns the widget to put in the page's layout, or nullptr for an id without a row. For a secret
// text that is the holder with the edit and its Show button, while Control() gives the edit alone.
// The label BuildControl made is deleted; check boxes and radio groups have none, and deleting
// nullptr does nothing.
QWidget* CFieldPage::CreateControl(int id, QWidget* parent) {
    Slot* slot = SlotOf(id);
    if (slot == nullptr)
        return nullptr;
    QWidget* control = BuildControl(*slot, parent);
    delete slot->label;
    slot->label = nullptr;
    return control;
}

void CFieldPage::BuildControls() {
    // Columns side by side; in each, the fields in table order, those of one group in one
    // group box. Controls are made in this order, which is also the tab order.
    auto* columns = new QHBoxLayout(this);
    int columnCount = 0;
    // The count is the highest column number plus one, so rows in columns 0 and 2 give three
    // columns, the middle one empty.
    for (const Slot& s : mSlots)
        columnCount = std::max(columnCount, s.field.spec->column + 1);
    std::vector<Slot*> ordered;
    for (Slot& slot : mSlots)
        ordered.push_back(&slot);
    // Rows of equal place keep their table order because the sort is stable. Only the pointers are
    // sorted: mSlots stays in table order, which the exchange follows.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Slot* a, const Slot* b) {
        return a->field.spec->place < b->field.spec->place;
    });
    for (int column = 0; column < columnCount; ++column) {
        auto* stack = new QVBoxLayout;
        columns->addLayout(stack, 1);
        QFormLayout* form = nullptr;
        QGroupBox* box = nullptr;
        const char* group = nullptr;
        for (Slot* placed : ordered) {
            Slot& slot = *placed;
            const FieldSpec& spec = *slot.field.spec;
            if (spec.column != column)
                continue;
            // Group names are compared as text, since equal names need not share one address. Two
            // rows without a group do not count as the same group here; the inner test below lets
            // them share a form.
            const bool sameGroup = group != nullptr && spec.group != nullptr &&
                                   std::string_view(group) == spec.group;
            // Only neighbouring rows share a box. For the groups A, A, none, none, A the first row
            // opens a box and the second joins it, the third starts a plain form and the fourth
            // stays in it, and the fifth opens a second box titled A.
            if (form == nullptr || !sameGroup || (spec.group == nullptr && box != nullptr)) {
                if (spec.group != nullptr) {
                    box = new CPageGroupBox(Latin(spec.group), this);
                    form = new QFormLayout(box);
                    stack->addWidget(box);
                } else if (box != nullptr || form == nullptr) {
                    box = nullptr;
                    form = new QFormLayout;
                    stack->addLayout(form);
                }
                group = spec.group;
            }
            QWidget* parent = box != nullptr ? static_cast<QWidget*>(box) : this;
            QWidget* control = BuildControl(slot, parent);
            if (slot.label != nullptr)
                form->addRow(slot.label, control);
            else
                form->addRow(control);
            // A hidden field is still built and still takes part in the exchange, so its member is
            // loaded and saved like the others.
            if (spec.Has(kFieldHidden)) {
                control->hide();
                if (slot.label != nullptr)
                    slot.label->hide();
            }
        }
        stack->addStretch(1);
    }
}

// Makes the control for one row, fills the slot's pointers and returns the widget to lay out.
// Secret texts and radio groups return from inside the switch because they do their own naming and
// wiring; the other kinds share the steps after it. The connections capture the row's id and find
// the slot again when they fire.
QWidget* CFieldPage::BuildControl(Slot& slot, QWidget* parent) {
    const FieldSpec& spec = *slot.field.spec;
    const QString name = NameOf(spec.label);
    QWidget* control = nullptr;
    switch (spec.kind) {
    case ControlKind::SignedNumber:
    case ControlKind::UnsignedNumber: {
        auto* field = new CNumberField(parent);
        if (spec.spin)
            field->SetSpinRange(spec.spin->lowest, spec.spin->highest);
        // Room for six digits, plus 40 pixels with a spin range or 16 without; the field may grow
        // by 20 more.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) +
                               (spec.spin ? 40 : 16));
        field->setMaximumWidth(field->minimumWidth() + 20);
        control = field;
        break;
    }
    case ControlKind::Text: {
        auto* edit = new QLineEdit(parent);
        if (spec.maxChars > 0)
            edit->setMaxLength(spec.maxChars);
        if (spec.Has(kFieldSecret)) {
            // Dots by default; the Show button beside the field reveals the digits.
            edit->setEchoMode(QLineEdit::Password);
            auto* holder = new QWidget(parent);
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            edit->setParent(holder);
            line->addWidget(edit, 1);
            auto* reveal = new QToolButton(holder);
            reveal->setText(QStringLiteral("Show"));
            reveal->setCheckable(true);
            reveal->setAccessibleName(QStringLiteral("Show %1").arg(name));
            reveal->setObjectName(QStringLiteral("reveal%1").arg(spec.id));
            connect(reveal, &QToolButton::toggled, edit, [edit](bool on) {
                edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
            });
            line->addWidget(reveal);
            // The slot keeps the edit and not its holder, because ReadState and WriteState cast
            // this pointer to QLineEdit and the refusal mark belongs on the edit.
            slot.control = edit;
            SetControlId(edit, spec.id);
            edit->setAccessibleName(name);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id = spec.id] { MarkIfRefused(id); });
            slot.label = new QLabel(Latin(spec.label), parent);
            slot.label->setBuddy(edit);
            // Disabling the holder greys the edit and the Show button together.
            if (spec.Has(kFieldDisabled))
                holder->setEnabled(false);
            return holder;
        }
        control = edit;
        break;
    }
    case ControlKind::Check: {
        auto* box = new QCheckBox(Latin(spec.label), parent);
        // A stored value other than 0 and 1 shows partly checked until the user clicks.
        connect(box, &QCheckBox::clicked, box, [box] {
            // The clicked signal comes from the user and not from setCheckState, so loading a
            // partly checked value does not end the third state. A click moves the box from partly
            // checked to checked, and from then on it has two states.
            if (box->isTristate()) {
                box->setTristate(false);
                box->setToolTip({});
            }
        });
        control = box;
        break;
    }
    case ControlKind::Radio: {
        // A row with a group already sits in that group's box, so it gets a bare holder; a row
        // without one gets a box titled with its own label.
        auto* holder = spec.group != nullptr ? new QWidget(parent)
                                             : new CPageGroupBox(Latin(spec.label), parent);
        auto* line = new QVBoxLayout(holder);
        if (spec.group != nullptr)
            line->setContentsMargins(0, 0, 0, 0);
        slot.radio = new QButtonGroup(holder);
        for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
            auto* button = new QRadioButton(Latin(spec.buttons[i].label), holder);
            SetControlId(button, spec.buttons[i].id);
            button->setAccessibleName(NameOf(spec.buttons[i].label));
            // The button's position is its id in the group, so checkedId() gives the index that
            // ControlState uses, or -1 when no button is on.
            slot.radio->addButton(button, static_cast<int>(i));
            line->addWidget(button);
        }
        slot.note = new QLabel(holder);
        slot.note->hide();
        line->addWidget(slot.note);
        // WriteState leaves the group non-exclusive for a value no button stands for. The user's
        // first click makes it exclusive again and hides the note about the stored value.
        connect(slot.radio, &QButtonGroup::buttonClicked, holder, [group = slot.radio,
                                                                    note = slot.note] {
            group->setExclusive(true);
            note->hide();
        });
        holder->setAccessibleName(name);
        slot.control = holder;
        if (spec.Has(kFieldDisabled))
            holder->setEnabled(false);
        return holder;
    }
    case ControlKind::List:
    case ControlKind::ListNumber: {
        auto* list = new CFixedList(parent);
        list->setEditable(spec.Has(kFieldEditable));
        list->setInsertPolicy(QComboBox::NoInsert);
        for (const ListEntry& entry : DisplayEntries(spec))
            list->AddEntry(Latin(entry.text), entry.data);
        control = list;
        break;
    }
    }
    slot.control = control;
    SetControlId(control, spec.id);
    control->setAccessibleName(name);
    // A typed value the check will refuse is marked at once.
    if (auto* number = qobject_cast<CNumberField*>(control))
        connect(number, &CNumberField::textChanged, this, [this, id = spec.id] { MarkIfRefused(id); });
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, [this, id = spec.id] { MarkIfRefused(id); });
    // A check box shows its label as its own caption, so it gets no separate one.
    if (spec.kind != ControlKind::Check) {
        slot.label = new QLabel(Latin(spec.label), parent);
        slot.label->setBuddy(control);
        // Lists take their name from this label on some platforms.
        slot.label->setAccessibleName(name);
    }
    if (spec.Has(kFieldDisabled))
        control->setEnabled(false);
    return control;
}

ControlState CFieldPage::ReadState(const Slot& slot) const {
    const FieldSpec& spec = *slot.field.spec;
    ControlState state;
    state.storedOnly = slot.loaded.storedOnly;
    switch (spec.kind) {
    case ControlKind::SignedNumber:
    case ControlKind::UnsignedNumber:
        state.text = static_cast<CNumberField*>(slot.control)->Edit()->text().toStdString();
        break;
    case ControlKind::Text: {
        RecordTextBytes typed = RecordBytes(static_cast<QLineEdit*>(slot.control)->text());
        state.text = std::move(typed.bytes);
        state.unstorable = std::move(typed.unstorable);
        break;
    }
    // The index is 0 for off, 1 for on and 2 for partly checked, the same coding WriteState uses.
    case ControlKind::Check: {
        const auto* box = static_cast<QCheckBox*>(slot.control);
        state.index = box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0;
        break;
    }
    case ControlKind::Radio:
        state.index = slot.radio->checkedId();
        break;
    case ControlKind::List:
    case ControlKind::ListNumber: {
        const auto* list = static_cast<QComboBox*>(slot.control);
        state.text = list->currentText().toStdString();
        const int index = list->currentIndex();
        // In an editable list the current index can stay on an entry while other text is typed. If
        // "10" was picked and "15" typed, the entry's text no longer matches and its data must not
        // be used. A List then looks the typed text up among the row's entries, while a ListNumber
        // leaves the data empty and passes on the text alone.
        if (index >= 0 && list->itemText(index) == list->currentText())
            state.data = list->itemData(index).toInt();
        else if (spec.kind == ControlKind::List)
            state.data = EntryDataForText(spec, state.text);
        break;
    }
    }
    return state;
}

void CFieldPage::WriteState(Slot& slot, const ControlState& state) {
    const FieldSpec& spec = *slot.field.spec;
    const QString stored =
        state.storedOnly ? QString::fromStdString(StoredValueText(*state.storedOnly)) : QString();
    switch (spec.kind) {
    case ControlKind::SignedNumber:
    case ControlKind::UnsignedNumber:
        static_cast<CNumberField*>(slot.control)->SetText(QString::fromStdString(state.text));
        break;
    case ControlKind::Text: {
        // The limit has to be set before the text, because QLineEdit cuts a text to the limit in
        // force. With maxChars 8, a stored text of 12 bytes raises the limit to 12, and the next
        // load of a short text brings it back to 8.
        auto* edit = static_cast<QLineEdit*>(slot.control);
        // Typing is limited to the most characters; a longer stored text is not cut short.
        if (spec.maxChars > 0)
            edit->setMaxLength(std::max(spec.maxChars, static_cast<int>(state.text.size())));
        edit->setText(RecordQString(state.text));
        break;
    }
    case ControlKind::Check: {
        auto* box = static_cast<QCheckBox*>(slot.control);
        box->setTristate(state.index == 2);
        box->setCheckState(state.index == 2   ? Qt::PartiallyChecked
                           : state.index == 1 ? Qt::Checked
                                              : Qt::Unchecked);
        box->setToolTip(stored);
        break;
    }
    case ControlKind::Radio: {
        slot.radio->setExclusive(false); // lets every button go off for a value none carries
        const auto buttons = slot.radio->buttons();
        for (QAbstractButton* button : buttons)
            button->setChecked(slot.radio->id(button) == state.index);
        // With a negative index all buttons are off and the group stays non-exclusive until the
        // user clicks one.
        slot.radio->setExclusive(state.index >= 0);
        slot.note->setText(stored);
        slot.note->setVisible(state.storedOnly.has_value());
        break;
    }
    case ControlKind::List:
    case ControlKind::ListNumber: {
        // UserRole + 1 flags the entry added for a stored value. The loop runs backwards so that a
        // removal does not shift entries still to be looked at.
        auto* list = static_cast<QComboBox*>(slot.control);
        // The entry standing for a stored value is offered only while that value is loaded.
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->itemData(i, Qt::UserRole + 1).toBool())
                list->removeItem(i);
        if (state.storedOnly) {
            list->insertItem(0, stored, *state.storedOnly);
            list->setItemData(0, true, Qt::UserRole + 1);
        }
        // The entry is looked up after the insertion above, which moves the others down by one.
        // Without data, or with data no entry has, the list shows no selection.
        list->setCurrentIndex(state.data ? list->findData(*state.data) : -1);
        break;
    }
    }
}

// Moves one field in the direction dx asks for. Once any field has failed, the rest are left
// alone, so the first refusal is the one reported.
void CFieldPage::ExchangeSlot(CDataExchange& dx, Slot& slot) {
    if (dx.Failed())
        return;
    if (!dx.SaveAndValidate()) {
        WriteState(slot, LoadFieldState(slot.field));
        slot.loaded = ReadState(slot); // what the control really shows
        slot.edited = false;
        // Setting the text above may already have marked the field, but against the old baseline,
        // and an unchanged text sends no signal at all. The mark is therefore worked out again
        // with the new baseline.
        MarkIfRefused(slot.field.spec->id);
        return;
    }
    const ControlState shown = ReadState(slot);
    // The flag has to be kept because a successful save makes the baseline equal to what is shown,
    // after which a comparison no longer reveals the user's change. The next load clears it.
    if (!(shown == slot.loaded))
        slot.edited = true;
    const FieldOutcome outcome = SaveFieldState(slot.field, shown, slot.loaded);
    // After a refusal the baseline stays as it was, so the field still counts as holding an unread
    // edit.
    if (!outcome.ok) {
        dx.Fail(slot.control, QString::fromStdString(outcome.message));
        return;
    }
    // The member now follows what the control shows; later reads compare with this.
    slot.loaded = shown;
}

// Runs the ordinary fields, then the page's cross-field checks, then the late fields. CheckFields
// therefore sees the ordinary members already updated and the late ones still at their old values.
// A refusal keeps the late fields from being read, but ordinary fields saved before it are not
// rolled back.
void CFieldPage::DoDataExchange(CDataExchange& dx) {
    for (Slot& slot : mSlots)
        if (!slot.field.spec->Has(kFieldLateExchange))
            ExchangeSlot(dx, slot);
    if (dx.SaveAndValidate() && !dx.Failed())
        CheckFields(dx);
    for (Slot& slot : mSlots)
        if (slot.field.spec->Has(kFieldLateExchange))
            ExchangeSlot(dx, slot);
}

void CFieldPage::MarkIfRefused(int id) {
    Slot* slot = SlotOf(id);
    if (slot == nullptr || slot->control == nullptr)
        return;
    // The field's own checks run on copies of its member, which stays as it is.
    std::int32_t number = slot->field.number != nullptr ? *slot->field.number : 0;
    std::string text = slot->field.text != nullptr ? *slot->field.text : std::string();
    // Pointers that are null in the real field stay null in the probe, so it is bound in the same
    // way but to the local copies.
    const BoundField probe{slot->field.spec, slot->field.number != nullptr ? &number : nullptr,
                           slot->field.text != nullptr ? &text : nullptr};
    const ControlState shown = ReadState(*slot);
    FieldOutcome outcome = SaveFieldState(probe, shown, slot->loaded);
    // Text gets a second check of its characters, made only when the first passes, so that the
    // first message is kept.
    if (outcome.ok && slot->field.spec->kind == ControlKind::Text)
        outcome = CheckAllowedCharacters(*slot->field.spec, shown.text);
    MarkFieldRefusal(slot->control, outcome.ok ? QString() : QString::fromStdString(outcome.message));
}

// Looks for the row's id only. The ids of single radio buttons are not found here, just that of
// their group.
const CFieldPage::Slot* CFieldPage::SlotOf(int id) const {
    for (const Slot& slot : mSlots)
        if (slot.field.spec->id == id)
            return &slot;
    return nullptr;
}

CFieldPage::Slot* CFieldPage::SlotOf(int id) {
    for (Slot& slot : mSlots)
        if (slot.field.spec->id == id)
            return &slot;
    return nullptr;
}

// A radio group answers with its first button, whose group id is 0, rather than with the box
// around it. The result is nullptr for an unknown id or a control not made yet.
QWidget* CFieldPage::Control(int id) const {
    const Slot* slot = SlotOf(id);
    if (slot == nullptr)
        return nullptr;
    if (slot->radio != nullptr)
        return slot->radio->button(0);
    return slot->control;
}

QLineEdit* CFieldPage::EditOf(int id) const {
    const Slot* slot = SlotOf(id);
    if (slot == nullptr)
        return nullptr;
    // A number field wraps its edit, so the inner one is returned. qobject_cast gives nullptr for
    // other kinds and for a control not made yet.
    if (auto* number = qobject_cast<CNumberField*>(slot->control))
        return number->Edit();
    return qobject_cast<QLineEdit*>(slot->control);
}

// The flag covers changes already saved to the member, and the comparison covers those still only
// in the control.
bool CFieldPage::Edited(int id) const {
    const Slot* slot = SlotOf(id);
    return slot != nullptr && slot->control != nullptr &&
           (slot->edited || !(ReadState(*slot) == slot->loaded));
}

// Unlike Edited, this leaves out changes already saved to the members. Before the page is
// initialised the baselines hold nothing loaded, so the comparison would mean nothing.
bool CFieldPage::HasUnreadEdits() const {
    if (!IsInitialised())
        return false;
    return std::any_of(mSlots.begin(), mSlots.end(), [this](const Slot& slot) {
        return slot.control != nullptr && !(ReadState(slot) == slot.loaded);
    });
}

QLabel* CFieldPage::NoteOf(int id) const {
    const Slot* slot = SlotOf(id);
    return slot != nullptr ? slot->note : nullptr;
}

} // namespace quentaro
