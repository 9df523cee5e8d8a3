#include "app/MainSheet.h"

#include "app/StoredSettings.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/DialogLook.h"
#include "ui/HelpWindow.h"
#include "link/LinkTransport.h"
#include "model/ProgramPaths.h"
#include "model/RecordStore.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"
#include "pages/PageRegistry.h"
#include "ui/SettingsPage.h"
#include "refdata/LocationCatalog.h"
#include "ui/AppIcon.h"
#include "ui/FileDialogs.h"
#include "ui/PageStack.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QLayout>
#include <QSessionManager>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QWhatsThis>

namespace quentaro {

QString CommandHint(int commandId) {
    switch (commandId) {
    case command::kFileNew:
    case command::kToolNew:
        return QStringLiteral("Open new settings file with defaults");
    case command::kFileOpen:
        return QStringLiteral("Open existing settings file");
    case command::kFileSave:
        return QStringLiteral("Save current file");
    case command::kFileSaveAs:
        return QStringLiteral("Save with new name");
    case command::kShowPrint:
        return QStringLiteral("Show or Print all settings");
    case command::kExportText:
        return QStringLiteral("Write all settings to a text file (passwords masked)");
    case command::kImportText:
        return QStringLiteral("Read settings from a text file into this document");
    case command::kCheckSettings:
        return QStringLiteral("List what in these settings may keep the station out of "
                              "compliance, and where to mend it");
    case command::kExit:
        return QStringLiteral("Quits the application, prompting to save any changes");
    case command::kGetSettings:
        return QStringLiteral("Get settings from a direct connected OVRIN");
    case command::kPutSettings:
        return QStringLiteral("Send settings file to a direct connected OVRIN");
    case command::kReboot:
        return QStringLiteral("Restart a direct connected OVRIN");
    case command::kSetTime:
        return QStringLiteral("Set the time on a direct connected OVRIN to the PC's time");
    case command::kGetVersion:
        return QStringLiteral("Get version from OVRIN");
    case command::kDirectSettings:
        return QStringLiteral("Set serial port parameters for OVRIN connection");
    case command::kCompareWithUnit:
        return QStringLiteral("Show what sending the pages to a direct connected OVRIN would change");
    case command::kHelpContents:
        return QStringLiteral("Show help file table of contents");
    case command::kHelpIndex:
        return QStringLiteral("Show help file index");
    case command::kHelpSearch:
        return QStringLiteral("Search the help file");
    case command::kHelpTopic:
        return QStringLiteral("Show the help topic of the page or dialog in front");
    case command::kToolOpen:
        return QStringLiteral("Open Existing Settings File");
    case command::kToolSave:
        return QStringLiteral("Save File");
    case command::kToolShowPrint:
        return QStringLiteral("Show/Print Settings");
    case command::kContextHelp:
        return QStringLiteral(
            "Click this button, then click any control to get help for that control");
    default:
        return {};
    }
}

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
    setWindowIcon(AppIcon());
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

void CMainSheet::BuildPages() {
    // Each page's controls are built on its first visit; until then its values live in
    // the members (and the list pages' in the image), which is all that saving, the
    // report and the comparison read.
    mPageStack = new CPageStack(this);
    setCentralWidget(mPageStack);
    for (int i = 0; i < PageCount(); ++i)
        mPageStack->AddLazyPage(QString::fromLatin1(mRegistry[static_cast<std::size_t>(i)].caption),
                                [this](int index) {
                                    return CreatePage(mRegistry, index, mMembers, this,
                                                      mPageStack->PageParent());
                                });
    connect(mPageStack, &CPageStack::PageBuilt, this, [this](int index) {
        // A page built after the help texts were read gets its own.
        if (!mContextHelp.PopupHelpFile().empty())
            SetWhatsThisTexts(mPageStack->BuiltPage(index));
    });
    connect(mPageStack, &CPageStack::PageActivated, this, &CMainSheet::SetStatusReady);
}

void CMainSheet::BuildActions() {
    // Keys are given as key sequences, not as the desktop's standard keys: those are empty
    // on some desktops (Save As outside GNOME and KDE).
    const auto make = [this](int id, const QString& text, const QKeySequence& keys = {}) {
        auto* action = new QAction(text, this);
        action->setData(id);
        action->setStatusTip(CommandHint(id));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        mActions[id] = action;
        return action;
    };
    const QStyle* look = style();
    const auto icon = [look](const char* themeName, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(themeName), look->standardIcon(fallback));
    };

