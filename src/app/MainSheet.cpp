// The main window: its construction, the start-up sequence and the open document's first
// file, its first size, its title and the events it watches for. The menus, toolbar and
// status bar are in MainMenus.cpp, the pages in MainPages.cpp, help in HelpCommands.cpp,
// the ways the window ends in WindowClose.cpp, and the commands in the *Commands.cpp files.
#include "app/MainSheet.h"

#include "app/StoredSettings.h"
#include "link/LinkTransport.h"
#include "model/ProgramPaths.h"
#include "pages/PageRegistry.h"
#include "ui/SettingsPage.h"
#include "refdata/LocationCatalog.h"
#include "ui/AppIcon.h"
#include "ui/FileDialogs.h"
#include "ui/PageStack.h"
#include "ui/SurfaceWarmUp.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QLayout>
#include <QSessionManager>
#include <QTabBar>
#include <QToolBar>
#include <QTimer>

namespace quentaro {

std::optional<QSize> FirstWindowSize(QSize wanted, QSize available, QSize frameExtra) {
    if (available.width() < kWideScreenWidth)
        return std::nullopt;
    const QSize room = available - frameExtra;
    return wanted.boundedTo(room);
}

QString WindowTitle(const std::string& fileName, std::uint8_t configVersion) {
    return QStringLiteral("%1 - OVRIN Settings %2")
        .arg(QString::fromStdString(fileName), QString::fromLatin1(VersionText(configVersion)));
}

CMainSheet::CMainSheet(QWidget* parent, std::span<const PageRegistration> pages)
    : QMainWindow(parent), mRegistry(pages) {
    setWindowIcon(FirstAppIcon());
    SetActiveDocument(&mDocument);
    BuildPages();
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!manager.allowsInteraction()) {
            // Nobody may be asked: keep a changed file from being thrown away.
            PagesToImage();
            if (mDocument.ImagesDiffer())
                manager.cancel();
            return;
        }
        const bool goOn = QueryEndSession();
        manager.release();
        if (!goOn)
            manager.cancel();
    });
}

CMainSheet::~CMainSheet() {
    DropMainPort();
    qApp->removeEventFilter(this);
    // The pages first, while the members, the document and the catalogs they work on and
    // the window they report to are all still there.
    mPageStack->DeletePages();
    if (ActiveDocument() == &mDocument)
        SetActiveDocument(nullptr);
    FreeCatalogs();
}

void CMainSheet::ApplyStartupOptions(const StartupOptions& options) {
    mOptions = options;
    mFileName = options.mFileName;
    mSaveTarget = options.mSaveTarget;
    mDefaultFile = options.mDefaultFile;
}

bool CMainSheet::Startup() {
    hide();
    const SerialSettings serial = ReadSerialSettings();
    mStoredPort = serial.port;
    mStoredBaud = serial.baud;

    if (!OpenStartupFile())
        return false;
    if (mOptions.mSendTime) {
        // Setting the clock runs before anything else of the window is set up. A silent
        // run goes on in the event loop until its invisible transfer has ended; otherwise
        // the transfer dialog runs here and its end ends the program.
        if (mOptions.mSilent) {
            RunCommandLineAction();
            return true;
        }
        EndSheet(RunCommandLineAction() ? 0 : 1);
        return false;
    }

    UpdateTitle();
    SetStatusReady();
    if (!mOptions.mAskForFile) {
        mRememberPosition = true;
        mDirectMenu->menuAction()->setEnabled(true);
    }
    // A batch run shows no page, so no page reads anything back (or pads a call sign).
    if (mOptions.mBatch) {
        TabBar()->setCurrentIndex(ActivePageIndex());
    } else {
        mPageStack->ActivatePage(ActivePageIndex());
    }
    const bool fillScreen = !mOptions.mBatch && !SetFirstWindowSize();
    if (mRememberPosition)
        RestoreWindowPosition(this);
    if (fillScreen)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (!mOptions.mBatch) {
        show();
        // The window system has the window to map by now; the icon's other sizes follow.
        setWindowIcon(AppIcon());
        mSurfaceWarmUp = WarmUpBackingStore(this);
    }
    // The help texts are read while the window system puts the window on the screen: the
    // first paint does not need them.
    mContextHelp.LoadHelpFiles(HelpDirectory());
    SetWhatsThisTexts();

    if (mOptions.mReboot || mOptions.mPutSettings || mOptions.mGetSettings) {
        EndSheet(RunCommandLineAction() ? 0 : 1);
        return false;
    }
    return true;
}

