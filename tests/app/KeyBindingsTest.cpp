// The main window's keys, typed as key sequences into a field of a page: every documented
// key runs its command whatever the desktop's own key table says, and the letter of a
// command key never lands in the field.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/CommSettings.h"
#include "ui/HelpWindow.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kLevelsTab = 3;

} // namespace

class KeyBindingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void CommandKeys_data();
    void CommandKeys();
    void PageKeys_data();
    void PageKeys();
    void TabNeverStopsOnTheStripArrows();
    void F1OpensTheTopicOfTheWindowInFront();

private:
    // A field of the Levels page, focused, with the window active.
    QLineEdit* FocusedField();

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void KeyBindingsTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mSheet = StartSheetOnSite(*mFix);
    QVERIFY(mSheet);
}

void KeyBindingsTest::cleanup() {
    mSheet.reset();
    mFix.reset();
}

QLineEdit* KeyBindingsTest::FocusedField() {
    if (!mSheet->SetActivePage(kLevelsTab))
        return nullptr;
    mSheet->activateWindow();
    if (!QTest::qWaitForWindowActive(mSheet.get()))
        return nullptr;
    const auto fields = mSheet->Page(kLevelsTab)->findChildren<QLineEdit*>();
    if (fields.isEmpty())
        return nullptr;
    QLineEdit* field = fields.first();
    field->setFocus();
    return field;
}

void KeyBindingsTest::CommandKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("command");
    QTest::newRow("new") << "Ctrl+N" << command::kFileNew;
    QTest::newRow("open") << "Ctrl+O" << command::kFileOpen;
    QTest::newRow("save") << "Ctrl+S" << command::kFileSave;
    QTest::newRow("save as") << "Ctrl+Shift+S" << command::kFileSaveAs;
    QTest::newRow("show/print") << "Ctrl+P" << command::kShowPrint;
    QTest::newRow("exit") << "Ctrl+Q" << command::kExit;
    QTest::newRow("help on the page") << "F1" << command::kHelpTopic;
    QTest::newRow("context help") << "Shift+F1" << command::kContextHelp;
}

void KeyBindingsTest::CommandKeys() {
    QFETCH(QString, keys);
    QFETCH(int, command);
    QLineEdit* field = FocusedField();
    QVERIFY(field);
    const QString before = field->text();
    QAction* action = mSheet->Action(command);
    QVERIFY(action);
    // Only whether the key reaches the command is of interest here, not what it does.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(keys));
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(field->text(), before);
}

void KeyBindingsTest::PageKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("page");
    QTest::newRow("next") << "Ctrl+Tab" << kLevelsTab + 1;
    QTest::newRow("previous") << "Ctrl+Shift+Tab" << kLevelsTab - 1;
    QTest::newRow("page down") << "Ctrl+PgDown" << kLevelsTab + 1;
    QTest::newRow("page up") << "Ctrl+PgUp" << kLevelsTab - 1;
}

void KeyBindingsTest::PageKeys() {
    QFETCH(QString, keys);
    QLineEdit* field = FocusedField();
    QVERIFY(field);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(keys));
    QTEST(mSheet->ActivePageIndex(), "page");
}

// In a window too narrow for all tabs the strip shows its scroll arrows; Tab goes round the
// window's controls without ever stopping on them.
void KeyBindingsTest::TabNeverStopsOnTheStripArrows() {
    mSheet->resize(500, mSheet->height());
    QLineEdit* field = FocusedField();
    QVERIFY(field);
    const auto arrows = mSheet->TabBar()->findChildren<QToolButton*>();
    QVERIFY(std::any_of(arrows.begin(), arrows.end(),
                        [](const QToolButton* arrow) { return arrow->isVisible(); }));
    QWidget* start = QApplication::focusWidget();
    bool cameBack = false;
    for (int i = 0; i < 200 && !cameBack; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QVERIFY2(!arrows.contains(qobject_cast<QToolButton*>(focus)), "Tab stopped on an arrow");
        cameBack = focus == start;
    }
    QVERIFY(cameBack);
}

// F1 opens the topic of the page in front, or of the dialog in front.
void KeyBindingsTest::F1OpensTheTopicOfTheWindowInFront() {
    QVERIFY(FocusedField());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(mSheet->HelpWindow() != nullptr);
    QCOMPARE(mSheet->HelpWindow()->CurrentTopic(), QStringLiteral("page_levels.htm"));

    CMySheet direct(mSheet.get());
    direct.setWindowModality(Qt::ApplicationModal); // as exec() runs it
    direct.show();
    direct.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&direct));
    QTest::keyClick(static_cast<QWidget*>(direct.Page().PortList()), Qt::Key_F1);
    QCOMPARE(mSheet->HelpWindow()->CurrentTopic(), QStringLiteral("direct_settings.htm"));
}

QTEST_MAIN(KeyBindingsTest)
#include "KeyBindingsTest.moc"
