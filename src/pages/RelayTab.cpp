/*
 * Shows the relays as a grid of boxes and passes each user change through the relay page model. A
 * change runs from the controls through ControlStates to the model, which updates the members or
 * returns an error; on success RefreshRelayControls writes the members back into the controls.
 * After an error the controls keep what the user entered, so they may differ from the members
 * until a later exchange succeeds. mRefreshing keeps the page's own writes to the lists from being
 * taken for user changes.
 */
#include "pages/RelayTab.h"

#include "model/FieldTable.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"
#include "pages/PageGroupBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quentaro {

namespace {

// Marks the list entry that stands for a stored function no entry carries.
constexpr int kStoredOnlyRole = Qt::UserRole + 1;

// Goes from the end because removing an entry moves the later ones down by one. Ordinary entries
// have no data under this role, which reads as false.
void RemoveStoredEntry(QComboBox* list) {
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemData(i, kStoredOnlyRole).toBool())
            list->removeItem(i);
}

} // namespace

CRelayTab::CRelayTab(RelayPageMembers& members, QWidget* parent)
    : CSettingsPage(QStringLiteral("Relay"), 5007, parent), mMembers(members) {
    auto* grid = new QGridLayout(this);
    const auto functions = RelayFunctionItems();
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const RelayRowIds& ids = kRelayRowIds[j];
        const QString title = QString::fromLatin1(ids.title);
        Row& row = mRows[j];
        auto* box = new CPageGroupBox(title, this);
        auto* lines = new QGridLayout(box);

        row.function = new QComboBox(box);
        for (const RelayFunction* function : functions)
            row.function->addItem(QString::fromLatin1(function->pageName), function->code);
        // Adding the first entry makes it current, so this undoes it: no function is shown as
        // chosen before the members are loaded.
        row.function->setCurrentIndex(-1);
        SetControlId(row.function, ids.function);
        auto* functionLabel = new QLabel(QStringLiteral("Function:"), box);
        functionLabel->setBuddy(row.function);

        row.value = new CNumberField(box);
        row.value->SetSpinRange(kRelayValueLowest, kRelayValueHighest);
        row.value->setFixedWidth(row.value->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                 40);
        SetControlId(row.value, ids.value);
        row.value->setProperty("spinId", ids.spin);
        auto* valueLabel = new QLabel(QStringLiteral("Value:"), box);
        valueLabel->setBuddy(row.value);

        row.start = new QRadioButton(QStringLiteral("Start"), box);
        row.end = new QRadioButton(QStringLiteral("End"), box);
        SetControlId(row.start, ids.start);
        SetControlId(row.end, ids.end);
        // The group makes the two buttons exclusive within this relay and gives one click signal
        // for both.
        row.startEnd = new QButtonGroup(box);
        row.startEnd->addButton(row.start, 0);
        row.startEnd->addButton(row.end, 1);

        // Names as the labels give them; the relay's title tells the eight rows apart.
        const std::pair<QWidget*, const char*> names[] = {
            {row.function, "Function"}, {row.value, "Value"}, {row.start, "Start"},
            {row.end, "End"}};
        for (const auto& [widget, name] : names) {
            widget->setAccessibleName(QString::fromLatin1(name));
            widget->setAccessibleDescription(title);
        }
        functionLabel->setAccessibleName(QStringLiteral("Function"));
        valueLabel->setAccessibleName(QStringLiteral("Value"));

        lines->addWidget(functionLabel, 0, 0);
        lines->addWidget(row.function, 0, 1, 1, 4);
        lines->addWidget(valueLabel, 1, 0);
        lines->addWidget(row.value, 1, 1);
        lines->addWidget(row.start, 1, 2);
        lines->addWidget(row.end, 1, 3);
        lines->setColumnStretch(4, 1);
        // The relays run down the first column and then the second: relay 5 lands in row 1, column
        // 1.
        grid->addWidget(box, static_cast<int>(j % 4), static_cast<int>(j / 4));

        // Connected after the list is filled, so filling it calls no handler. This signal also
        // fires when the program changes the index, unlike buttonClicked, and that is why
        // RefreshRelayControls needs its flag.
        connect(row.function, &QComboBox::currentIndexChanged, this, [this] { OnRelayChange(); });
        connect(row.startEnd, &QButtonGroup::buttonClicked, this, [this] { OnRelayChange(); });
    }
    // Row 4 is the empty one below the boxes; it takes the spare height so that they stay at the
    // top.
    grid->setRowStretch(4, 1);
}

QLineEdit* CRelayTab::ValueEdit(std::size_t relay) const {
    return mRows.at(relay).value->Edit();
}

