// The one door for file dialogs. The main window and the pages ask for file names only
// through FileDialogs(); the editor installs the Qt dialogs, a run without a display gets
// answers that cancel (nobody can pick a file), and tests preset the names.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quentaro {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QStringList filters;   // "OVRIN Settings File (*.qsf)", "All Files (*)"
    QString defaultSuffix; // appended to a name typed without one ("qsf")
    QString initialPath;   // the file or folder the dialog starts at
};

class FileDialogDoor {
public:
    virtual ~FileDialogDoor() = default;
    // The chosen path, or an empty string when the user cancelled.
    virtual QString GetFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The Qt dialogs: Open asks for an existing file, Save asks before replacing one.
class QtFileDialogs : public FileDialogDoor {
public:
    QString GetFileName(QWidget* parent, const FileDialogRequest& request) override;
};

// For runs without a display: writes "title: no display to choose a file" to standard
// error and cancels.
class HeadlessFileDialogs : public FileDialogDoor {
public:
    QString GetFileName(QWidget* parent, const FileDialogRequest& request) override;
};

FileDialogDoor& FileDialogs();
void InstallFileDialogs(FileDialogDoor* door); // nullptr puts the Qt dialogs back

// The settings-file dialogs of the file commands.
FileDialogRequest SettingsOpenRequest(const QString& initialPath = {});
FileDialogRequest SettingsSaveAsRequest(const QString& initialPath = {});
// The file that Get Settings From Ovrin writes.
FileDialogRequest SettingsGetTargetRequest(const QString& initialPath = {});

} // namespace quentaro
