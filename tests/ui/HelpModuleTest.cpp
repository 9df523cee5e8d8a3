// The help window as the editor gets it: from the help module, loaded the first time help is
// asked for. A module that is missing, is no library or lacks the window's export opens
// nothing, crashes nothing, and keeps the loader's reason.
#include "ui/ContextHelp.h"

#include "GuiTestSupport.h"
#include "model/ProgramPaths.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class HelpModuleTest : public QObject {
    Q_OBJECT
private slots:
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    void cleanup() { mEnv.reset(); }

    void WindowComesFromTheModule();
    void UnloadableModuleOpensNothing_data();
    void UnloadableModuleOpensNothing();

private:
    std::unique_ptr<TestEnvironment> mEnv;
};

void HelpModuleTest::WindowComesFromTheModule() {
    QWidget owner;
    CContextHelp help(&owner);
    help.LoadHelpFiles(HelpDirectory());
    QVERIFY(help.HelpWindow() == nullptr); // nothing loaded before help is asked for
    QVERIFY(help.ShowTopic(QStringLiteral("page_levels.htm")));
    CHelpWindow* window = help.HelpWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->IsReady());
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), &owner);
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->CurrentTopic(), QStringLiteral("page_levels.htm"));
    help.ShowIndex();
    QCOMPARE(help.HelpWindow(), window); // one window, made once
    QCOMPARE(window->CurrentTopic(), QStringLiteral("page_levels.htm"));
    QVERIFY(help.HelpModuleError().isEmpty());
}

void HelpModuleTest::UnloadableModuleOpensNothing_data() {
    QTest::addColumn<QString>("moduleFrom"); // what lies in the module folder as the help module
    QTest::addColumn<QString>("reason");     // a piece of the loader's reason
    QTest::newRow("missing") << QString() << "cannot open shared object file";
    QTest::newRow("not a library") << "text" << "quentaro-help.so";
    // A library, but the printing module: it has no help window to make.
    QTest::newRow("no window export")
        << QString::fromStdString(ModulePath("quentaro-print.so")) << "QuentaroCreateHelpWindow";
}

void HelpModuleTest::UnloadableModuleOpensNothing() {
    QFETCH(QString, moduleFrom);
    QFETCH(QString, reason);
    const QString folder = mEnv->Path(QStringLiteral("modules"));
    QVERIFY(QDir().mkpath(folder));
    const QString module = folder + QStringLiteral("/quentaro-help.so");
    if (moduleFrom == QLatin1String("text")) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    } else if (!moduleFrom.isEmpty()) {
        QVERIFY(QFile::copy(moduleFrom, module));
    }
    const ScopedEnv modules("QUENTARO_MODULE_DIR", folder.toStdString());

    QWidget owner;
    CContextHelp help(&owner);
    help.LoadHelpFiles(HelpDirectory());
    help.ShowContents();
    help.ShowIndex();
    help.ShowSearch();
    QVERIFY(!help.ShowTopic(QStringLiteral("page_levels.htm")));
    QVERIFY(help.HelpWindow() == nullptr);
    QVERIFY2(help.HelpModuleError().contains(reason), qPrintable(help.HelpModuleError()));
    QVERIFY(owner.findChildren<QWidget*>().isEmpty());
}

QTEST_MAIN(HelpModuleTest)
#include "HelpModuleTest.moc"
