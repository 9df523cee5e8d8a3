// Runs the real editor on a display (under xvfb-run): it starts on an unchanged settings
// file, shows its window with the file's title, and File > Exit (Ctrl+Q, typed through the
// X server) closes it at once without a question, with status 0.
#include "GuiTestSupport.h"

#include <QProcess>
#include <QSettings>
#include <QtTest>

using namespace quentaro::test;

namespace {

QString Run(const QStringList& args, int* status = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    tool.waitForFinished(20000);
    if (status != nullptr)
        *status = tool.exitCode();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

} // namespace

class EditorSmoke : public QObject {
    Q_OBJECT
private slots:
    void StartsShowsAndExits();
};

void EditorSmoke::StartsShowsAndExits() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QFAIL("needs a display: run it under xvfb-run");
    TestEnvironment env;
    const QString file = env.Path("station.qsf");
    QVERIFY(WriteSettings(file.toStdString(), GoodImage()));

    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env.Path("config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), env.Path("cache"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro"), {"-f", file});
    QVERIFY(editor.waitForStarted());

    int status = 1;
    const QString window =
        Run({"search", "--sync", "--onlyvisible", "--name", "OVRIN Settings"}, &status)
            .section('\n', 0, 0);
    QCOMPARE(status, 0);
    QVERIFY(!window.isEmpty());
    QCOMPARE(Run({"getwindowname", window}), file + " - OVRIN Settings (6.1)");

    Run({"windowfocus", "--sync", window});
    Run({"key", "--clearmodifiers", "ctrl+q"});
    QVERIFY2(editor.waitForFinished(20000), "the editor did not end after Ctrl+Q");
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
    QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    errors.remove(QRegularExpression("^QStandardPaths: [^\n]*\n"));
    QCOMPARE(errors, QString());
    // Ended with Ctrl+Q: the position is stored, as the close button stores it.
    QVERIFY(QSettings(env.ConfigFile(), QSettings::IniFormat).contains("Pos/Top"));
}

QTEST_GUILESS_MAIN(EditorSmoke)
#include "EditorSmoke.moc"
