// The Show/Print command: the report shows the pages' values, saved or not, exactly as
// quentaro-cli reports the same settings, and the open document is left as it was.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/ShowSettingsDialog.h"
#include "model/PageMembers.h"
#include "model/ProgramPaths.h"
#include "ui/ControlIds.h"
#include "pages/LevelTab.h"
#include "pages/RWTTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QTextEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kLevelsTab = 3;

// The report without its two header lines (document name and date).
QString Body(const QString& report) {
    return report.section('\n', 2);
}

} // namespace

class ShowPrintTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ShowsPagesAsTheCommandLineReportsThem();
    void RefusingPageStopsTheCommand();
    void RandomWithoutTimesGoesOffWithTheReport();

private:
    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<CMainSheet> mSheet;
    std::string mFile;
};

void ShowPrintTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mFile = mEnv->StdPath("site.qsf");
    QVERIFY(QFile::copy(QString::fromStdString(DataDirectory() + "6/61dflt.qsf"),
                        QString::fromStdString(mFile)));
    StartupOptions options;
    options.mFileName = mFile;
    bool started = false;
    mSheet = StartSheet(options, DataDirectory() + "6/61dflt.qsf", &started);
    QVERIFY(started);
}

void ShowPrintTest::cleanup() {
    mSheet.reset();
    mPrompt.reset();
    mEnv.reset();
}

void ShowPrintTest::ShowsPagesAsTheCommandLineReportsThem() {
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    auto* levels = static_cast<CLevelTab*>(mSheet->Page(kLevelsTab));
    levels->Field(0)->setText("44");
    const SettingsImage before = mSheet->Document().CurrentImage();

    QString shown;
    Probe probe([&] {
        auto* dialog = qobject_cast<CShowSettingsDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return false;
        shown = dialog->ReportView()->toPlainText();
        dialog->reject();
        return true;
    });
    mSheet->Action(command::kToolShowPrint)->trigger();
    QVERIFY(probe.Done());
    QVERIFY(shown.startsWith(QString::fromStdString(mFile) + "\n"));

    // The open document is as it was; the page still holds its change.
    QVERIFY(mSheet->Document().CurrentImage() == before);
    QVERIFY(mSheet->IsModified());

    // The same settings, saved and reported by the command-line tool.
    mSheet->Action(command::kFileSave)->trigger();
    QProcess cli;
    cli.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro-cli"),
              {"report", "--no-date", QString::fromStdString(mFile)});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QString reported = QString::fromLocal8Bit(cli.readAllStandardOutput());
    QVERIFY(reported.contains("config.level.Speaker\t: 44 "));
    QCOMPARE(Body(shown), Body(reported));
    QVERIFY(mPrompt->messages.empty());
}

void ShowPrintTest::RefusingPageStopsTheCommand() {
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    static_cast<CLevelTab*>(mSheet->Page(kLevelsTab))->Field(0)->setText("x");
    bool reportShown = false;
    Probe probe([&] {
        if (auto* dialog = qobject_cast<CShowSettingsDialog*>(QApplication::activeModalWidget())) {
            reportShown = true;
            dialog->reject();
        }
        return false;
    });
    mSheet->Action(command::kShowPrint)->trigger();
    QVERIFY(!reportShown);
    QVERIFY(mSheet->findChildren<CShowSettingsDialog*>().isEmpty());
    QCOMPARE(mPrompt->messages.size(), std::size_t{1}); // the page's own check, nothing more
    QVERIFY(mPrompt->messages[0].text.rfind("Please enter", 0) == 0);
}

// The file has no random weekly times but is set to Random, and the RWT page has not been
// shown: the report tells the user and the page goes Off.
void ShowPrintTest::RandomWithoutTimesGoesOffWithTheReport() {
    const int rwt = mSheet->PageIndexOf("RWT");
    mSheet->Members().mRwt.mMode = 2; // Random
    Probe probe([&] {
        auto* dialog = qobject_cast<CShowSettingsDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return false;
        dialog->reject();
        return true;
    });
    mSheet->Action(command::kShowPrint)->trigger();
    QVERIFY(probe.Done());
    QCOMPARE(mPrompt->Texts(),
             QStringList{"Timed Weekly is set to Random, but EEPROM record not present, Timed "
                         "Weekly disabled\n"});
    QCOMPARE(mSheet->Members().mRwt.mMode, 0);
    QVERIFY(mSheet->SetActivePage(rwt));
    auto* page = static_cast<CRWTTab*>(mSheet->Page(rwt));
    QVERIFY(qobject_cast<QRadioButton*>(FindControl(page, 1191))->isChecked()); // Off
}

QTEST_MAIN(ShowPrintTest)
#include "ShowPrintTest.moc"
