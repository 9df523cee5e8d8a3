// The file commands of the main window: New, Open, Save and Save As, the change test, the
// questions that protect unsaved changes, the backup beside a saved file and the titles.
#include "ui/FileDialogs.h"
#include "app/MainSheet.h"
#include "model/FileIo.h"
#include "model/RecordStore.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "ui/SettingsPage.h"

#include <QFileInfo>
#include <QString>

#include <optional>
#include <unistd.h>
#include <vector>

namespace quentaro {

namespace {

// Said in the status bar when a file command has ended.
constexpr const char* kSavedStatus = "Saved %1";
constexpr const char* kOpenedStatus = "Opened %1";
constexpr const char* kNewStatus = "New file with the default settings";

} // namespace

bool CMainSheet::IsModified() {
    PagesToImage();
    return mDocument.ImagesDiffer();
}

QuerySaveResult CMainSheet::QuerySaveChanges() {
    if (!IsModified())
        return QuerySaveResult::NoChanges;
    const MsgAnswer answer = ShowMessage(
        "OVRIN Settings", "Do you want to save the changes you made to " + mFileName + "?",
        MsgIcon::Question, MsgButtons::YesNoCancel);
    switch (answer) {
    case MsgAnswer::Yes:
        return SaveSettingsFile(false) ? QuerySaveResult::Saved : QuerySaveResult::Cancelled;
    case MsgAnswer::No:
        return QuerySaveResult::Discarded;
    default:
        return QuerySaveResult::Cancelled;
    }
}

int CMainSheet::AskSaveAsName(std::string& path) {
    const QString chosen =
        FileDialogs().GetFileName(this, SettingsSaveAsRequest(QString::fromStdString(path)));
    if (chosen.isEmpty())
        return 1;
    path = chosen.toStdString();
    return 0;
}

bool CMainSheet::SaveSettingsFile(bool saveAs) {
    if (saveAs || mUntitled || mSaveTarget.empty()) {
        if (AskSaveAsName(mSaveTarget) != 0)
            return false;
    }
    const std::string& target = mSaveTarget;
    // What the target holds now: nothing when there is none (or it is no regular file,
    // which the write below refuses without touching anything).
    const auto onDisk = ReadRegularFile(target, kLoadLimit);
    if (!saveAs && onDisk && target == mDiskPath && *onDisk != mDiskBytes) {
        // Another program (a scheduled get, a second editor) has replaced the file.
        if (ShowMessage(kAppName,
                        target + " has been changed by another program since it was opened. "
                                 "Overwrite it?",
                        MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
    }
    // The backup holds what the target held just before this save, and is written as the
    // target is (beside it, then renamed), with the target's permissions, owner and group.
    // A save that cannot replace the target writes no backup.
    const std::string backup = target + ".bak";
    std::optional<std::vector<std::uint8_t>> previousBackup;
    bool backupWritten = false;
    if (!saveAs && onDisk && CheckReplaceable(target) == ReplaceResult::Ok) {
        previousBackup = ReadRegularFile(backup, kLoadLimit);
        const FilePiece piece{*onDisk, "Can't write to %s"};
        if (ReplaceFile(backup, std::span(&piece, 1), "Can't write to %s", target) == 0) {
            backupWritten = true;
        } else if (ShowMessage("Error",
                               "Can't write backup file " + backup + ".  Continue Save?",
                               MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok) {
            return false;
        }
    }
    if (mDocument.WriteSettingsFile(target, mDocument.CurrentImage()) != 0) {
        // The failed save leaves the backup as it was before it.
        if (backupWritten) {
            if (previousBackup)
                ReplaceFileContents(backup, previousBackup->data(), previousBackup->size());
            else
                ::unlink(ReplacementTarget(backup).c_str());
        }
        return false;
    }
    mDocument.ReferenceImage() = mDocument.CurrentImage();
    mDiskPath = target;
    mDiskBytes.assign(mDocument.CurrentImage().begin(), mDocument.CurrentImage().end());
    mDiskBytes.push_back(mDocument.mConfigVersion);
    if (saveAs) {
        mUntitled = false;
        mFileName = target;
    }
    UpdateTitle();
    SetStatusText(QString::fromLatin1(kSavedStatus).arg(QString::fromStdString(target)));
    return true;
}

bool CMainSheet::SaveFirstIfChanged() {
    if (!IsModified())
        return true;
    const MsgAnswer answer = ShowMessage("Save First?",
                                         "Save " + mFileName +
                                             " first?\nClick YES to save, Click NO to lose the "
                                             "changes,\nClick CANCEL to go back",
                                         MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Yes)
        return SaveSettingsFile(false);
    return answer == MsgAnswer::No;
}

CMainSheet::LoadedFileCheck CMainSheet::CheckLoadedFile(const std::string& storeRefusal) {
    const std::string fault = RecordStore(mDocument.CurrentImage()).ValidateStore();
    if (!fault.empty()) {
        ShowMessage(kAppName, fault + storeRefusal, MsgIcon::Warning, MsgButtons::Ok);
        return LoadedFileCheck::BadStore;
    }
    if (!ReloadCatalogs())
        return LoadedFileCheck::Ended;
    // A file that names places the location data does not hold cannot be shown or sent:
    // refused as every command refuses it.
    if (!Catalog().LocationsConsistent(mDocument.CurrentImage())) {
        ShowMessage(kFipsInconsistentCaption, kFipsInconsistentText, MsgIcon::Error,
                    MsgButtons::Ok);
        return LoadedFileCheck::BadLocations;
    }
    return LoadedFileCheck::Good;
}

bool CMainSheet::OpenSettingsFile(const std::string* path, bool isNew, bool skipPrompt) {
    if (!skipPrompt && !SaveFirstIfChanged())
        return false;

    std::string file;
    if (isNew || path != nullptr) {
        file = path != nullptr ? *path : mDefaultFile;
    } else {
        // It starts in the open file's folder; an untitled document has none.
        const QString folder =
            mUntitled ? QString() : QFileInfo(QString::fromStdString(mFileName)).absolutePath();
        const QString chosen = FileDialogs().GetFileName(this, SettingsOpenRequest(folder));
        if (chosen.isEmpty())
            return false;
        file = chosen.toStdString();
    }

    // Whole copies: the open document comes back unchanged if the new file is refused.
    const SettingsImage keptCurrent = mDocument.CurrentImage();
    const SettingsImage keptReference = mDocument.ReferenceImage();
    const std::uint8_t keptVersion = mDocument.mConfigVersion;
    const auto restore = [&] {
        mDocument.CurrentImage() = keptCurrent;
        mDocument.ReferenceImage() = keptReference;
        mDocument.mConfigVersion = keptVersion;
    };

    if (mDocument.LoadSettingsFile(file) != 0) {
        restore();
        return false;
    }
    switch (CheckLoadedFile("Can't edit " + file)) {
    case LoadedFileCheck::Good:
        break;
    case LoadedFileCheck::BadStore:
        restore();
        return false;
    case LoadedFileCheck::BadLocations:
        // The previous file comes back, with the location names of its own generation.
        restore();
        ReloadCatalogs();
        return false;
    case LoadedFileCheck::Ended:
        return false;
    }
    mDocument.ReferenceImage() = mDocument.CurrentImage();
    ImageToPages();
    if (CSettingsPage* active = BuiltPage(ActivePageIndex()))
        active->RefreshFromMembers();
    // New Locations, New Events, Outgoing Header, Incoming Filter, Local Area.
    for (const int index : {14, 13, 11, 10, 12}) {
        CSettingsPage* page = BuiltPage(index);
        if (page != nullptr && page->IsListPage() && page->IsInitialised())
            page->ReloadList();
    }

    mUntitled = false;
    mFileName = file;
    mSaveTarget = file;
    mDiskPath = file;
    mDiskBytes = mDocument.LoadedBytes();
    if (isNew)
        mFileName = kNewFileName;
    UpdateTitle();
    SetStatusText(isNew ? QString::fromLatin1(kNewStatus)
                        : QString::fromLatin1(kOpenedStatus).arg(QString::fromStdString(file)));
    return true;
}

void CMainSheet::OnFileNew() {
    if (!ApplyPages())
        return;
    if (OpenSettingsFile(nullptr, true, false))
        mUntitled = true;
}

void CMainSheet::OnFileOpen() {
    if (!ApplyPages())
        return;
    OpenSettingsFile(nullptr, false, false);
}

void CMainSheet::OnFileSave() {
    if (!ApplyPages())
        return;
    if (IsModified())
        SaveSettingsFile(false);
    else
        SetStatusText(QStringLiteral("No changes have been made, file was not saved"));
}

void CMainSheet::OnFileSaveAs() {
    if (!ApplyPages())
        return;
    PagesToImage();
    SaveSettingsFile(true);
}

} // namespace quentaro
