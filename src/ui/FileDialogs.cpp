/*
 * Gets file names through one replaceable object: callers build a request with the Settings
 * functions, pass it to FileDialogs().GetFileName and treat an empty string as a cancel.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>

namespace quentaro {

namespace {
// Not owned: whoever installs an object keeps it alive until another one, or nullptr, is
// installed. Null means the Qt dialogs.
FileDialogDoor* gDoor = nullptr;

QStringList SettingsFilters() {
    return {QStringLiteral("OVRIN Settings File (*.qsf)"), QStringLiteral("All Files (*)")};
}
} // namespace

QString QtFileDialogs::GetFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.kind == FileDialogRequest::Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!request.initialPath.isEmpty()) {
        const QFileInfo info(request.initialPath);
        // A path that does not exist is no folder either, so it is split like a file: for
        // "/data/a.qsf" the dialog starts in "/data", and a save also offers "a.qsf" as the name.
        if (info.isDir()) {
            dialog.setDirectory(request.initialPath);
        } else {
            dialog.setDirectory(info.absolutePath());
            if (request.kind == FileDialogRequest::Kind::Save)
                dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The empty result looks like a cancel to the caller, so commands need no separate path for runs
// without a display.
QString HeadlessFileDialogs::GetFileName(QWidget*, const FileDialogRequest& request) {
    std::fprintf(stderr, "%s: no display to choose a file\n",
                 request.title.toLocal8Bit().constData());
    std::fflush(stderr);
    return {};
}

FileDialogDoor& FileDialogs() {
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static QtFileDialogs qtDialogs;
    return gDoor != nullptr ? *gDoor : qtDialogs;
}

void InstallFileDialogs(FileDialogDoor* door) {
    gDoor = door;
}

FileDialogRequest SettingsOpenRequest(const QString& initialPath) {
    return {FileDialogRequest::Kind::Open, QStringLiteral("OVRIN Settings - Open"),
            SettingsFilters(), QStringLiteral("qsf"), initialPath};
}

FileDialogRequest SettingsSaveAsRequest(const QString& initialPath) {
    return {FileDialogRequest::Kind::Save, QStringLiteral("OVRIN Settings - Save As"),
            SettingsFilters(), QStringLiteral("qsf"), initialPath};
}

// A save request although the command fetches settings: the chosen file is written, so it may be
// new.
FileDialogRequest SettingsGetTargetRequest(const QString& initialPath) {
    return {FileDialogRequest::Kind::Save, QStringLiteral("OVRIN Settings - Get Settings to File"),
            SettingsFilters(), QStringLiteral("qsf"), initialPath};
}

} // namespace quentaro