    connect(make(command::kFileNew, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &CMainSheet::OnFileNew);
    connect(
        make(command::kFileOpen, QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
        &QAction::triggered, this, &CMainSheet::OnFileOpen);
    connect(make(command::kFileSave, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &CMainSheet::OnFileSave);
    connect(make(command::kFileSaveAs, QStringLiteral("Save &As..."),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            &QAction::triggered, this, &CMainSheet::OnFileSaveAs);
    connect(make(command::kExportText, QStringLiteral("Expor&t as Text...")), &QAction::triggered,
            this, &CMainSheet::OnExportText);
    connect(make(command::kImportText, QStringLiteral("&Import from Text...")),
            &QAction::triggered, this, &CMainSheet::OnImportText);
    connect(make(command::kShowPrint, QStringLiteral("Show/&Print"),
                 QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &CMainSheet::OnShowPrint);
    connect(make(command::kCheckSettings, QStringLiteral("&Check Settings...")),
            &QAction::triggered, this, [this] { OnCheckSettings(); });
    connect(make(command::kExit, QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q)),
            &QAction::triggered, this, &CMainSheet::OnExit);

    connect(make(command::kGetSettings, QStringLiteral("&Get Settings From Ovrin")),
            &QAction::triggered, this, [this] { OnGetSettings(); });
    connect(make(command::kPutSettings, QStringLiteral("&Put This Settings File To Ovrin")),
            &QAction::triggered, this, [this] { OnPutSettings(); });
    connect(make(command::kReboot, QStringLiteral("&Reboot OVRIN")), &QAction::triggered, this,
            [this] { OnReboot(); });
    connect(make(command::kSetTime, QStringLiteral("Set Ovrin &Time")), &QAction::triggered, this,
            [this] { OnSetTime(); });
    connect(make(command::kGetVersion, QStringLiteral("Get Ovrin &Version")), &QAction::triggered,
            this, [this] { OnGetVersion(); });
    connect(make(command::kCompareWithUnit, QStringLiteral("&Compare With Ovrin...")),
            &QAction::triggered, this, [this] { OnCompareWithUnit(); });
    connect(make(command::kDirectSettings, QStringLiteral("&Settings...")), &QAction::triggered,
            this, &CMainSheet::OnDirectSettings);

    connect(make(command::kAbout, QStringLiteral("&About")), &QAction::triggered, this,
            &CMainSheet::OnAbout);
    connect(make(command::kHelpContents, QStringLiteral("&Contents")), &QAction::triggered, this,
            &CMainSheet::OnHelpContents);
    connect(make(command::kHelpTopic, QStringLiteral("Help on This &Page"),
                 QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] {
                OnHelpTopic(QApplication::activeModalWidget() != nullptr
                                ? QApplication::activeModalWidget()
                                : QApplication::activeWindow());
            });
    connect(make(command::kHelpIndex, QStringLiteral("&Index...")), &QAction::triggered, this,
            &CMainSheet::OnHelpIndex);
    connect(make(command::kHelpSearch, QStringLiteral("&Search...")), &QAction::triggered, this,
            &CMainSheet::OnHelpSearch);

    auto* toolNew = make(command::kToolNew, QStringLiteral("New"));
    toolNew->setIcon(icon("document-new", QStyle::SP_FileIcon));
    connect(toolNew, &QAction::triggered, this, &CMainSheet::OnFileNew);
    auto* toolOpen = make(command::kToolOpen, QStringLiteral("Open"));
    toolOpen->setIcon(icon("document-open", QStyle::SP_DialogOpenButton));
    connect(toolOpen, &QAction::triggered, this, &CMainSheet::OnFileOpen);
    auto* toolSave = make(command::kToolSave, QStringLiteral("Save"));
    toolSave->setIcon(icon("document-save", QStyle::SP_DialogSaveButton));
    connect(toolSave, &QAction::triggered, this, &CMainSheet::OnFileSave);
    auto* toolShow = make(command::kToolShowPrint, QStringLiteral("Show/Print"));
    toolShow->setIcon(icon("document-print", QStyle::SP_FileDialogDetailedView));
    connect(toolShow, &QAction::triggered, this, &CMainSheet::OnShowPrint);

    QAction* whatsThis = QWhatsThis::createAction(this);
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsThis->setData(command::kContextHelp);
    whatsThis->setStatusTip(CommandHint(command::kContextHelp));
    whatsThis->setToolTip(CommandHint(command::kContextHelp));
    mActions[command::kContextHelp] = whatsThis;

    for (const int id :
         {command::kToolNew, command::kToolOpen, command::kToolSave, command::kToolShowPrint})
        mActions[id]->setToolTip(CommandHint(id));
}

void CMainSheet::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(Action(command::kFileNew));
    file->addAction(Action(command::kFileOpen));
    file->addSeparator();
    file->addAction(Action(command::kFileSave));
    file->addAction(Action(command::kFileSaveAs));
    file->addSeparator();
    file->addAction(Action(command::kExportText));
    file->addAction(Action(command::kImportText));
    file->addSeparator();
    file->addAction(Action(command::kShowPrint));
    file->addAction(Action(command::kCheckSettings));
    file->addSeparator();
    file->addAction(Action(command::kExit));

    mDirectMenu = menuBar()->addMenu(QStringLiteral("&Direct"));
    mDirectMenu->addAction(Action(command::kGetSettings));
    mDirectMenu->addAction(Action(command::kPutSettings));
    mDirectMenu->addAction(Action(command::kCompareWithUnit));
    mDirectMenu->addSeparator();
    mDirectMenu->addAction(Action(command::kReboot));
    mDirectMenu->addAction(Action(command::kSetTime));
    mDirectMenu->addSeparator();
    mDirectMenu->addAction(Action(command::kGetVersion));
    mDirectMenu->addSeparator();
    mDirectMenu->addAction(Action(command::kDirectSettings));
    mDirectMenu->menuAction()->setEnabled(false); // enabled at start-up unless -a

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(Action(command::kAbout));
    help->addAction(Action(command::kHelpTopic));
    help->addAction(Action(command::kHelpContents));
    help->addAction(Action(command::kHelpIndex));
    help->addAction(Action(command::kHelpSearch));

    for (QMenu* menu : {file, mDirectMenu, help})
        connect(menu, &QMenu::aboutToHide, this, &CMainSheet::SetStatusReady);
}

void CMainSheet::BuildToolBar() {
    mToolBar = addToolBar(QStringLiteral("Toolbar"));
    mToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mToolBar->setMovable(false);
    mToolBar->setIconSize(QSize(16, 16));
    mToolBar->addAction(Action(command::kToolNew));
    mToolBar->addAction(Action(command::kToolOpen));
    mToolBar->addAction(Action(command::kToolSave));
    mToolBar->addSeparator();
    mToolBar->addAction(Action(command::kToolShowPrint));
    mToolBar->addSeparator();
    mToolBar->addAction(Action(command::kContextHelp));
    // Leaving a button puts "Ready" back.
    for (QAction* action : mToolBar->actions())
        if (QWidget* button = mToolBar->widgetForAction(action))
            button->installEventFilter(this);
}

void CMainSheet::BuildStatusBar() {
    mStatusLabel = new QLabel(QString::fromLatin1(kReadyText), this);
    mStatusLabel->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(mStatusLabel, 1);
}

QAction* CMainSheet::Action(int commandId) const {
    const auto found = mActions.find(commandId);
    return found == mActions.end() ? nullptr : found->second;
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

    mContextHelp.LoadHelpFiles(HelpDirectory());
    SetWhatsThisTexts();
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
    if (!mOptions.mBatch)
        show();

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
    const std::string fault = RecordStore(mDocument.CurrentImage()).ValidateStore();
    if (!fault.empty()) {
        ShowMessage(kAppName, fault + "Can't edit this setting file", MsgIcon::Warning,
                    MsgButtons::Ok);
        EndSheet(1);
        return false;
    }
    if (!ReloadCatalogs())
        return false;
    // Refused as Open and every command refuse it.
    if (!Catalog().LocationsConsistent(mDocument.CurrentImage())) {
        ShowMessage(kFipsInconsistentCaption, kFipsInconsistentText, MsgIcon::Error,
                    MsgButtons::Ok);
        EndSheet(1);
        return false;
    }
    ImageToPages();
    return true;
}

void CMainSheet::SetWhatsThisTexts() {
    SetWhatsThisTexts(this);
    mContextHelp.SetTabWhatsThis(TabBar());
}

void CMainSheet::SetWhatsThisTexts(QWidget* root) {
    mContextHelp.SetWhatsThisTexts(root);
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
    const bool changed =
        pages != mDocument.ReferenceImage() || Page(ActivePageIndex())->HasUnreadEdits();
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

void CMainSheet::ImageToPages() {
    quentaro::ImageToPages(mDocument.CurrentImage(), mDocument.mConfigVersion, mMembers);
}

void CMainSheet::PagesToImage() {
    quentaro::PagesToImage(mMembers, mDocument.CurrentImage());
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

void CMainSheet::ReloadListPages() {
    for (const char* caption : kListReloadOrder) {
        const int index = PageIndex(mRegistry, caption);
        if (index < 0)
            continue;
        CSettingsPage* page = BuiltPage(index);
        if (page != nullptr && page->IsListPage() && page->IsInitialised())
            page->ReloadList();
    }
}

// ---- pages and tabs

CSettingsPage* CMainSheet::Page(int index) const {
    return mPageStack->Page(index);
}

CSettingsPage* CMainSheet::BuiltPage(int index) const {
    return mPageStack->BuiltPage(index);
}

int CMainSheet::ActivePageIndex() const {
    return mPageStack->ActivePageIndex();
}

QTabBar* CMainSheet::TabBar() const {
    return mPageStack->TabBar();
}

bool CMainSheet::SetActivePage(int index) {
    return mPageStack->SetActivePage(index);
}

bool CMainSheet::ApplyPages() {
    return mPageStack->ApplyActivePage();
}

// ---- status bar

void CMainSheet::SetStatusText(const QString& text) {
    mStatusLabel->setText(text);
    // Every command that ends says so here: the title follows what it changed.
    UpdateTitleSoon();
}

void CMainSheet::SetStatusReady() {
    SetStatusText(QString::fromLatin1(kReadyText));
}

QString CMainSheet::StatusText() const {
    return mStatusLabel->text();
}

bool CMainSheet::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Hint texts of menu items and toolbar buttons; an item without one (About, a
        // separator) leaves the status text as it is.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty())
            SetStatusText(tip);
        return true;
    }
    return QMainWindow::event(event);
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

// ---- context help

bool CMainSheet::ShowContextHelp(QWidget* control, const QPoint& globalPos) {
    return mContextHelp.ShowContextHelp(control, globalPos);
}

bool CMainSheet::ShowDynamicContextHelp(QWidget* control, const QPoint& globalPos, int controlId,
                                        int context) {
    mContextHelp.Map().SetDynamicEntry(controlId, context);
    return mContextHelp.ShowContextHelp(control, globalPos);
}

void CMainSheet::OnHelpContents() {
    mContextHelp.ShowContents();
}
void CMainSheet::OnHelpIndex() {
    mContextHelp.ShowIndex();
}
void CMainSheet::OnHelpSearch() {
    mContextHelp.ShowSearch();
}
QString CMainSheet::PageTopic(const QString& caption) {
    return QStringLiteral("page_%1.htm").arg(caption.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
}

void CMainSheet::OnHelpTopic(QWidget* front) {
    // A dialog's own topic, or that of the window it belongs to, up to the page in front.
    for (QWidget* window = front; window != nullptr && window != this;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        const QString topic = window->property(HelpTopicProperty()).toString();
        if (!topic.isEmpty()) {
            ShowHelpTopic(topic);
            return;
        }
    }
    ShowHelpTopic(PageTopic(Page(ActivePageIndex())->Caption()));
}

void CMainSheet::ShowHelpTopic(const QString& topicFile) {
    mContextHelp.ShowTopic(topicFile);
}

void CMainSheet::OnAbout() {
    CAboutDialog about(this);
    about.exec();
}

// ---- closing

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
