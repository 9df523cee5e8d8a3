// File > Check Settings and the check before Put: the settings check over the pages as they
// stand (saved or not), its findings in the Check Settings window, and the way from a
// finding to the control that mends it.
#include "app/MainSheet.h"
#include "check/SettingsCheck.h"
#include "dialogs/CheckDialog.h"
#include "lists/FilterEditor.h"
#include "lists/HeaderEditor.h"
#include "ui/ControlIds.h"
#include "ui/SettingsPage.h"
#include "refdata/LocationCatalog.h"

#include <QComboBox>
#include <algorithm>

namespace quentaro {

namespace {

// Only spaces at the end go, so a name padded with blanks equals the same name without them, while
// a leading space still counts.
QString Trimmed(const QString& text) {
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed;
}

// Selects the filter or header of a finding in its page's list, as a user's pick does (the
// page may ask about unsaved edits first).
void SelectRecord(QWidget* page, const std::string& record) {
    const QString name = Trimmed(QString::fromLatin1(record.data(), qsizetype(record.size())));
    for (const int id : {filterids::kFilterList, headerids::kHeaderList}) {
        // A page need not hold both lists; one it lacks is passed over.
        auto* list = qobject_cast<QComboBox*>(FindControl(page, id));
        if (list == nullptr)
            continue;
        for (int i = 0; i < list->count(); ++i)
            if (Trimmed(list->itemText(i)) == name) {
                // setCurrentIndex() does not emit activated(), which Qt keeps for a user's pick,
                // so it is emitted by hand. An entry already selected is left alone.
                if (list->currentIndex() != i) {
                    list->setCurrentIndex(i);
                    emit list->activated(i);
                }
                return;
            }
    }
}

} // namespace

// PagesToImage() writes into the open document's image, so the image is copied before and put back
// after; the check then works on its own copy.
std::vector<Finding> CMainSheet::CheckPages() {
    const SettingsImage kept = mDocument.CurrentImage();
    PagesToImage();
    SettingsImage pages = mDocument.CurrentImage();
    mDocument.CurrentImage() = kept;
    LocationCatalog& catalog = Catalog();
    return CheckSettings(pages, mDocument.mConfigVersion, catalog.IsLoaded() ? &catalog : nullptr);
}

// The result tells whether the check ran, not whether the settings passed: findings still give
// true.
bool CMainSheet::OnCheckSettings() {
    if (!ApplyPages())
        return false;
    const auto findings = CheckPages();
    const auto count = [&findings](CheckSeverity severity) {
        return static_cast<int>(
            std::count_if(findings.begin(), findings.end(),
                          [severity](const Finding& f) { return f.rule->severity == severity; }));
    };
    // Each arg() fills the lowest marker left, so the order here decides which count goes where.
    SetStatusText(findings.empty() ? QString::fromLatin1(kNoFindingsStatus)
                                   : QString::fromLatin1(kFindingsStatus)
                                         .arg(count(CheckSeverity::Error))
                                         .arg(count(CheckSeverity::Warning))
                                         .arg(count(CheckSeverity::Note)));
    const CheckAnswer answer = CheckDialogs().ShowFindings(this, findings, CheckDialogMode::Check);
    if (answer.kind == CheckAnswer::Kind::GoTo && answer.finding < findings.size())
        GoToFinding(findings[answer.finding]);
    return true;
}

// True lets OnPutSettings() go on. Going to a finding gives false, so that it can be mended before
// anything is sent.
bool CMainSheet::CheckBeforePut() {
    const auto findings = CheckPages();
    if (!NeedsAttention(findings))
        return true;
    const CheckAnswer answer =
        CheckDialogs().ShowFindings(this, findings, CheckDialogMode::BeforePut);
    if (answer.kind == CheckAnswer::Kind::PutAnyway)
        return true;
    if (answer.kind == CheckAnswer::Kind::GoTo && answer.finding < findings.size())
        GoToFinding(findings[answer.finding]);
    return false;
}

// The page comes first, then the record, then the control, so the enabled test sees the control as
// the picked record leaves it.
bool CMainSheet::GoToFinding(const Finding& finding) {
    const int index = PageIndexOf(finding.page);
    if (index < 0 || !SetActivePage(index))
        return false;
    QWidget* page = Page(index);
    if (!finding.record.empty())
        SelectRecord(page, finding.record);
    QWidget* control = FindControl(page, finding.control);
    if (control == nullptr || !control->isEnabled())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    // focusWidget() remembers the child last given focus even while the window is inactive, so the
    // answer does not depend on which window is in front.
    return page->focusWidget() == control;
}

} // namespace quentaro