void CRelayTab::RefreshRelayControls() {
    // Removing, inserting and selecting list entries below can each emit currentIndexChanged.
    // Without the flag, OnRelayChange would read rows that are only half updated and write them to
    // the members.
    mRefreshing = true;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        Row& row = mRows[j];
        const RelayEntry& relay = mMembers.mRelay[j];
        // The qualification is needed, because the member function of the same name hides the
        // model's.
        const RelayControls shown = quentaro::RefreshRelayControls(relay);
        // The entry of an earlier refresh goes first, so a list never holds two of them and the
        // search below meets only real functions.
        RemoveStoredEntry(row.function);
        if (shown.function) {
            row.function->setCurrentIndex(row.function->findData(*shown.function));
        } else {
            // A function no entry carries is offered as it is stored, so the relay keeps
            // its bytes until the user picks a function for it.
            row.function->insertItem(0, QString::fromStdString(StoredValueText(relay.mFunction)),
                                     relay.mFunction);
            // The mark is what makes ControlStates report no function for this entry.
            row.function->setItemData(0, true, kStoredOnlyRole);
            row.function->setCurrentIndex(0);
        }
        // Remembered exactly as written to the field, so ControlStates can tell an untouched value
        // from an edited one.
        row.loadedValue = QString::number(shown.value);
        row.value->SetText(row.loadedValue);
        row.value->setEnabled(shown.valueEnabled);
        row.start->setEnabled(shown.startEndEnabled);
        row.end->setEnabled(shown.startEndEnabled);
        // When the function has no Start/End choice, the buttons keep their last state and are
        // only disabled.
        if (shown.startEndEnabled) {
            row.start->setChecked(shown.startSelected);
            row.end->setChecked(!shown.startSelected);
        }
    }
    mRefreshing = false;
}

// The function stays empty when nothing is selected or when the stored-only entry is, so the model
// can tell "not chosen" from a real code.
std::array<RelayControlState, kRelayCount> CRelayTab::ControlStates() const {
    std::array<RelayControlState, kRelayCount> states;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const Row& row = mRows[j];
        RelayControlState& state = states[j];
        const int index = row.function->currentIndex();
        if (index >= 0 && !row.function->itemData(index, kStoredOnlyRole).toBool())
            state.function = row.function->itemData(index).toInt();
        state.start = row.start->isChecked();
        state.valueText = row.value->Edit()->text().toStdString();
        // A comparison of text, not of numbers: with "5" loaded, typing "05" counts as changed,
        // and typing "5" again counts as kept.
        state.valueKept = row.value->Edit()->text() == row.loadedValue;
    }
    return states;
}

// With function 3 stored and 7 shown the answer is true. An empty state never counts, so the
// stored-only entry alone is no pending change.
bool CRelayTab::SelectionPending(const std::array<RelayControlState, kRelayCount>& states) const {
    for (std::size_t j = 0; j < kRelayCount; ++j)
        if (states[j].function && *states[j].function != mMembers.mRelay[j].mFunction)
            return true;
    return false;
}

// The error's field is used as the relay's index, and the failure is reported on that relay's
// value edit whatever the check was about.
void CRelayTab::Refuse(CDataExchange& dx, const FieldError& error) {
    dx.Fail(mRows.at(static_cast<std::size_t>(error.field)).value->Edit(),
            QString::fromStdString(error.message));
}

void CRelayTab::DoDataExchange(CDataExchange& dx) {
    if (!dx.SaveAndValidate()) {
        RefreshRelayControls();
        return;
    }
    const auto states = ControlStates();
    // A function chosen while a value was refused is applied now, as its change would have
    // been: the page never writes a function other than the one it shows.
    const auto failure = SelectionPending(states) ? quentaro::OnRelayChange(states, mMembers)
                                                  : ExchangeRelayValues(states, mMembers);
    if (failure) {
        Refuse(dx, *failure);
        return;
    }
    // The model may have changed what the members hold, so the controls are loaded again; this
    // also renews loadedValue for the next comparison.
    RefreshRelayControls();
}

void CRelayTab::OnRelayChange() {
    if (mRefreshing)
        return;
    if (const auto failure = quentaro::OnRelayChange(ControlStates(), mMembers)) {
        // A change handler runs outside any exchange, so one is made in the save direction just to
        // report the error.
        CDataExchange dx(true);
        Refuse(dx, *failure);
        // Returning without a refresh leaves the refused text and the new function in place, and
        // SelectionPending finds that function at the next save.
        return;
    }
    RefreshRelayControls();
}

} // namespace quentaro
