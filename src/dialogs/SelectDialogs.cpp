/*
 * Builds the windows for choosing a location, an originator or an event, and carries the user's
 * choices to the selection logic and the result back into public members. Running a dialog fills
 * its lists through OnInitDialog before the event loop starts; OK goes to accept, which asks the
 * logic for the pick and stores it. The location dialog keeps a LocationSelection and redraws from
 * it, while the two value dialogs share a base class that gets its list from the virtual Items.
 * Choices travel as list positions, so a combo box must hold its items in the same order as the
 * logic behind it.
 */
#include "dialogs/SelectDialogs.h"

#include "dialogs/DialogLook.h"
#include "ui/ControlIds.h"
#include "refdata/LocationCatalog.h"
#include "ui/RecordText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quentaro {

namespace {

QString Text(const std::string& text) {
    return RecordQString(text);
}

// A list in a group box titled like its role; the list is named after the group.
QComboBox* ListInGroup(const char* title, int listId, QWidget* parent, QLayout* into) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    auto* inside = new QVBoxLayout(group);
    // The list has to stay a direct child of its group box: ShowSelection reaches the group
    // through parentWidget().
    auto* list = new QComboBox(group);
    list->setAccessibleName(QString::fromLatin1(title));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMaxVisibleItems(20);
    SetControlId(list, listId);
    inside->addWidget(list);
    into->addWidget(group);
    return list;
}

// Items shown in the given order: the lists keep the order of the choice logic, which is
// already the sorted order.
void ShowItems(QComboBox* list, const std::vector<ListItem>& items,
               std::optional<std::size_t> selected) {
    // Clearing and filling move the current index, which would otherwise be reported as a user's
    // choice and sent back into the selection. The blocker lasts until the function returns, so
    // the final setCurrentIndex is silent too.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ListItem& item : items)
        list->addItem(Text(item.text), item.value);
    // Qt makes the first item current when items are added to an empty box. Without a selection,
    // -1 undoes that and leaves the box with nothing chosen.
    list->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
}

QDialogButtonBox* OkCancel(QDialog* dialog, Qt::Orientation orientation) {
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, orientation, dialog);
    GiveMnemonics(buttons);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // accept is virtual, so OK reaches the override of the dialog passed in, which stores the pick
    // before closing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// ---- Select Location

CSelectLocationDialog::CSelectLocationDialog(LocationCatalog& catalog, QWidget* parent)
    : QDialog(parent), mCatalog(catalog) {
    setObjectName(QStringLiteral("selectLocationDialog"));
    SetControlId(this, kSelectLocationDialogId);
    setWindowTitle(QString::fromLatin1(kSelectLocationCaption));

    auto* layout = new QHBoxLayout(this);
    auto* boxes = new QVBoxLayout;
    mLocalAreaBox = new QCheckBox(QStringLiteral("Local Area"), this);
    SetControlId(mLocalAreaBox, kLocalAreaBoxId);
    mAllLocationsBox = new QCheckBox(QStringLiteral("All Locations"), this);
    SetControlId(mAllLocationsBox, kAllLocationsBoxId);
    boxes->addWidget(mLocalAreaBox);
    boxes->addWidget(mAllLocationsBox);
    boxes->addStretch(1);
    layout->addLayout(boxes);

    auto* lists = new QHBoxLayout;
    mStateList = ListInGroup("State", kStateListId, this, lists);
    mCountyList = ListInGroup("County", kCountyListId, this, lists);
    mSubdivisionList = ListInGroup("Sub Division", kSubdivisionListId, this, lists);
    auto* middle = new QVBoxLayout;
    middle->addLayout(lists);
    middle->addStretch(1);
    layout->addLayout(middle, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(OkCancel(this, Qt::Vertical));
    side->addStretch(1);
    layout->addLayout(side);

    // A new state changes the counties and subdivisions, so those lists are rebuilt, while the
    // state list stays as the user left it. Before OnInitDialog there is no selection to tell, and
    // an index of -1 (nothing chosen) must not reach the cast to size_t.
    connect(mStateList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (mSelection && index >= 0) {
            mSelection->SelectState(static_cast<std::size_t>(index));
            ShowSelection(false);
        }
    });
    // A county is passed on without a redraw; the subdivision list stays as it is.
    connect(mCountyList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (mSelection && index >= 0)
            mSelection->SelectCounty(static_cast<std::size_t>(index));
    });
    connect(mSubdivisionList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (mSelection && index >= 0)
            mSelection->SelectSubdivision(static_cast<std::size_t>(index));
    });
    // The boxes have no signal blocker, so ticks set by ShowSelection arrive here as well.
    // mShowing filters them out; otherwise they would change the selection and start a second
    // redraw inside the first. A user's tick redraws everything, so the other box and the lists
    // follow the new state.
    connect(mLocalAreaBox, &QCheckBox::toggled, this, [this](bool on) {
        if (mSelection && !mShowing) {
            mSelection->SetLocalArea(on);
            ShowSelection();
        }
    });
    connect(mAllLocationsBox, &QCheckBox::toggled, this, [this](bool on) {
        if (mSelection && !mShowing) {
            mSelection->SetAllLocations(on);
            ShowSelection();
        }
    });
    mHelp = new DialogHelp(this);
}

void CSelectLocationDialog::SetHelpHandler(DialogHelpHandler handler) {
    mHelp->SetHandler(std::move(handler));
}

void CSelectLocationDialog::OnInitDialog() {
    // Made afresh on each call from the code and wildcard mode set by then, which drops choices
    // left from an earlier run.
    mSelection = std::make_unique<LocationSelection>(mCatalog, mLocationCode, mWildcardMode);
    ShowSelection();
    mStateList->setFocus();
}

