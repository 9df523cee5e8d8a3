// The main window's menus, toolbar and status bar: the commands with their keys, icons
// and hint texts, and the status line that shows the hints and what each command did.
#include "app/MainSheet.h"
#include "ui/StylePictures.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QWhatsThis>

namespace quentaro {

// The one source of the hint texts: BuildActions() uses them as status tips for the actions and as
// tooltips for the toolbar buttons. A new command needs a case here, or its hint is empty.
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
    // kAbout ends here. Its empty hint makes event() leave the status line as it is.
    default:
        return {};
    }
}

// Finds a toolbar button's picture in up to three places: the Fusion style's own file, the
// desktop's icon theme, then the style's standard picture. styleFile matters only to the first,
// themeName and fallback only to the other two.
QIcon ToolbarIcon(const QStyle& style, const char* themeName, QStyle::StandardPixmap fallback,
                  const char* styleFile) {
    // Without a desktop's icon theme, Qt's theme is the freedesktop fallback, "hicolor",
    // which holds programs' icons and no document icons: searching it finds nothing, and
    // reading its index costs the start about 10 ms (the style's own pictures search it
    // too). The Fusion style's pictures are then read from its files directly, at the
    // sizes a 16-pixel toolbar draws (16, and 32 on a doubled screen).
    const QString theme = QIcon::themeName();
    // Both conditions must hold: under a real desktop theme the buttons follow that theme even
    // when the style is Fusion, and another style has to supply its own pictures.
    if ((theme.isEmpty() || theme == QLatin1String("hicolor")) && IsFusionStyle(style)) {
        constexpr int kWidths[] = {16, 32};
        const QIcon icon = StylePictureIcon(QLatin1String(styleFile), kWidths);
        // A Qt whose style keeps its pictures elsewhere is asked as usual.
        if (!icon.isNull())
            return icon;
    }
    // The standard picture is fetched before fromTheme() is called, so its cost is paid even when
    // the theme has the icon.
    return QIcon::fromTheme(QString::fromLatin1(themeName), style.standardIcon(fallback));
}

// Must run before BuildMenus() and BuildToolBar(), which look up the actions made here by id and
// add them without testing for null.
void CMainSheet::BuildActions() {
    // Keys are given as key sequences, not as the desktop's standard keys: those are empty
    // on some desktops (Save As outside GNOME and KDE).
    const auto make = [this](int id, const QString& text, const QKeySequence& keys = {}) {
        // The window is the parent and deletes the action; mActions only points to it.
        auto* action = new QAction(text, this);
        action->setData(id);
        // Qt sends this text as a StatusTip event when the mouse is over the item, and event()
        // puts it on the status line.
        action->setStatusTip(CommandHint(id));
        // A shortcut works only once its action has been added to a widget, which BuildMenus()
        // does for every action given keys through this helper.
        if (!keys.isEmpty())
            action->setShortcut(keys);
        // Ids must be unique: a second action under the same id would take over the entry, and the
        // first would live on, connected but out of reach of Action().
        mActions[id] = action;
        return action;
    };
    const QStyle& look = *style();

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

    // The lambdas of this group drop the success flag that the handlers return.
    // RunCommandLineAction() calls four of the same handlers directly and does use it.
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
    // A modal dialog goes before the active window. With no active window the argument is null,
    // and OnHelpTopic() then shows the topic of the page in front, as it does when the main window
    // itself is passed.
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

    // The toolbar has actions of its own beside the menu's, so the icons do not appear in the
    // menus and no key is bound twice. Both run the same handler, but a state such as disabled
    // must be set on each of them.
    auto* toolNew = make(command::kToolNew, QStringLiteral("New"));
    toolNew->setIcon(ToolbarIcon(look, "document-new", QStyle::SP_FileIcon, "file"));
    connect(toolNew, &QAction::triggered, this, &CMainSheet::OnFileNew);
    auto* toolOpen = make(command::kToolOpen, QStringLiteral("Open"));
    toolOpen->setIcon(
        ToolbarIcon(look, "document-open", QStyle::SP_DialogOpenButton, "standardbutton-open"));
    connect(toolOpen, &QAction::triggered, this, &CMainSheet::OnFileOpen);
    auto* toolSave = make(command::kToolSave, QStringLiteral("Save"));
    toolSave->setIcon(
        ToolbarIcon(look, "document-save", QStyle::SP_DialogSaveButton, "standardbutton-save"));
    connect(toolSave, &QAction::triggered, this, &CMainSheet::OnFileSave);
    auto* toolShow = make(command::kToolShowPrint, QStringLiteral("Show/Print"));
    toolShow->setIcon(
        ToolbarIcon(look, "document-print", QStyle::SP_FileDialogDetailedView, "viewdetailed"));
    connect(toolShow, &QAction::triggered, this, &CMainSheet::OnShowPrint);

    // createAction() gives an action that already starts the What's This mode, so nothing is
    // connected here. As it does not come from make(), its id, hint and map entry are set by hand.
    QAction* whatsThis = QWhatsThis::createAction(this);
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsThis->setData(command::kContextHelp);
    whatsThis->setStatusTip(CommandHint(command::kContextHelp));
    whatsThis->setToolTip(CommandHint(command::kContextHelp));
    mActions[command::kContextHelp] = whatsThis;

    // Without this the tooltip would be the action's short text, such as "New".
    for (const int id :
         {command::kToolNew, command::kToolOpen, command::kToolSave, command::kToolShowPrint})
        mActions[id]->setToolTip(CommandHint(id));
}

