// Direct > Compare With Ovrin against the unit emulator: the pages as they stand compared
// with the unit's settings fetched into memory, shown in their own window; nothing written,
// the open document unchanged; a unit whose settings cannot be used is reported.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/ShowSettingsDialog.h"
#include "pages/LevelTab.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kLevelsTab = 3;
constexpr int kUnitPort = 5;

} // namespace

class CompareWithUnitTest : public UnitSheetTest {
    Q_OBJECT
private slots:
    void ShowsExactlyWhatThePagesWouldChange();
    void AUnitThatCannotBeComparedIsReported();

private:
    // Runs the command; the text and title of the window it showed (closed at once), or
    // nothing when it showed none.
    bool Compare(QString* shown, QString* title);
};

bool CompareWithUnitTest::Compare(QString* shown, QString* title) {
    shown->clear();
    title->clear();
    Probe probe([&] {
        auto* window = qobject_cast<CShowSettingsDialog*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return false;
        *shown = window->ReportView()->toPlainText();
        *title = window->windowTitle();
        window->reject();
        return true;
    });
    return mSheet->OnCompareWithUnit();
}

void CompareWithUnitTest::ShowsExactlyWhatThePagesWouldChange() {
    const QString unitFile = mFix->env->Path("unit.qsf");
    QVERIFY(WriteSettings(unitFile.toStdString(), ImageWithSpeaker(20)));
    QVERIFY(mUnit->Start({"--load", unitFile, "--verbose"}));
    QVERIFY(mFix->env->LinkPort(kUnitPort, mUnit->Device()));
    // The site file holds Speaker 20, as the unit does.
    QVERIFY(StartSheetForUnit(kUnitPort));

    QAction* action = mSheet->Action(command::kCompareWithUnit);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QStringLiteral("&Compare With Ovrin..."));
    QCOMPARE(action->statusTip(),
             QStringLiteral("Show what sending the pages to a direct connected OVRIN would change"));

    QString shown;
    QString title;
    QVERIFY(Compare(&shown, &title));
    QCOMPARE(title, QStringLiteral("Compare With Ovrin"));
    const QString heading = "OVRIN -> " + QString::fromStdString(mFix->file) + "\n\n";
    QCOMPARE(shown, heading + "No differences");
    QCOMPARE(mSheet->StatusText(), QStringLiteral("No differences from OVRIN"));

    // One change on a page, not saved: exactly that change, and the document as it was.
    const QStringList files = QDir(mFix->env->Path(".")).entryList(QDir::Files);
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    static_cast<CLevelTab*>(mSheet->Page(kLevelsTab))->Field(0)->setText("41");
    const SettingsImage before = mSheet->Document().CurrentImage();
    QVERIFY(Compare(&shown, &title));
    QCOMPARE(shown, heading + "config.level.Speaker: 20 -> 41");
    QCOMPARE(mSheet->StatusText(), QStringLiteral("1 difference from OVRIN"));
    QVERIFY(mSheet->Document().CurrentImage() == before);
    QCOMPARE(QDir(mFix->env->Path(".")).entryList(QDir::Files), files);
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{0});
    const QString requests = mUnit->Stop(); // every request the unit handled
    QVERIFY2(requests.contains("read 63") && !requests.contains("write"), qPrintable(requests));
}

void CompareWithUnitTest::AUnitThatCannotBeComparedIsReported() {
    const QString unitFile = mFix->env->Path("unit.qsf");
    QVERIFY(WriteSettings(unitFile.toStdString(), StoreDamagedImage()));
    QVERIFY(mUnit->Start({"--load", unitFile}));
    QVERIFY(mFix->env->LinkPort(kUnitPort, mUnit->Device()));
    QVERIFY(StartSheetForUnit(kUnitPort));

    QString shown;
    QString title;
    QVERIFY(!Compare(&shown, &title));
    QVERIFY(title.isEmpty()); // no window
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    QCOMPARE(mFix->prompt->messages[0].caption, std::string("Error"));
    QVERIFY(mFix->prompt->Texts().front().endsWith("Can't compare the OVRIN's settings"));
}

QTEST_MAIN(CompareWithUnitTest)
#include "CompareWithUnitTest.moc"
