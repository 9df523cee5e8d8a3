// Direct > Compare With Ovrin: what sending the pages to the unit would change. The unit's
// settings are fetched into memory through the transfer window (no file is written), the
// pages are applied to a copy of the open image as Show/Print does (the open document is
// never changed), and the differences are shown in a Show Settings window, with Copy and
// Print, one per line under a heading that names the two sides; "No differences" when
// there are none.
#include "app/MainSheet.h"
#include "dialogs/ShowSettingsDialog.h"
#include "dialogs/TransferDialog.h"
#include "report/SettingsCompare.h"

#include <QStringList>
#include <QTextEdit>
#include <ctime>

namespace quentaro {

namespace {

constexpr const char* kCompareCaption = "Compare With Ovrin";
// The popup text of the list of differences (help/pophelp.txt).
constexpr int kCompareViewHelp = 7000;
// Shown where a fetch shows the file it writes.
constexpr const char* kCompareTarget = "Kept in memory for the comparison; no file is written";
constexpr const char* kCompareViewTip = "What sending the pages to the OVRIN would change";
constexpr const char* kNoDifferencesStatus = "No differences from OVRIN";
constexpr const char* kOneDifferenceStatus = "1 difference from OVRIN";
constexpr const char* kDifferencesStatus = "%1 differences from OVRIN";
constexpr const char* kCompareCancelledStatus = "Compare With Ovrin did not get the settings";

} // namespace

bool CMainSheet::OnCompareWithUnit() {
    if (!ApplyPages())
        return false;
    // The pages as they stand, saved or not; the open image goes back at once.
    const SettingsImage kept = mDocument.CurrentImage();
    PagesToImage();
    UpdateConfigChecksum(mDocument.CurrentImage());
    SettingsImage pages = mDocument.CurrentImage();
    mDocument.CurrentImage() = kept;

    SettingsImage unit{};
    std::uint8_t unitVersion = mDocument.mConfigVersion;
    {
        DropMainPort();
        CTransferDialog transfer(mDocument, this);
        DeviceLinkOptions options = LinkOptions();
        options.fetchToMemory = true;
        transfer.Setup(TransferMode::GetSettings, LinkPortName(), LinkBaud(), false,
                       kCompareTarget, options);
        SetWhatsThisTexts(&transfer);
        if (transfer.RunModal() != QDialog::Accepted) {
            SetStatusText(QString::fromLatin1(kCompareCancelledStatus));
            return false;
        }
        unit = transfer.Link()->UnitImage();
        unitVersion = transfer.Link()->UnitConfigVersion();
    }
    if (!CheckUnitImage(unit, unitVersion))
        return false;
    const auto lines =
        CompareSettings(unit, unitVersion, pages, mDocument.mConfigVersion, std::time(nullptr));
    if (!lines)
        return false;

    // Which way the lines read, also on paper and on the clipboard.
    QStringList text{QStringLiteral("OVRIN -> ") + QString::fromStdString(mFileName), QString()};
    for (const auto& line : *lines)
        text << QString::fromStdString(line);
    if (lines->empty())
        text << QString::fromLatin1(kNoDifferencesText);
    const auto count = static_cast<int>(lines->size());
    SetStatusText(count == 0   ? QString::fromLatin1(kNoDifferencesStatus)
                  : count == 1 ? QString::fromLatin1(kOneDifferenceStatus)
                               : QString::fromLatin1(kDifferencesStatus).arg(count));

    CShowSettingsDialog window(pages, mDocument.mConfigVersion, mFileName, this);
    window.setObjectName(QStringLiteral("compareWithUnit"));
    window.ShowText(QString::fromLatin1(kCompareCaption), text.join(QLatin1Char('\n')));
    SetWhatsThisTexts(&window);
    window.ReportView()->setToolTip(QString::fromLatin1(kCompareViewTip));
    window.ReportView()->setWhatsThis(PopupText(kCompareViewHelp));
    window.exec();
    return true;
}

} // namespace quentaro