void CSelectLocationDialog::ShowSelection(bool withStates) {
    mShowing = true;
    if (withStates)
        ShowItems(mStateList, mSelection->States(), mSelection->SelectedState());
    ShowItems(mCountyList, mSelection->Counties(), mSelection->SelectedCounty());
    ShowItems(mSubdivisionList, mSelection->Subdivisions(), mSelection->SelectedSubdivision());
    mLocalAreaBox->setEnabled(mSelection->LocalAreaEnabled());
    mAllLocationsBox->setEnabled(mSelection->AllLocationsEnabled());
    mLocalAreaBox->setChecked(mSelection->LocalAreaTicked());
    mAllLocationsBox->setChecked(mSelection->AllLocationsTicked());
    const bool lists = mSelection->ListsEnabled();
    // Disabling the group box disables the list inside it and greys the title along with it.
    for (QComboBox* list : {mStateList, mCountyList, mSubdivisionList})
        list->parentWidget()->setEnabled(lists);
    mShowing = false;
}

int CSelectLocationDialog::exec() {
    // Filling waits until here because the caller sets mLocationCode and mWildcardMode after
    // construction.
    OnInitDialog();
    return QDialog::exec();
}

void CSelectLocationDialog::accept() {
    // When accept is reached without exec, the preset members decide the pick.
    if (!mSelection)
        OnInitDialog();
    const std::optional<LocationPick> pick = mSelection->Accept();
    // Returning before QDialog::accept keeps the window open, and the public members keep their
    // earlier values.
    if (!pick) {
        mCountyList->setFocus();
        return;
    }
    mLocationWord = pick->word;
    // This member is also the preset, so running the same dialog again starts from the location
    // just chosen.
    mLocationCode = pick->code;
    mLocationText = pick->text;
    QDialog::accept();
}

// ---- Select Originator, Select Event

CSelectValueDialog::CSelectValueDialog(const char* caption, const char* group, int dialogId,
                                       int listId, bool editable, QWidget* parent)
    : QDialog(parent) {
    SetControlId(this, dialogId);
    setWindowTitle(QString::fromLatin1(caption));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // The list stays empty for now: Items is pure virtual here and the derived object does not
    // exist yet, so it cannot be called from this constructor.
    mList = ListInGroup(group, listId, this, left);
    mList->setEditable(editable);
    if (editable) {
        // The typed text is matched against the items on OK; it never becomes an item.
        mList->setInsertPolicy(QComboBox::NoInsert);
        mList->lineEdit()->setAccessibleName(QString::fromLatin1(group));
        // The field would keep the first Enter for itself: one Enter ends the dialog.
        mList->lineEdit()->installEventFilter(this);
    }
    left->addStretch(1);
    layout->addLayout(left, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(OkCancel(this, Qt::Vertical));
    side->addStretch(1);
    layout->addLayout(side);
    mHelp = new DialogHelp(this);
}

// Plain Return or keypad Enter in the text field goes straight to accept, and returning true stops
// the key there. Qt marks keypad keys with KeypadModifier, so that bit is masked out first; with
// Shift, Ctrl or Alt held, the key goes on to the base class.
bool CSelectValueDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && mList->isEditable() && watched == mList->lineEdit()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSelectValueDialog::SetHelpHandler(DialogHelpHandler handler) {
    mHelp->SetHandler(std::move(handler));
}

void CSelectValueDialog::OnInitDialog() {
    // The fill is kept because accept resolves the choice against it: index 2 in the list means
    // mShown.items[2].
    mShown = Items();
    ShowItems(mList, mShown.items, mShown.selected);
    mList->setFocus();
}

int CSelectValueDialog::exec() {
    OnInitDialog();
    return QDialog::exec();
}

// An editable list is resolved from its text, since the current index may still point at an item
// the user has typed over. Otherwise index -1 becomes nullopt instead of wrapping to a huge
// size_t. The dialog closes whatever the pick holds.
void CSelectValueDialog::accept() {
    const int index = mList->currentIndex();
    const ValuePick pick =
        mList->isEditable()
            ? AcceptTyped(mShown, RecordBytes(mList->currentText()).bytes)
            : AcceptSelected(mShown, index >= 0 ? std::optional<std::size_t>(
                                                      static_cast<std::size_t>(index))
                                                : std::nullopt);
    mValue = pick.value;
    mText = pick.text;
    QDialog::accept();
}

// Passing true makes the list editable, so an originator can be typed as well as picked; the event
// list passes false.
CSelectOriginatorDialog::CSelectOriginatorDialog(QWidget* parent)
    : CSelectValueDialog(kSelectOriginatorCaption, "Originator", kSelectOriginatorDialogId,
                         kOriginatorListId, true, parent) {
    setObjectName(QStringLiteral("selectOriginatorDialog"));
}

ListFill CSelectOriginatorDialog::Items() {
    return SelectOriginatorItems(mValue);
}

// mImage is bound after the base constructor has run, which works because Items is first needed in
// OnInitDialog. The image must outlive the dialog.
CSelectEventDialog::CSelectEventDialog(SettingsImage& image, QWidget* parent)
    : CSelectValueDialog(kSelectEventCaption, "Event", kSelectEventDialogId, kEventListId, false,
                         parent),
      mImage(image) {
    setObjectName(QStringLiteral("selectEventDialog"));
}

ListFill CSelectEventDialog::Items() {
    return SelectEventItems(mImage, mValue);
}

} // namespace quentaro
