/*
 * Lays out the RWT page and connects its controls to a RandomTimesEditor, which does the work on
 * the random times while the page handles the list, the dialogs and the status text. The bound
 * fields, mMembers and mEditor all refer to the same RwtPageMembers, so a mode changed by the
 * editor reaches the controls through UpdateData(false). The commands fetch the current image anew
 * and do nothing without one, apart from Edit Time, which works from the selected row. Commands
 * that replace the whole list end in RefreshList; Edit Time rewrites a single cell.
 */
#include "pages/RWTTab.h"

#include "dialogs/EditTimeDialog.h"
#include "model/RwtFields.h"
#include "ui/ControlIds.h"
#include "ui/FileDialogs.h"
#include "pages/PageGroupBox.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// Import and export share the filters and the default suffix, and differ only in kind and title.
FileDialogRequest RwtFileRequest(FileDialogRequest::Kind kind, const char* title) {
    FileDialogRequest request;
    request.kind = kind;
    request.title = QString::fromLatin1(title);
    request.filters = {QString::fromLatin1(kRwtFileFilter), QStringLiteral("All Files (*)")};
    request.defaultSuffix = QString::fromLatin1(kRwtFileExtension);
    return request;
}

} // namespace

// The base class binds the field table to rwt, and the constructor then places each control itself
// through CreateControl. Controls need their ids before the lookups by Button and FindControl near
// the end, so the connections come last.
CRWTTab::CRWTTab(RwtPageMembers& rwt, const ConfigPageMembers& config, QWidget* parent)
    : CFieldPage(QStringLiteral("RWT"), 5008, BindFields(RwtFieldTable(), rwt), parent,
                 Layout::ByPage),
      mMembers(rwt), mConfig(config), mEditor(rwt) {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    auto* modeBox = new CPageGroupBox(QStringLiteral("Timed RWT"), this);
    auto* modeLine = new QVBoxLayout(modeBox);
    modeLine->addWidget(CreateControl(rwt_id::kOff, modeBox));
    left->addWidget(modeBox);

    auto* fixedBox = new CPageGroupBox(QStringLiteral("Fixed Time"), this);
    auto* form = new QFormLayout(fixedBox);
    const std::pair<int, const char*> fixedFields[] = {
        {rwt_id::kDay, "Da&y:"}, {rwt_id::kHour, "H&our:"}, {rwt_id::kMinute, "Mi&nute:"}};
    for (const auto& [id, text] : fixedFields) {
        QWidget* control = CreateControl(id, fixedBox);
        auto* label = new QLabel(QString::fromLatin1(text), fixedBox);
        // The buddy makes the label's Alt key move the focus to the control beside it.
        label->setBuddy(control);
        label->setAccessibleName(QString::fromStdString(AccessibleNameOf(text)));
        form->addRow(label, control);
    }
    left->addWidget(fixedBox);
    left->addStretch(1);

    auto* timesBox = new CPageGroupBox(QStringLiteral("Random Weekly Times"), this);
    auto* timesLines = new QVBoxLayout(timesBox);
    mTimes = new QTreeWidget(timesBox);
    mTimes->setColumnCount(2);
    mTimes->setHeaderLabels({QStringLiteral("Week Starting"), QStringLiteral("Alert Time")});
    // "Week Starting" takes 3/7 of the list's width and "Alert Time" the rest, whatever the
    // width (kept so on every resize of the list).
    mTimes->header()->setStretchLastSection(true);
    // The filter sits on the viewport because that is the widget whose width the columns share,
    // without the frame and a vertical scroll bar.
    mTimes->viewport()->installEventFilter(this);
    mTimes->setRootIsDecorated(false);
    mTimes->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTimes->setSelectionMode(QAbstractItemView::SingleSelection);
    mTimes->setAllColumnsShowFocus(true);
    mTimes->setMinimumWidth(260);
    mTimes->setAccessibleName(QStringLiteral("Random Weekly Times"));
    SetControlId(mTimes, rwt_id::kTimes);
    timesLines->addWidget(mTimes, 1);
    connect(mTimes, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditTime(); });

    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> commands[] = {{rwt_id::kRandomize, "&Randomize"},
                                                    {rwt_id::kEditTime, "&Edit Time"},
                                                    {rwt_id::kImport, "&Import..."},
                                                    {rwt_id::kExport, "E&xport..."}};
    for (const auto& [id, text] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(text), timesBox);
        // Without this, Enter in a surrounding dialog could press one of these buttons.
        button->setAutoDefault(false);
        SetControlId(button, id);
        button->setAccessibleName(QString::fromStdString(AccessibleNameOf(text)));
        buttons->addWidget(button);
    }
    timesLines->addLayout(buttons);
    columns->addWidget(timesBox, 1);

    connect(Button(rwt_id::kRandomize), &QPushButton::clicked, this, [this] { OnRandomize(); });
    connect(Button(rwt_id::kEditTime), &QPushButton::clicked, this, [this] { OnEditTime(); });
    connect(Button(rwt_id::kImport), &QPushButton::clicked, this, [this] { OnImport(); });
    connect(Button(rwt_id::kExport), &QPushButton::clicked, this, [this] { OnExport(); });
    // The position in this array is the mode number given to OnModeClicked: 0 for Off, 1 for
    // Fixed, 2 for Random. The clicked signal is used because it comes from the user only; setting
    // a button from the members does not emit it and so cannot start a new draw.
    const int modes[] = {rwt_id::kOff, rwt_id::kFixed, rwt_id::kRandom};
    for (int mode = 0; mode < 3; ++mode)
        connect(qobject_cast<QAbstractButton*>(FindControl(this, modes[mode])),
                &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(mode); });
    // The fixed weekday and time mean nothing while the times are random.
    auto* random = qobject_cast<QAbstractButton*>(FindControl(this, rwt_id::kRandom));
    // Here toggled is right, since the box must also follow a mode set by the program.
    connect(random, &QAbstractButton::toggled, fixedBox,
            [fixedBox](bool on) { fixedBox->setEnabled(!on); });
    // The signal reports changes only, so the starting state is set by hand.
    fixedBox->setEnabled(!random->isChecked());
}

