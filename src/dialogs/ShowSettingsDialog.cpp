/*
 * Shows a settings report in a read-only view and sends it to the clipboard or the default
 * printer. LoadReport, or ShowText for a ready-made text, fills the view, and FormatReportDocument
 * then sets the font and tab stops; the printing module gets the same function for its copy.
 * OnCopy and OnPrint take what the view holds at that moment and report through ShowResult, which
 * writes to both the status bar and the dialog's own line. One of the two loading methods
 * therefore has to come first.
 */
#include "dialogs/ShowSettingsDialog.h"

#include "dialogs/DialogLook.h"
#include "dialogs/ReportPrinting.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"
#include "ui/Modules.h"
#include "report/SettingsReport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

namespace quentaro {

double TabUnitsPerInch() {
    // Tab positions are given in pixels of the screen's logical resolution; the layout
    // scales them to the device it lays out for (the screen, the printer).
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 pixels to the inch is assumed.
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

// The tab stops go on the paragraphs present at the time of the call, so this has to run after the
// text is put in, and again after the text is replaced.
void FormatReportDocument(QTextDocument& document) {
    const double dpi = TabUnitsPerInch();
    QFont font = document.defaultFont();
    font.setPointSizeF(kReportPointSize);
    // Plain text: no ligatures, so that "fi" on paper (and in a PDF) stays two letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    // Tab stops set through the default text option are ignored by the layout: each
    // paragraph carries them.
    QList<QTextOption::Tab> tabs;
    // At 96 pixels to the inch the stops fall at 24 and 192 pixels, at 120 at 30 and 240.
    tabs << QTextOption::Tab(kFirstTabInches * dpi, QTextOption::LeftTab)
         << QTextOption::Tab(kSecondTabInches * dpi, QTextOption::LeftTab);
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    // Merging changes the tab positions alone; other properties of the paragraphs stay as they
    // were.
    cursor.mergeBlockFormat(format);
}

// The image is held by reference and must outlive the dialog. The view is empty until LoadReport
// or ShowText is called.
CShowSettingsDialog::CShowSettingsDialog(SettingsImage& image, std::uint8_t configVersion,
                                         std::string documentName, QWidget* parent)
    : QDialog(parent), mImage(image), mConfigVersion(configVersion),
      mDocumentName(std::move(documentName)) {
    setObjectName(QStringLiteral("showSettings"));
    setWindowTitle(QString::fromLatin1(kShowSettingsCaption));
    SetHelpTopic(this, "show_print.htm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    mReport = new QTextEdit(this);
    mReport->setReadOnly(true);
    mReport->setAcceptRichText(false);
    // Long lines scroll sideways instead of wrapping, so the columns made by the tab stops keep
    // their shape.
    mReport->setLineWrapMode(QTextEdit::NoWrap);
    mReport->setToolTip(QStringLiteral("Settings from the current file"));
    SetControlId(mReport, show_id::kReport);

    mPrintButton = new QPushButton(QStringLiteral("&Print"), this);
    mPrintButton->setToolTip(QStringLiteral("Print to default printer"));
    SetControlId(mPrintButton, show_id::kPrint);
    mCopyButton = new QPushButton(QStringLiteral("&Copy"), this);
    mCopyButton->setToolTip(QStringLiteral("Copy displayed settings to clipboard"));
    SetControlId(mCopyButton, show_id::kCopy);
    mCancelButton = new QPushButton(QStringLiteral("Ca&ncel"), this);
    mCancelButton->setToolTip(QStringLiteral("Close this dialog"));
    SetControlId(mCancelButton, show_id::kCancel);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one, perhaps starting a print.
    for (QPushButton* button : {mPrintButton, mCopyButton, mCancelButton})
        button->setAutoDefault(false);
    connect(mPrintButton, &QPushButton::clicked, this, &CShowSettingsDialog::OnPrint);
    connect(mCopyButton, &QPushButton::clicked, this, &CShowSettingsDialog::OnCopy);
    connect(mCancelButton, &QPushButton::clicked, this, &CShowSettingsDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(12);
    buttons->addWidget(mPrintButton);
    buttons->addWidget(mCopyButton);
    buttons->addSpacing(18);
    buttons->addWidget(mCancelButton);
    buttons->addStretch(1);
    // Copy and Print say what they came to here as well: the dialog covers the main
    // window's status bar.
    mResultLine = new QLabel(this);
    mResultLine->setObjectName(QStringLiteral("showResult"));
    mResultLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(mReport, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(mResultLine);
    resize(760, 520);
}

bool CShowSettingsDialog::LoadReport() {
    const auto report =
        WriteSettingsReport(mImage, mConfigVersion, mDocumentName, std::time(nullptr));
    // On failure the view and mRandomTimesOff still hold their earlier values.
    if (!report)
        return false;
    mRandomTimesOff = report->randomTimesOff;
    const QByteArray bytes = QByteArray::fromStdString(report->text);
    // The bytes are decoded with the system locale's encoding, so characters beyond ASCII depend
    // on it.
    mReport->setPlainText(QString::fromLocal8Bit(bytes));
    FormatReportDocument(*mReport->document());
    return true;
}

// The document name is left alone, so printing this text still uses it as the job name.
void CShowSettingsDialog::ShowText(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    SetHelpTopic(this, "compare_with_unit.htm");
    mReport->setPlainText(text);
    FormatReportDocument(*mReport->document());
}

void CShowSettingsDialog::OnCopy() {
    // The whole report, whatever part the user had selected; the selection stays as it was.
    // The view stays scrolled where it was.
    const QTextCursor kept = mReport->textCursor();
    const int vertical = mReport->verticalScrollBar()->value();
    const int horizontal = mReport->horizontalScrollBar()->value();
    // QTextEdit::copy takes the selected text, so everything is selected for a moment.
    mReport->selectAll();
    mReport->copy();
    // Setting the cursor scrolls it into view, which is why the scroll bars are put back after
    // this and not before.
    mReport->setTextCursor(kept);
    mReport->verticalScrollBar()->setValue(vertical);
    mReport->horizontalScrollBar()->setValue(horizontal);
    ShowResult(QString::fromLatin1(kCopiedStatus));
}

void CShowSettingsDialog::ShowResult(const QString& text) {
    SetStatusText(text.toStdString());
    mResultLine->setText(text);
}

QString CShowSettingsDialog::ResultText() const {
    return mResultLine->text();
}

void CShowSettingsDialog::OnPrint() {
    QString reason;
    const auto print =
        ModuleFunction<PrintReportFunction>(kPrintModuleFile, kPrintReportFunction, reason);
    // The kind starts as Failed, so an outcome the module left untouched is told as an error and
    // not as a success.
    PrintOutcome outcome;
    if (print != nullptr) {
        // The module formats its own copy, so the document on screen keeps its layout.
        print(*mReport->document(), QString::fromStdString(mDocumentName),
              &FormatReportDocument, outcome);
    } else {
        // Told as a print job that could not be started; standard error says why.
        ReportModuleFailure(QStringLiteral("cannot print"), reason);
        outcome.kind = PrintOutcome::Kind::CouldNotStart;
    }
    // Printed alone leaves the switch and reaches the last line. The failures return from their
    // case after telling the user twice: in a message box, and in the result line, which stays
    // once the box is closed.
    switch (outcome.kind) {
    case PrintOutcome::Kind::NoPrinter:
        ShowResult(QString::fromLatin1(kNoPrinterStatus));
        ShowMessage(kAppName, kNoPrinterText, MsgIcon::None, MsgButtons::Ok);
        return;
    case PrintOutcome::Kind::CouldNotStart:
        ShowResult(QString::fromLatin1(kCantPrintText));
        ShowMessage(kAppName, kCantPrintText, MsgIcon::None, MsgButtons::Ok);
        return;
    case PrintOutcome::Kind::NewPageFailed:
        ShowMessage(kAppName, kNewPageErrorText, MsgIcon::None, MsgButtons::Ok);
        // The user has just been told; the status bar keeps the failure in view.
        ShowResult(QString::fromLatin1(kPrintErrorStatus).arg(outcome.printerName));
        return;
    case PrintOutcome::Kind::Failed:
        ShowResult(QString::fromLatin1(kPrintErrorStatus).arg(outcome.printerName));
        // PrintOutcome carries no error number, so a fixed -1 fills the placeholder: "There was a
        // general printing error (-1), ...".
        ShowMessage(kAppName, QString::fromLatin1(kPrintGeneralErrorText).arg(-1).toStdString(),
                    MsgIcon::Warning, MsgButtons::Ok);
        return;
    case PrintOutcome::Kind::Printed:
        break;
    }
    // For a printer named laser1 this reads "Printed on laser1".
    ShowResult(QString::fromLatin1(kPrintedStatus).arg(outcome.printerName));
}

} // namespace quentaro
