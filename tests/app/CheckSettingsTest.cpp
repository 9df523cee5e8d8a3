// File > Check Settings and the check before Put, in the main window: a double-clicked
// finding opens its page with its control focused (and its filter selected), and the check
// before Put sends nothing to the unit when the user cancels.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/CheckDialog.h"
#include "ui/ControlIds.h"
#include "ui/SettingsPage.h"
#include "support/CheckImages.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kUnitPort = 5;

// Double-clicks the finding of rule `id` in the Check Settings window once it is up and
// laid out, and notes the rule ids the window listed. A window that stays open after the
// double click is closed, so the test fails instead of waiting.
bool DoubleClickFinding(const QString& id, QStringList& listed, bool& clicked) {
    auto* dialog = qobject_cast<CCheckDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible())
        return false;
    if (clicked) {
        dialog->reject();
        return true;
    }
    QTreeWidget* list = dialog->FindingList();
    const auto found = list->findItems(id, Qt::MatchExactly, 1);
    const QRect rect = found.isEmpty() ? QRect() : list->visualItemRect(found.front());
    if (!found.isEmpty() && !rect.isValid())
        return false;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        listed << list->topLevelItem(i)->text(1);
    if (found.isEmpty()) {
        dialog->reject();
        return true;
    }
    clicked = true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    return !dialog->isVisible();
}

} // namespace

class CheckSettingsTest : public UnitSheetTest {
    Q_OBJECT
private slots:
    void DoubleClickedFindingOpensItsControl();
    void CancelBeforePutSendsNothing();

private:
    void Start(const SettingsImage& image);
};

void CheckSettingsTest::Start(const SettingsImage& image) {
    mSheet.reset();
    QVERIFY(WriteSettings(mFix->file, image));
    QVERIFY(StartSheetForUnit(kUnitPort));
}

void CheckSettingsTest::DoubleClickedFindingOpensItsControl() {
    struct Case {
        const char* rule;
        std::function<void(CheckLists&)> change;
        const char* page;
        int control;
        const char* filter; // the filter selected afterwards; nullptr: not a filter page
    };
    const Case cases[] = {
        {"CALL-SIGN",
         [](CheckLists& l) { l.fields = [](PageMembers& m) { m.mConfig.mCallSign = "NOCALL  "; }; },
         "Config", 1087, nullptr},
        {"RMT-RELAY", [](CheckLists& l) { l.rmt.action = 3; }, "Incoming Filter", 1028,
         "REQUIRED RMT"},
        {"RMT-AREA", [](CheckLists& l) { l.localArea.clear(); }, "Local Area", 1317, nullptr},
        {"RELAY-VALUE",
         [](CheckLists& l) { l.fields = [](PageMembers& m) {
                                 m.mRelay.mRelay[3] = {4, 16, 0};
                             }; },
         "Relay", 1207, nullptr},
    };
    InstallCheckDialogs(nullptr); // the real window
    for (const auto& c : cases) {
        CheckLists lists;
        c.change(lists);
        Start(Build(lists));
        QStringList listed;
        bool clicked = false;
        Probe clicker(
            [&] { return DoubleClickFinding(QString::fromLatin1(c.rule), listed, clicked); });
        QVERIFY(mSheet->OnCheckSettings());
        QVERIFY(clicker.Done());
        QCOMPARE(listed, QStringList{QString::fromLatin1(c.rule)});

        const int index = mSheet->PageIndexOf(c.page);
        QCOMPARE(mSheet->ActivePageIndex(), index);
        QWidget* focus = mSheet->Page(index)->focusWidget();
        QVERIFY2(focus != nullptr, c.rule);
        QCOMPARE(NearestControlId(focus), c.control);
        if (c.filter != nullptr) {
            auto* filters = qobject_cast<QComboBox*>(FindControl(mSheet->Page(index), 1115));
            QVERIFY(filters != nullptr);
            QCOMPARE(filters->currentText().trimmed(), QString::fromLatin1(c.filter));
        }
    }
    InstallCheckDialogs(mFix->checks.get());
}

void CheckSettingsTest::CancelBeforePutSendsNothing() {
    const QString unitFile = mFix->env->Path("unit.qsf");
    const QString saved = mFix->env->Path("unit-after.qsf");
    QVERIFY(WriteSettings(unitFile.toStdString(), ImageWithSpeaker(55)));
    const auto startUnit = [&] {
        return mUnit->Start({"--load", unitFile, "--save", saved}) &&
               mFix->env->LinkPort(kUnitPort, mUnit->Device());
    };
    CheckLists nocall;
    nocall.fields = [](PageMembers& m) { m.mConfig.mCallSign = "NOCALL  "; };

    // Cancel: nothing reaches the unit.
    QVERIFY(startUnit());
    Start(Build(nocall));
    mFix->checks->Answer({CheckAnswer::Kind::Close, 0});
    QVERIFY(!mSheet->OnPutSettings());
    QCOMPARE(mFix->checks->shown.size(), std::size_t{1});
    QVERIFY(mFix->checks->shown[0].mode == CheckDialogMode::BeforePut);
    QCOMPARE(mFix->checks->shown[0].ids, std::vector<std::string>{"CALL-SIGN"});
    mUnit->Stop();
    QCOMPARE(ReadBytes(saved.toStdString()), ReadBytes(unitFile.toStdString()));

    // Put anyway: the file is sent. A clean file is sent without the window.
    QVERIFY(startUnit());
    mFix->checks->Answer({CheckAnswer::Kind::PutAnyway, 0});
    QVERIFY(mSheet->OnPutSettings());
    QCOMPARE(mFix->checks->shown.size(), std::size_t{2});
    Start(Build({}));
    QVERIFY(mSheet->OnPutSettings());
    QCOMPARE(mFix->checks->shown.size(), std::size_t{2});
    mUnit->Stop();
    QCOMPARE(ReadBytes(saved.toStdString()), ReadBytes(mFix->file));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Settings sent to OVRIN"));
}

QTEST_MAIN(CheckSettingsTest)
#include "CheckSettingsTest.moc"