// Gives nullptr when the id belongs to no push button.
QPushButton* CRWTTab::Button(int id) const {
    return qobject_cast<QPushButton*>(FindControl(const_cast<CRWTTab*>(this), id));
}

// Asked for anew by each command instead of being stored, as the active document may change;
// nullptr means that none is open.
SettingsImage* CRWTTab::Image() const {
    SettingsDocument* document = ActiveDocument();
    return document != nullptr ? &document->CurrentImage() : nullptr;
}

// Built on each call, so a change of the UTC offset or daylight-saving switch in the Config
// members counts from the next refresh or command.
UnitClock CRWTTab::Clock() const {
    return UnitClockOf(mConfig);
}

std::int64_t CRWTTab::Now() const {
    // An empty mNow tests false, which selects the computer's clock.
    return mNow ? mNow() : QDateTime::currentSecsSinceEpoch();
}

// The current row can stay current after its selection is removed, for example by Ctrl+click, so a
// row counts only when it is both current and selected.
std::optional<unsigned> CRWTTab::SelectedRow() const {
    const QModelIndex current = mTimes->currentIndex();
    if (!current.isValid() || !mTimes->selectionModel()->isRowSelected(current.row(), {}))
        return std::nullopt;
    return static_cast<unsigned>(current.row());
}

// The order matters: a field that fails its check stops here, before the editor gets to the random
// times. With no open image only the fields count.
bool CRWTTab::SaveAndValidate() {
    if (!UpdateData(true))
        return false;
    SettingsImage* image = Image();
    return image == nullptr || mEditor.SaveRandomTimes(*image);
}

// A page that was never initialised has nothing to check and must not hold the user back.
bool CRWTTab::OnKillActive() {
    return !IsInitialised() || SaveAndValidate();
}

void CRWTTab::OnInitPage() {
    RefreshList();
}

// mRefreshing is set only around the UpdateData(false) in RefreshList, so a call arriving from
// there does not start a second refresh inside the first.
void CRWTTab::OnMembersShown() {
    if (IsInitialised() && !mRefreshing)
        RefreshList();
}