bool CMainSheet::OpenStartupFile() {
    if (mDefaultFile.empty())
        mDefaultFile = DataDirectory() + "6/61dflt.qsf";
    if (mOptions.mAskForFile) {
        const QString chosen =
            FileDialogs().GetFileName(this, SettingsOpenRequest(QString::fromStdString(mFileName)));
        if (chosen.isEmpty()) {
            EndSheet(1);
            return false;
        }
        mFileName = chosen.toStdString();
    }
    if (mFileName.empty()) {
        mFileName = mDefaultFile;
        mUntitled = true;
    } else {
        mUntitled = false;
        if (mSaveTarget.empty())
            mSaveTarget = mFileName;
    }
    if (mDocument.LoadSettingsFile(mFileName) != 0) {
        EndSheet(1);
        return false;
    }
    mDiskPath = mFileName;
    mDiskBytes = mDocument.LoadedBytes();
    if (mUntitled)
        mFileName = kNewFileName;
    switch (CheckLoadedFile("Can't edit this setting file")) {
    case LoadedFileCheck::Good:
        break;
    case LoadedFileCheck::BadStore:
    case LoadedFileCheck::BadLocations:
        EndSheet(1);
        return false;
    case LoadedFileCheck::Ended:
        return false;
    }
    ImageToPages();
    return true;
}

bool CMainSheet::SetFirstWindowSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return true;
    // What the window wants: the tab strip with every tab in one row beside the widest
    // page, the tallest page under the bars. A window manager's frame is not known before
    // the window is first shown: leave room for a usual one.
    ensurePolished();
    QSize wanted = sizeHint();
    const int tabsWidth = TabBar()->sizeHint().width() + mPageStack->layout()->contentsMargins().left() +
                          mPageStack->layout()->contentsMargins().right();
    wanted.setWidth(std::max(wanted.width(), tabsWidth));
    const std::optional<QSize> size =
        FirstWindowSize(wanted, screen->availableGeometry().size(), QSize(16, 48));
    // Filling the screen, the window still has a size of its own to go back to.
    resize(size ? *size : wanted.boundedTo(screen->availableGeometry().size()));
    return size.has_value();
}

void CMainSheet::UpdateTitle() {
    // Unsaved changes, in the file or still in the page in front, put a "*" before the
    // title, as desktop editors do.
    // On a copy: looking leaves the current image as it is.
    SettingsImage pages = mDocument.CurrentImage();
    quentaro::PagesToImage(mMembers, pages);
    const CSettingsPage* front = Page(ActivePageIndex());
    front->WriteReadBackForm(pages);
    const bool changed = pages != mDocument.ReferenceImage() || front->HasUnreadEdits();
    setWindowTitle((changed ? QStringLiteral("*") : QString()) +
                   WindowTitle(mFileName, mDocument.mConfigVersion));
}

void CMainSheet::UpdateTitleSoon() {
    if (!mTitleCheckPending) {
        mTitleCheckPending = true;
        QTimer::singleShot(0, this, [this] {
            mTitleCheckPending = false;
            if (!mEnded)
                UpdateTitle();
        });
    }
}

bool CMainSheet::ReloadCatalogs() {
    // The location names of the open file's generation, with its own new locations. When
    // the data cannot be loaded (the user has been told why), nothing can be shown or
    // edited: the window ends.
    FreeCatalogs();
    if (!Catalog().LoadCatalogs(mDocument)) {
        EndSheet(1);
        return false;
    }
    return true;
}

bool CMainSheet::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::WindowActivate) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        UpdateTitleSoon();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // F1 in a dialog of this window (the window's own F1 is its Help menu's key).
        QWidget* front = static_cast<QWidget*>(watched)->window();
        if (front != this && front != HelpWindow() && (front->parentWidget() != nullptr)) {
            OnHelpTopic(front);
            return true;
        }
    }
    if (event->type() == QEvent::Leave && watched->parent() == mToolBar) {
        SetStatusReady();
        return false;
    }
    if (event->type() == QEvent::WhatsThis && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (ShowContextHelp(widget, help->globalPos()))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace quentaro
