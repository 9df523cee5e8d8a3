// How the main window ends: File > Exit, the window's close button (or anyone else closing
// it), a close request without questions, and the end of the desktop session. Nothing
// changed is lost without a question; the window's position is stored for the next run.
#include "app/MainSheet.h"

#include "app/StoredSettings.h"
#include "model/UserPrompt.h"

#include <QCloseEvent>

namespace quentaro {

void CMainSheet::EndSheet(int exitStatus) {
    mExitStatus = exitStatus;
    // File > Exit and Ctrl+Q end here: the window opens next time where it was left. A
    // batch run's hidden window has no place of its own to remember.
    if (isVisible())
        RememberWindowPosition();
    mEnded = true;
    close();
    emit Ended();
}

void CMainSheet::OnExit() {
    if (!ApplyPages())
        return;
    switch (QuerySaveChanges()) {
    case QuerySaveResult::Saved:
    case QuerySaveResult::NoChanges:
    case QuerySaveResult::Discarded:
        EndSheet(0);
        break;
    case QuerySaveResult::Cancelled:
        break;
    }
}

void CMainSheet::closeEvent(QCloseEvent* event) {
    if (mEnded) {
        event->accept();
        return;
    }
    if (mSessionEnding) {
        // The session is ending and the user agreed to it: close unless the file changed
        // since (the session end may have been called off meanwhile).
        mSessionEnding = false;
        PagesToImage();
        if (mDocument.CurrentImage() == mSessionImage) {
            RememberWindowPosition();
            mEnded = true;
            event->accept();
            emit Ended();
            return;
        }
    }
    if (!mClosingByRequest) {
        // Closed from the title bar, the window menu, the window manager's close key or by
        // anyone else: nothing is lost without a question.
        SaveWindowPosition(this);
        if (!ApplyPages() || QuerySaveChanges() == QuerySaveResult::Cancelled) {
            event->ignore();
            return;
        }
    }
    // A close request: ends the window without further questions.
    RememberWindowPosition();
    mEnded = true;
    event->accept();
    emit Ended();
}

void CMainSheet::RememberWindowPosition() {
    if (!(mOptions.mSilent && mOptions.mSendTime) && mRememberPosition)
        SaveWindowPosition(this);
}

void CMainSheet::CloseRequest() {
    mClosingByRequest = true;
    close();
    mClosingByRequest = false;
}

bool CMainSheet::QueryEndSession() {
    if (!ApplyPages() || IsModified()) {
        if (ShowMessage("OVRIN Settings", "Shutdown without saving changes?", MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
    }
    PagesToImage();
    mSessionImage = mDocument.CurrentImage();
    mSessionEnding = true;
    return true;
}

} // namespace quentaro
