// The Show Settings dialog on the shipped default file: the report as loaded (11-point
// text, tab stops at a quarter inch and two inches, its temporary file gone), Copy, Print
// without a default printer, and Print to a real CUPS queue (cups-pdf) whose PDF holds the
// report with its colons lined up two inches in.
#include "dialogs/ShowSettingsDialog.h"

#include "GuiTestSupport.h"
#include "model/ProgramPaths.h"
#include "ui/ControlIds.h"
#include "refdata/LocationCatalog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

using namespace quentaro;
using namespace quentaro::test;

namespace {

QString Run(const QString& program, const QStringList& args, int* status = nullptr) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    if (status != nullptr)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

QStringList ReportFilesIn(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("halvexqsf*")}, QDir::Files);
}

// Where cups-pdf puts this user's PDFs: its "Out" setting with ${HOME} made the home
// directory of the user (from the password file, as cups-pdf does).
QString CupsPdfDirectory() {
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : conf.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (line.startsWith(QLatin1String("Out ")))
                out = line.mid(4).trimmed();
        }
    }
    const passwd* user = ::getpwuid(::getuid());
    out.replace(QLatin1String("${HOME}"), QString::fromLocal8Bit(user ? user->pw_dir : ""));
    out.replace(QLatin1String("${USER}"), QString::fromLocal8Bit(user ? user->pw_name : ""));
    return out;
}

// A cups-pdf queue made the server's default for one test, and cupsd started for it when
// none runs. Everything it made or started is taken away again.
class CupsPdfQueue {
public:
    CupsPdfQueue() {
        int status = 0;
        if (Run("lpstat", {"-r"}).contains("not running")) {
            mDaemon = std::make_unique<QProcess>();
            mDaemon->start("cupsd", {"-f"});
            if (!mDaemon->waitForStarted(5000)) {
                mError = "cupsd cannot be started";
                return;
            }
            QElapsedTimer clock;
            clock.start();
            while (Run("lpstat", {"-r"}).contains("not running") && clock.elapsed() < 10000)
                QThread::msleep(100);
        }
        const QString before = Run("lpstat", {"-d"});
        const QRegularExpression current("system default destination: (\\S+)");
        if (const auto match = current.match(before); match.hasMatch())
            mPreviousDefault = match.captured(1);
        const QString made = Run("lpadmin",
                                 {"-p", mName, "-v", "cups-pdf:/", "-E", "-P",
                                  "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"},
                                 &status);
        if (status != 0) {
            mError = "lpadmin cannot make a cups-pdf queue: " + made;
            return;
        }
        // The default converter in front of cups-pdf leaves the text unreadable to
        // pdftotext; pdftocairo keeps it.
        Run("lpadmin", {"-p", mName, "-o", "pdftops-renderer-default=pdftocairo"});
        Run("lpadmin", {"-d", mName}, &status);
        if (status != 0)
            mError = "lpadmin cannot make the queue the default";
    }
    ~CupsPdfQueue() {
        Run("lpadmin", {"-x", mName});
        if (!mPreviousDefault.isEmpty() && mPreviousDefault != mName)
            Run("lpadmin", {"-d", mPreviousDefault});
        if (mDaemon) {
            mDaemon->terminate();
            mDaemon->waitForFinished(10000);
        }
    }
    QString Error() const { return mError; }
    QString Name() const { return mName; }

private:
    QString mName = QStringLiteral("QuentaroTest%1").arg(::getpid());
    QString mPreviousDefault;
    QString mError;
    std::unique_ptr<QProcess> mDaemon;
};

// Words of a PDF as pdftotext -bbox gives them: text and left edge in points.
struct PdfWord {
    QString text;
    double xMin = 0;
};

QList<PdfWord> PdfWords(const QString& pdf) {
    QList<PdfWord> words;
    const QString html = Run("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        words.append({match.captured(2), match.captured(1).toDouble()});
    }
    return words;
}

// The non-empty lines without their blanks: pdftotext gives the tabs back as runs of
// spaces and may drop the space after a colon.
QStringList CollapsedLines(const QString& text) {
    QStringList lines;
    for (QString line : text.split('\n')) {
        line.remove(QRegularExpression("\\s"));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

class ShowSettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ShowsReportWithSizeAndTabStops();
    void CopyPutsTheWholeReportOnTheClipboard();
    void PrintWithoutDefaultPrinterSaysSo();
    void PrintWithoutPrintModuleCouldNotPrint();
    void PrintToCupsQueueMakesTheReportOnPaper();

private:
    std::unique_ptr<CShowSettingsDialog> Dialog();

    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    SettingsDocument mDocument;
    QString mTempDir;
};

void ShowSettingsDialogTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mTempDir = mEnv->Path("tmp");
    QDir().mkpath(mTempDir);
    qputenv("TMPDIR", mTempDir.toLocal8Bit());
    QCOMPARE(mDocument.LoadSettingsFile(DataDirectory() + "6/61dflt.qsf"), 0);
    SetActiveDocument(&mDocument);
    QVERIFY(Catalog().LoadCatalogs(mDocument));
}

