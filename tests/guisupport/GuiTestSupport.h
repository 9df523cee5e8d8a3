// Support for the editor's Qt tests: a scripted prompt and scripted file dialogs (the two
// doors every message box and file dialog goes through), a fresh environment per test
// (temporary files, XDG_CONFIG_HOME and XDG_CACHE_HOME), and settings files built in code.
#pragma once

#include "app/FileDialogs.h"
#include "model/SettingsImage.h"
#include "model/UserPrompt.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quentaro::test {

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
        statusTexts.clear();
    }

    std::vector<Message> messages;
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

// A temporary directory that also holds this test's configuration and cache directories.
class TestEnvironment {
public:
    TestEnvironment();
    QString Path(const QString& name) const { return mDir.filePath(name); }
    std::string StdPath(const QString& name) const { return Path(name).toStdString(); }
    QString ConfigFile() const; // where the stored settings live

private:
    QTemporaryDir mDir;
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

} // namespace quentaro::test

namespace quentaro {
class CMainSheet;
struct StartupOptions;
} // namespace quentaro

namespace quentaro::test {

// A main window started on `options`, with the default file defaulting to `defaultFile`.
std::unique_ptr<CMainSheet> StartSheet(StartupOptions options, const std::string& defaultFile,
                                       bool* started = nullptr);

} // namespace quentaro::test
