// Support for the editor's Qt tests: a base for tests with a fixture, a scripted prompt and
// scripted file dialogs (the two doors every message box and file dialog goes through), a
// fresh environment per test (temporary files, XDG_CONFIG_HOME and XDG_CACHE_HOME), settings
// files built in code, the name a screen reader gives a control, and the main window's
// fixtures.
#pragma once

#include "dialogs/CheckDialog.h"
#include "ui/FileDialogs.h"
#include "model/SettingsImage.h"
#include "model/UserPrompt.h"

#include <QAccessible>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quentaro::test {

// The base of a QtTest class with a fixture: Begin() builds it before each test function
// (init) and End() takes it down after it (cleanup), where it may check what was left over.
class FixtureTest : public QObject {
    Q_OBJECT
protected:
    virtual void Begin() {}
    virtual void End() {}

private slots:
    void init() { Begin(); }
    void cleanup() { End(); }
};

// Records every message and status text; answers questions (boxes with more than an OK
// button) from a script, in order. A question without a scripted answer takes the box's default
// answer and is listed in `unanswered`.
class QtScriptedPrompt : public UserPrompt {
public:
    QtScriptedPrompt() : mScope(*this) {}

    MsgAnswer ShowMessage(const Message& message) override;
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }

    void Answer(MsgAnswer answer) { answers.push_back(answer); }
    QStringList Texts() const;
    void Clear() {
        messages.clear();
        overTitles.clear();
        statusTexts.clear();
    }

    std::vector<Message> messages;
    // For each message, the title of the modal window it came over (empty for none).
    std::vector<QString> overTitles;
    std::vector<std::string> statusTexts;
    std::deque<MsgAnswer> answers;
    std::vector<std::string> unanswered;

private:
    ScopedPrompt mScope;
};

// Answers file dialogs from a script: each answer is a path, or an empty text to cancel.
// A dialog without a scripted answer cancels and is counted in `unanswered`.
class ScriptedFileDialogs : public FileDialogDoor {
public:
    ScriptedFileDialogs() { InstallFileDialogs(this); }
    ~ScriptedFileDialogs() override { InstallFileDialogs(nullptr); }

    QString GetFileName(QWidget* parent, const FileDialogRequest& request) override;
    void Answer(const QString& path) { answers.push_back(path); }

    std::vector<FileDialogRequest> requests;
    std::deque<QString> answers;
    int unanswered = 0;
};

// Answers the Check Settings window from a script and records what it was shown. Without a
// scripted answer the window before Put answers "Put anyway" and File > Check Settings
// closes, so tests that are not about the check go on as before.
class ScriptedCheckDialogs : public CheckDialogDoor {
public:
    ScriptedCheckDialogs() { InstallCheckDialogs(this); }
    ~ScriptedCheckDialogs() override { InstallCheckDialogs(nullptr); }

    CheckAnswer ShowFindings(QWidget* parent, const std::vector<Finding>& findings,
                             CheckDialogMode mode) override;
    void Answer(CheckAnswer answer) { answers.push_back(answer); }

    struct Shown {
        CheckDialogMode mode;
        std::vector<std::string> ids; // the findings' rule ids, in order
    };
    std::vector<Shown> shown;
    std::deque<CheckAnswer> answers;
};

// A temporary directory that also holds this test's configuration and cache directories.
class TestEnvironment {
public:
    TestEnvironment();
    QString Path(const QString& name) const { return mDir.filePath(name); }
    std::string StdPath(const QString& name) const { return Path(name).toStdString(); }
    QString ConfigFile() const; // where the stored settings live
    // Port n (1-31) names `device`. Until then every port names a device that is not
    // there: the serial devices are looked for under DeviceRoot(), an empty tree, so no
    // test ever opens or lists a real serial port of the machine.
    bool LinkPort(int n, const QString& device);
    QString DeviceRoot() const { return Path(QStringLiteral("devices")); }

private:
    QTemporaryDir mDir;
};