void ShowSettingsDialogTest::cleanup() {
    FreeCatalogs();
    SetActiveDocument(nullptr);
    qunsetenv("TMPDIR");
    mPrompt.reset();
    mEnv.reset();
}

std::unique_ptr<CShowSettingsDialog> ShowSettingsDialogTest::Dialog() {
    auto dialog = std::make_unique<CShowSettingsDialog>(
        mDocument.CurrentImage(), mDocument.mConfigVersion, "/stations/site.qsf");
    if (!dialog->LoadReport())
        return nullptr;
    return dialog;
}

void ShowSettingsDialogTest::ShowsReportWithSizeAndTabStops() {
    const auto dialog = Dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Show Settings"));
    QVERIFY(ReportFilesIn(mTempDir).isEmpty()); // the report file was removed after loading
    QTextEdit* view = dialog->ReportView();
    QCOMPARE(ControlIdOf(view), show_id::kReport);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->toolTip(), QStringLiteral("Settings from the current file"));
    const QStringList tips = {"Print to default printer", "Copy displayed settings to clipboard",
                              "Close this dialog"};
    const QStringList texts = {"&Print", "&Copy", "Ca&ncel"};
    const int ids[] = {show_id::kPrint, show_id::kCopy, show_id::kCancel};
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<QPushButton*>(FindControl(dialog.get(), ids[i]));
        QVERIFY(button);
        QCOMPARE(button->text(), texts[i]);
        QCOMPARE(button->toolTip(), tips[i]);
    }

    const QString text = view->toPlainText();
    QVERIFY(text.startsWith("/stations/site.qsf\n"));
    QVERIFY(text.contains("config.call sign\t: ") || text.contains("\t: "));
    QCOMPARE(view->document()->defaultFont().pointSizeF(), 11.0);

    // Laid out, a short key's colon stands two inches in; an indented key starts a quarter
    // inch in.
    dialog->resize(900, 600);
    dialog->show();
    const double dpi = view->logicalDpiX();
    QCOMPARE(TabUnitsPerInch(), dpi);
    int checked = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const int colon = line.indexOf("\t:");
        if (colon < 0 || colon > 12)
            continue;
        const QTextLine first = block.layout()->lineAt(0);
        QVERIFY(qAbs(first.cursorToX(colon + 1) - 2.0 * dpi) < 2.0);
        if (line.startsWith('\t'))
            QVERIFY(qAbs(first.cursorToX(1) - 0.25 * dpi) < 2.0);
        ++checked;
    }
    QVERIFY(checked > 20);
    dialog->hide();
}

void ShowSettingsDialogTest::CopyPutsTheWholeReportOnTheClipboard() {
    const auto dialog = Dialog();
    QVERIFY(dialog);
    QTextEdit* view = dialog->ReportView();
    // Part of the text selected: Copy still takes all of it and leaves the selection.
    QTextCursor part(view->document());
    part.setPosition(5);
    part.setPosition(20, QTextCursor::KeepAnchor);
    view->setTextCursor(part);
    // Scrolled halfway down: Copy leaves the view where it was.
    dialog->show();
    QScrollBar* scroll = view->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    QVERIFY(dialog->ResultText().isEmpty());
    QApplication::clipboard()->clear();
    qobject_cast<QPushButton*>(FindControl(dialog.get(), show_id::kCopy))->click();
    QCOMPARE(QApplication::clipboard()->text(), view->toPlainText());
    QCOMPARE(view->textCursor().selectionStart(), 5);
    QCOMPARE(view->textCursor().selectionEnd(), 20);
    QCOMPARE(scroll->value(), scrolled);
    // Said in the main window's status bar and in the dialog, which covers it.
    QCOMPARE(mPrompt->statusTexts, std::vector<std::string>{"Copied to clipboard"});
    QCOMPARE(dialog->ResultText(), QStringLiteral("Copied to clipboard"));
}