void CRWTTab::RefreshList() {
    SettingsImage* image = Image();
    if (image == nullptr)
        return;
    // Refresh may change the mode through the members it shares with this page, so the old value
    // is kept for the comparison below.
    const std::int32_t modeBefore = mMembers.mMode;
    const auto rows = mEditor.Refresh(*image, Clock(), Now());
    // Cleared even when Refresh returns no rows, so times of a missing record do not stay on show.
    // Without an image the method has already returned and the list is left as it was.
    mTimes->clear();
    if (rows) {
        QList<QTreeWidgetItem*> items;
        // The rows go in as the editor returns them, and the list must not be sorted: SelectedRow
        // and OnEditTime use the list position as the editor's row number.
        for (const RwtRow& row : *rows)
            items.append(new QTreeWidgetItem(
                {QString::fromStdString(row.weekStarting), QString::fromStdString(row.alertTime)}));
        mTimes->addTopLevelItems(items);
    }
    if (mMembers.mMode != modeBefore) {
        // The record is missing, so Random went Off (the user was told): show it.
        mRefreshing = true;
        UpdateData(false);
        mRefreshing = false;
    }
}

// The editor decides from the image and the clicked mode whether times have to be drawn; otherwise
// the click changes nothing here.
void CRWTTab::OnModeClicked(int mode) {
    SettingsImage* image = Image();
    if (image != nullptr && RandomTimesEditor::RandomizeNeeded(*image, mode))
        OnRandomize();
}

void CRWTTab::OnRandomize() {
    // The fields' checks only: the question about replacing the times covers unsaved edits.
    SettingsImage* image = Image();
    if (image == nullptr || !UpdateData(true))
        return;
    // The list is rebuilt only when Randomize reports success, so a refusal leaves the shown times
    // alone.
    if (mEditor.Randomize(*image, Clock(), Now()))
        RefreshList();
}

void CRWTTab::OnEditTime() {
    // The selection may be empty; the editor gets it as it is, and no request means there is
    // nothing to edit.
    const auto request = mEditor.BeginEditTime(SelectedRow(), Clock());
    if (!request)
        return;
    CEditTimeDialog dialog(this);
    if (Host() != nullptr)
        Host()->SetWhatsThisTexts(&dialog);
    dialog.Setup(QString::fromStdString(request->label), request->lowest, request->highest,
                 request->current);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog returns a shift, not a time: with a current value of 1000 and a result of -60 the
    // editor is given 940.
    const RwtRow row = mEditor.ApplyEditTime(*request, request->current + dialog.Result(), Clock());
    // Only the "Alert Time" cell is rewritten, which keeps the selection and scroll position that
    // a full refresh would lose.
    if (QTreeWidgetItem* item = mTimes->topLevelItem(static_cast<int>(request->row)))
        item->setText(1, QString::fromStdString(row.alertTime));
}

void CRWTTab::OnImport() {
    SettingsImage* image = Image();
    // The confirmation comes before the file dialog, so a user who declines is not asked for a
    // file.
    if (image == nullptr || !mEditor.ConfirmImport(*image))
        return;
    const QString path = FileDialogs().GetFileName(
        this, RwtFileRequest(FileDialogRequest::Kind::Open, kImportTitle));
    if (path.isEmpty())
        return;
    // The editor takes a narrow string, so the path is converted to the encoding the system uses
    // for file names.
    if (mEditor.ImportRandomTimes(*image, QFile::encodeName(path).toStdString())) {
        RefreshList();
        SayDone(kImportedStatus, path);
    }
}

void CRWTTab::OnExport() {
    SettingsImage* image = Image();
    if (image == nullptr)
        return;
    // The record is fetched first, so no file name is asked for when there is nothing to export.
    const auto record = mEditor.BeginExport(*image);
    if (!record)
        return;
    const QString path = FileDialogs().GetFileName(
        this, RwtFileRequest(FileDialogRequest::Kind::Save, kExportTitle));
    if (path.isEmpty())
        return;
    if (RandomTimesEditor::ExportRandomTimes(*record, QFile::encodeName(path).toStdString()))
        SayDone(kExportedStatus, path);
}

// The path is put in after the status text is complete and is not scanned again, so a "%s" within
// a file name stays as it is.
void CRWTTab::SayDone(const char* status, const QString& path) {
    if (Host() != nullptr)
        Host()->SetStatusText(QString::fromLatin1(status).replace(QStringLiteral("%s"), path));
}

// For a viewport 350 wide the first column gets 350 * 3 / 7 = 150 and the stretched last one the
// other 200. The event still goes on to the base class, so the list handles its own resize as
// usual.
bool CRWTTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mTimes->viewport() && event->type() == QEvent::Resize)
        mTimes->setColumnWidth(0, mTimes->viewport()->width() * 3 / 7);
    return CFieldPage::eventFilter(watched, event);
}

} // namespace quentaro