// The order of the calls is the order on screen. The menus share the actions made in
// BuildActions() and do not own them.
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

    // Kept in a member, unlike the other two menus, so that its entry can be enabled later.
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
    // This greys the entry on the menu bar, not the actions inside, which stay enabled. They have
    // no shortcuts, so the closed menu is enough to keep a user from them.
    mDirectMenu->menuAction()->setEnabled(false); // enabled at start-up unless -a

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(Action(command::kAbout));
    help->addAction(Action(command::kHelpTopic));
    help->addAction(Action(command::kHelpContents));
    help->addAction(Action(command::kHelpIndex));
    help->addAction(Action(command::kHelpSearch));

    // A hint shown while moving through a menu would otherwise stay on the status line after the
    // menu has closed, since event() ignores the empty tip that Qt sends on leaving an item.
    for (QMenu* menu : {file, mDirectMenu, help})
        connect(menu, &QMenu::aboutToHide, this, &CMainSheet::SetStatusReady);
}

void CMainSheet::BuildToolBar() {
    mToolBar = addToolBar(QStringLiteral("Toolbar"));
    mToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mToolBar->setMovable(false);
    // Matches the widths 16 and 32 in ToolbarIcon(); a change of size here needs those changed
    // too.
    mToolBar->setIconSize(QSize(16, 16));
    mToolBar->addAction(Action(command::kToolNew));
    mToolBar->addAction(Action(command::kToolOpen));
    mToolBar->addAction(Action(command::kToolSave));
    mToolBar->addSeparator();
    mToolBar->addAction(Action(command::kToolShowPrint));
    mToolBar->addSeparator();
    // Add further buttons above the loop that follows: one added after it would get no event
    // filter, and its hint would stay when the mouse leaves.
    mToolBar->addAction(Action(command::kContextHelp));
    // Leaving a button puts "Ready" back.
    for (QAction* action : mToolBar->actions())
        if (QWidget* button = mToolBar->widgetForAction(action))
            button->installEventFilter(this);
}

// Must run before anything calls SetStatusText() or StatusText(), as both use the label without a
// test. The stretch of 1 gives the label the free width of the bar.
void CMainSheet::BuildStatusBar() {
    mStatusLabel = new QLabel(QString::fromLatin1(kReadyText), this);
    mStatusLabel->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(mStatusLabel, 1);
}

// Looks up with find(), since the subscript operator would add an empty entry for an unknown id
// and cannot be used in a const method. An unknown id gives null.
QAction* CMainSheet::Action(int commandId) const {
    const auto found = mActions.find(commandId);
    return found == mActions.end() ? nullptr : found->second;
}

// Hints and the return to "Ready" also pass through here, so UpdateTitleSoon() is called for these
// too, not just at the end of a command.
void CMainSheet::SetStatusText(const QString& text) {
    mStatusLabel->setText(text);
    // Every command that ends says so here: the title follows what it changed.
    UpdateTitleSoon();
}

void CMainSheet::SetStatusReady() {
    SetStatusText(QString::fromLatin1(kReadyText));
}

// Gives what the line shows at the moment, which may be a hint and not the result of the last
// command.
QString CMainSheet::StatusText() const {
    return mStatusLabel->text();
}

// StatusTip events stop here. QMainWindow would show the tip as a temporary message of the status
// bar, which hides the label while it lasts.
bool CMainSheet::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Hint texts of menu items and toolbar buttons; an item without one (About, a
        // separator) leaves the status text as it is.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty())
            SetStatusText(tip);
        // Also true for an empty tip, so the base class does not get that one either.
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace quentaro