void ShowSettingsDialogTest::PrintWithoutDefaultPrinterSaysSo() {
    // The destination asked for does not exist, so there is no default printer.
    qputenv("LPDEST", "quentaro-no-such-printer");
    qputenv("PRINTER", "quentaro-no-such-printer");
    const bool noDefault = QPrinterInfo::defaultPrinter().isNull();
    const auto dialog = Dialog();
    QVERIFY(dialog);
    dialog->show();
    // A copy first: its result must not stay at the foot once Print has failed.
    qobject_cast<QPushButton*>(FindControl(dialog.get(), show_id::kCopy))->click();
    if (noDefault)
        qobject_cast<QPushButton*>(FindControl(dialog.get(), show_id::kPrint))->click();
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    QVERIFY2(noDefault, "a default printer is still found");
    QCOMPARE(mPrompt->Texts(),
             QStringList{"No printer is selected.\nPlease select a default printer."});
    const std::string hint = "No printer is selected: set a default printer with lpoptions -d "
                             "NAME or the desktop's printer settings";
    QCOMPARE(mPrompt->statusTexts, (std::vector<std::string>{"Copied to clipboard", hint}));
    QCOMPARE(dialog->ResultText(), QString::fromStdString(hint));
    QVERIFY(dialog->isVisible()); // the dialog stays open
}

void ShowSettingsDialogTest::PrintWithoutPrintModuleCouldNotPrint() {
    // Printing is a module loaded on the first Print; here its folder is empty.
    const QString empty = mEnv->Path("modules");
    QVERIFY(QDir().mkpath(empty));
    qputenv("QUENTARO_MODULE_DIR", empty.toLocal8Bit());
    const auto dialog = Dialog();
    QVERIFY(dialog);
    dialog->show();
    qobject_cast<QPushButton*>(FindControl(dialog.get(), show_id::kPrint))->click();
    qunsetenv("QUENTARO_MODULE_DIR");
    QCOMPARE(mPrompt->Texts(), QStringList{"Couldn't print document."});
    QCOMPARE(mPrompt->statusTexts, std::vector<std::string>{"Couldn't print document."});
    QCOMPARE(dialog->ResultText(), QStringLiteral("Couldn't print document."));
    QVERIFY(dialog->isVisible());
}

void ShowSettingsDialogTest::PrintToCupsQueueMakesTheReportOnPaper() {
    if (::geteuid() != 0 ||
        QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"}).isEmpty())
        QSKIP("cupsd cannot run here: it needs root and the cups package");
    CupsPdfQueue queue;
    if (!queue.Error().isEmpty())
        QSKIP(qPrintable("no CUPS queue to print to: " + queue.Error()));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), queue.Name());

    const QString outDir = CupsPdfDirectory();
    const QStringList before = QDir(outDir).entryList({"*.pdf"}, QDir::Files);
    const auto dialog = Dialog();
    QVERIFY(dialog);
    qobject_cast<QPushButton*>(FindControl(dialog.get(), show_id::kPrint))->click();
    QCOMPARE(mPrompt->statusTexts,
             std::vector<std::string>{"Printed on " + queue.Name().toStdString()});
    QCOMPARE(dialog->ResultText(), "Printed on " + queue.Name());
    QVERIFY(mPrompt->messages.empty());

    QString pdf;
    QElapsedTimer clock;
    clock.start();
    while (pdf.isEmpty() && clock.elapsed() < 60000) {
        for (const QString& name : QDir(outDir).entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(name))
                pdf = QDir(outDir).filePath(name);
        // cups-pdf writes the file in place: wait until it has stopped growing.
        if (pdf.isEmpty() || Run("pdftotext", {pdf, "-"}).isEmpty()) {
            pdf.clear();
            QTest::qWait(200);
        }
    }
    QVERIFY2(!pdf.isEmpty(), qPrintable("no new PDF in " + outDir));
    QTest::qWait(500);

    // Every line of the report is on paper, in order.
    const QStringList printed = CollapsedLines(Run("pdftotext", {"-layout", pdf, "-"}));
    const QStringList shown = CollapsedLines(dialog->ReportView()->toPlainText());
    int at = 0;
    for (const QString& line : shown) {
        const int found = printed.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable("not printed: " + line));
        at = found + 1;
    }

    // The colons of short keys stand two inches into the printable area.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const double expected = printer.pageLayout().paintRect(QPageLayout::Point).left() + 144.0;
    int colons = 0;
    int atTwoInches = 0;
    for (const PdfWord& word : PdfWords(pdf)) {
        if (!word.text.startsWith(':'))
            continue;
        ++colons;
        if (qAbs(word.xMin - expected) < 3.0)
            ++atTwoInches;
    }
    QVERIFY2(colons > 50, qPrintable(QString::number(colons)));
    QVERIFY2(
        atTwoInches * 10 >= colons * 9,
        qPrintable(QString("%1 of %2 colons at %3 pt").arg(atTwoInches).arg(colons).arg(expected)));
    QFile::remove(pdf);
}

QTEST_MAIN(ShowSettingsDialogTest)
#include "ShowSettingsDialogTest.moc"