// Runs `step` every few milliseconds (while a modal dialog runs, say) until it returns true.
class Probe : public QObject {
public:
    explicit Probe(std::function<bool()> step);
    bool Done() const { return !mTimer.isActive(); }

private:
    std::function<bool()> mStep;
    QTimer mTimer;
};

// The name a screen reader gives a control: its own, or for a list (whose name on this
// platform is its text) the name of the label that labels it.
inline QString ScreenReaderName(QAccessibleInterface* face) {
    if (face == nullptr)
        return {};
    if (face->role() == QAccessible::ComboBox) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : ScreenReaderName(labels.front().first);
    }
    return face->text(QAccessible::Name);
}

inline QString ScreenReaderName(QWidget* control) {
    return ScreenReaderName(QAccessible::queryAccessibleInterface(control));
}

// quentaro-emulator on a pseudo-terminal, as a process.
class EmulatorProcess {
public:
    EmulatorProcess() = default;
    ~EmulatorProcess() { Stop(); }
    // Starts it with these options; false when it did not print its device.
    bool Start(const QStringList& args = {});
    QString Device() const { return mDevice; }
    // What it printed after the device line so far.
    QString Output();
    // Ends it (SIGTERM; it writes its --save file then) and returns what it printed after
    // the device line.
    QString Stop();

private:
    std::unique_ptr<QProcess> mProcess;
    QString mDevice;
    QString mOutput;
};

// A settings image that loads and validates: the smallest one, with settings version
// `settingsVersion`.
SettingsImage GoodImage(std::uint16_t settingsVersion = 2);
// One that loads but whose record store fails validation (a record with a bad checksum
// after the settings-version record).
SettingsImage StoreDamagedImage();
// Writes image + version byte to path; false on failure.
bool WriteSettings(const std::string& path, const SettingsImage& image,
                   std::uint8_t configVersion = kConfigVersionNew);
// Reads a whole file's bytes (empty when it cannot be read).
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// GoodImage with the Speaker level (word at offset 6) set to `value`.
SettingsImage ImageWithSpeaker(std::uint16_t value);

// What every main-window test starts from: a fresh environment, scripted answers for
// messages and file dialogs, a settings file `site.qsf` (Speaker 20) and a default file
// `default.qsf` (Speaker 30). Built in a test's init(), finished in its cleanup().
struct SheetFixture {
    SheetFixture();
    // Empty when every question and file dialog was answered, else what was left over.
    // Call after the main window is gone.
    std::string Unanswered() const;

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QtScriptedPrompt> prompt;
    std::unique_ptr<ScriptedFileDialogs> dialogs;
    std::unique_ptr<ScriptedCheckDialogs> checks;
    std::string file;
    std::string defaultFile;
};

} // namespace quentaro::test

namespace quentaro {
class CMainSheet;
struct StartupOptions;
} // namespace quentaro

namespace quentaro::test {

// A main window started on `options`, with the default file defaulting to `defaultFile`.
std::unique_ptr<CMainSheet> StartSheet(StartupOptions options, const std::string& defaultFile,
                                       bool* started = nullptr);
// A main window started on the fixture's site.qsf, as most main-window tests begin; null
// when it did not start.
std::unique_ptr<CMainSheet> StartSheetOnSite(const SheetFixture& fixture);
// A main-window test against the unit emulator: each test function gets a fresh
// SheetFixture and an emulator not yet started, and starts the window itself in mSheet.
// Afterwards the window closes and the emulator stops; every question and file dialog must
// have been answered.
class UnitSheetTest : public FixtureTest {
public:
    ~UnitSheetTest() override;

protected:
    void Begin() override;
    void End() override;
    // Starts the window on the fixture's site.qsf with `port` as the unit's port; false when
    // it did not start.
    bool StartSheetForUnit(int port);

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<EmulatorProcess> mUnit;
    std::unique_ptr<CMainSheet> mSheet;
};

// What keeps the window from showing all at once: a tab cut off, scroll arrows on the tab
// strip, a page whose smallest size is larger than the room for pages; empty when all fits.
QString CrampedTabsAndPages(CMainSheet& sheet);

} // namespace quentaro::test
