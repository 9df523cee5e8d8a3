/*
 * Shows the findings one per row and turns the user's choice into a CheckAnswer. The dialog keeps
 * its own copy of the findings, and a row's position in the list is the index into that copy,
 * which ties together the explanation, Go To and the answer. The answer starts as Close and
 * changes just before Put anyway or Go To ends the dialog, so it is read after exec returns.
 * Callers come in through CheckDialogs, which hands out either the installed door or a built-in Qt
 * one.
 */
#include "dialogs/CheckDialog.h"

#include "ui/ControlIds.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Not owned. While it is null CheckDialogs falls back to the Qt dialog; an installed door must
// live until it is replaced.
CheckDialogDoor* gDoor = nullptr;

} // namespace

CCheckDialog::CCheckDialog(std::vector<Finding> findings, CheckDialogMode mode, QWidget* parent)
    : QDialog(parent), mFindings(std::move(findings)) {
    const bool beforePut = mode == CheckDialogMode::BeforePut;
    setObjectName(QStringLiteral("checkSettings"));
    setWindowTitle(QString::fromLatin1(beforePut ? kCheckBeforePutCaption : kCheckCaption));
    auto* layout = new QVBoxLayout(this);

    // An empty list wins over the mode: even before Put it gets the no-findings text.
    auto* intro =
        new QLabel(QString::fromLatin1(mFindings.empty() ? kNoFindingsText
                                       : beforePut       ? kBeforePutText
                                                   : "Double-click a finding to open its page."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    mList = new QTreeWidget(this);
    SetControlId(mList, check_id::kFindings);
    mList->setColumnCount(4);
    mList->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Rule"),
                            QStringLiteral("Finding"), QStringLiteral("Page")});
    mList->setRootIsDecorated(false);
    mList->setAllColumnsShowFocus(true);
    mList->setAccessibleName(QStringLiteral("Findings"));
    mList->setWhatsThis(QStringLiteral(
        "What in these settings may keep the station out of compliance, one finding a line. "
        "Select one to read its explanation and source; double-click it to open the page and "
        "control that mend it."));
    // Rows are added in the order of mFindings and sorting stays off, so row 2 is mFindings[2].
    // Sorting the list would break ShowExplanation and GoTo.
    for (const auto& finding : mFindings) {
        auto* item = new QTreeWidgetItem(
            mList, {QString::fromLatin1(CheckSeverityName(finding.rule->severity)),
                    QString::fromLatin1(finding.rule->id), Latin1(finding.message),
                    QString::fromLatin1(finding.page)});
        item->setToolTip(2, Latin1(finding.message));
    }
    mList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mList->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    mList->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // A tree's header stretches its last column by default, which would override the sizing to
    // contents asked for the Page column.
    mList->header()->setStretchLastSection(false);
    mList->setVisible(!mFindings.empty());
    layout->addWidget(mList, 1);

    mExplanation = new QLabel(this);
    SetControlId(mExplanation, check_id::kExplanation);
    mExplanation->setWordWrap(true);
    // Rule texts are shown as written; a "<" in one must not be taken for markup.
    mExplanation->setTextFormat(Qt::PlainText);
    mExplanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mExplanation->setMinimumHeight(fontMetrics().lineSpacing() * 5);
    mExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mExplanation->setVisible(!mFindings.empty());
    layout->addWidget(mExplanation);

    auto* buttons = new QDialogButtonBox(this);
    mGoTo = buttons->addButton(QString::fromLatin1(kGoToText), QDialogButtonBox::ActionRole);
    SetControlId(mGoTo, check_id::kGoTo);
    mGoTo->setVisible(!mFindings.empty());
    if (beforePut) {
        QPushButton* put =
            buttons->addButton(QString::fromLatin1(kPutAnywayText), QDialogButtonBox::AcceptRole);
        SetControlId(put, check_id::kPutAnyway);
        // Without an explicit default the button box would pick the accept button, and Enter would
        // then mean Put anyway.
        buttons->addButton(QDialogButtonBox::Cancel)->setDefault(true);
    } else {
        buttons->addButton(QDialogButtonBox::Close);
    }
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The answer is set before closing. Cancel, Close and Escape just reject, which leaves the
        // initial Close answer.
        mAnswer = {CheckAnswer::Kind::PutAnyway, 0};
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With no current item the index is -1, which GoTo ignores.
    connect(mGoTo, &QPushButton::clicked, this,
            [this] { GoTo(mList->indexOfTopLevelItem(mList->currentItem())); });
    connect(mList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { GoTo(mList->indexOfTopLevelItem(item)); });
    // Connected before the first row is made current, so that selection already fills the
    // explanation and enables Go To.
    connect(mList, &QTreeWidget::currentItemChanged, this, &CCheckDialog::ShowExplanation);
    if (!mFindings.empty())
        mList->setCurrentItem(mList->topLevelItem(0));
    resize(860, mFindings.empty() ? 120 : 420);
}

void CCheckDialog::ShowExplanation() {
    const int row = mList->indexOfTopLevelItem(mList->currentItem());
    mGoTo->setEnabled(row >= 0);
    if (row < 0) {
        mExplanation->clear();
        return;
    }
    const CheckRule& rule = *mFindings[static_cast<std::size_t>(row)].rule;
    mExplanation->setText(QStringLiteral("%1\n\n%2\nSource: %3")
                              .arg(QString::fromLatin1(rule.summary),
                                   QString::fromLatin1(rule.explanation),
                                   QString::fromLatin1(rule.source)));
}

void CCheckDialog::GoTo(int row) {
    if (row < 0)
        return;
    // The result code is Rejected, as for Cancel, so only the answer tells a jump from a plain
    // close.
    mAnswer = {CheckAnswer::Kind::GoTo, static_cast<std::size_t>(row)};
    done(QDialog::Rejected);
}

CheckAnswer QtCheckDialogs::ShowFindings(QWidget* parent, const std::vector<Finding>& findings,
                                         CheckDialogMode mode) {
    // The dialog's copy keeps the order, so the index in the answer also fits the caller's vector.
    CCheckDialog dialog(findings, mode, parent);
    dialog.exec();
    return dialog.Answer();
}

CheckDialogDoor& CheckDialogs() {
    static QtCheckDialogs qtDialogs;
    return gDoor != nullptr ? *gDoor : qtDialogs;
}

void InstallCheckDialogs(CheckDialogDoor* door) {
    gDoor = door;
}

} // namespace quentaro
