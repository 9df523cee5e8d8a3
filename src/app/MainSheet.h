// The editor's one window: fifteen pages that edit the open settings file, with a menu bar,
// a toolbar and a status bar. It owns the open document (current and reference image), the
// page members, the file names and the start-up options, runs the start-up sequence and the
// file commands and decides how the window may close. The pages under their tab strip are a
// CPageStack; help on controls is a CContextHelp.
#pragma once

#include "app/SettingsCommandLine.h"
#include "ui/HelpWindow.h"
#include "link/PortMap.h"
#include "model/PageMembers.h"
#include "model/SettingsImage.h"
#include "ui/PageHost.h"
#include "pages/PageRegistry.h"
#include "ui/ContextHelp.h"
#include "ui/HelpIdMap.h"

#include <QIcon>
#include <QMainWindow>
#include <QStyle>
#include <QSize>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;

namespace quentaro {

class CPageStack;
class CSettingsPage;
struct Finding;
class LinkTransport;
struct DeviceLinkOptions;
enum class TransferMode;

// Command ids of the menus and the toolbar; the hint text of each is in CommandHint().
namespace command {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 32773;
inline constexpr int kShowPrint = 57607;
inline constexpr int kExit = 32774;
inline constexpr int kGetSettings = 32787;
inline constexpr int kPutSettings = 32788;
inline constexpr int kReboot = 32789;
inline constexpr int kSetTime = 32790;
inline constexpr int kGetVersion = 32791;
inline constexpr int kDirectSettings = 32786;
inline constexpr int kCompareWithUnit = 32792;
inline constexpr int kCheckSettings = 32802;
inline constexpr int kAbout = 32775;
inline constexpr int kHelpContents = 32783;
inline constexpr int kHelpIndex = 57666;
inline constexpr int kHelpSearch = 32785;
inline constexpr int kHelpTopic = 32793;
inline constexpr int kToolNew = 32778;
inline constexpr int kToolOpen = 32779;
inline constexpr int kToolSave = 32777;
inline constexpr int kToolShowPrint = 32782;
inline constexpr int kContextHelp = 32776;
inline constexpr int kExportText = 32800;
inline constexpr int kImportText = 32801;
} // namespace command

// The hint text of a command (status bar and toolbar tooltip); empty for none.
QString CommandHint(int commandId);

// A toolbar picture: the desktop theme's `themeName`, else the style's `fallback`, which is
// the Fusion style's image file `styleFile` (without its "-16.png").
QIcon ToolbarIcon(const QStyle& style, const char* themeName, QStyle::StandardPixmap fallback,
                  const char* styleFile);

inline constexpr const char* kReadyText = kReadyStatusText;
inline constexpr const char* kNewFileName = "New File";

enum class QuerySaveResult { Saved = 0, NoChanges = 1, Cancelled = 2, Discarded = 3 };

// The first window's size. On a screen at least kWideScreenWidth wide the window is as
// large as it wants to be (all tabs in one row and the largest page without squeezing),
// kept within the screen's available area less the window manager's frame; nullopt on a
// narrower screen, where the window fills the screen (maximised).
inline constexpr int kWideScreenWidth = 1366;
std::optional<QSize> FirstWindowSize(QSize wanted, QSize available, QSize frameExtra);

// "%s - OVRIN Settings %s", or "New File - OVRIN Settings %s" for an untitled file.
QString WindowTitle(const std::string& fileName, std::uint8_t configVersion);

class CMainSheet : public QMainWindow, public PageHost {
    Q_OBJECT
public:
    // pages: the table of pages in tab order (tests give one of their own).
    explicit CMainSheet(QWidget* parent = nullptr,
                        std::span<const PageRegistration> pages = EditorPages());
    ~CMainSheet() override;

    // Takes the command line's options (before Startup); the file names among them become
    // the open document's names.
    void ApplyStartupOptions(const StartupOptions& options);
    const StartupOptions& Options() const { return mOptions; }
    // The start-up sequence. True when the window is open and the program should run its
    // event loop; false when it has already ended (a start-up failure, or a command-line
    // action that ran), with the program's exit status in ExitStatus().
    bool Startup();
    bool OpenStartupFile();
    int ExitStatus() const { return mExitStatus; }
    bool HasEnded() const { return mEnded; }

    // Services for pages and dialogs (PageHost).
    bool ApplyPages() override;
    void SetStatusText(const QString& text) override;
    void SetStatusReady() override;
    QString StatusText() const;
    // Answers a help request on a control (its id found on it or its parents); true when
    // something was shown. The last answer is kept for LastContextHelp().
    bool ShowContextHelp(QWidget* control, const QPoint& globalPos) override;
    bool ShowDynamicContextHelp(QWidget* control, const QPoint& globalPos, int controlId,
                                int context) override;
    const ContextHelpAnswer& LastContextHelp() const { return mContextHelp.LastAnswer(); }
    HelpIdMap& HelpMap() { return mContextHelp.Map(); }
    QString PopupText(int context) const { return mContextHelp.PopupText(context); }
    // Gives the controls of a window (a dialog of this window) their popup help texts.
    void SetWhatsThisTexts(QWidget* root) override;
    void ReloadListPages() override;
    // Loads the location catalog for the open file; false when it failed and the window
    // has ended.
    bool ReloadCatalogs() override;

    // File commands.
    bool IsModified();
    QuerySaveResult QuerySaveChanges();
    int AskSaveAsName(std::string& path);
    bool SaveSettingsFile(bool saveAs);
    // path nullptr: the Open dialog asks.
    bool OpenSettingsFile(const std::string* path, bool isNew, bool skipPrompt);
    // When the document has changes, asks "Save First?" (Yes/No/Cancel) and saves on Yes.
    // False when the user cancelled or the save failed: the caller stops.
    bool SaveFirstIfChanged();
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnExit();
    // Closes the window without questions, storing its position when it remembers it (the
    // end of a silent clock setting, or another part of the program that must close it).
    void CloseRequest();
    // The desktop session is ending: true lets it go on.
    bool QueryEndSession();

    // Direct menu. Each returns true when its command ended with OK.
    bool OnGetSettings();
    bool OnPutSettings();
    bool OnReboot();
    bool OnSetTime();
    bool OnGetVersion();
    void OnDirectSettings();
    // Fetches the unit's settings into memory and shows how the pages differ from them;
    // true when the comparison was shown.
    bool OnCompareWithUnit();
    // The port and speed of the Direct commands: the command line's when given (-c takes a
    // number or a device path), else the stored ones.
    PortName LinkPortName() const {
        if (!mOptions.mComDevice.empty())
            return {0, mOptions.mComDevice};
        return {mComPort != -1 ? mComPort : mStoredPort, {}};
    }
    int LinkBaud() const { return mOptions.mBaud != -1 ? mOptions.mBaud : mStoredBaud; }
    // The main window's own serial port (the reboot's).
    bool OpenMainPort();
    bool EnsureMainPort();
    bool PrepareReboot();
    void DropMainPort();
    LinkTransport* MainPort() const { return mMainPort.get(); }

    // Show/Print.
    void OnShowPrint();

    // The settings as a TOML document (app/TextCommands.cpp): Export writes the pages'
    // settings to a text file (passwords masked); Import reads one into the open document,
    // which then counts as changed; nothing is written until Save.
    void OnExportText();
    void OnImportText();
    // Applies the pages and asks for the text file to write (save) or read; "" when the
    // pages refused or the user cancelled.
    QString AskTextFile(bool save);
    // File > Check Settings: the findings of the settings check on the pages as they stand;
    // true when the check ran (the window was shown).
    bool OnCheckSettings();
    // Before Put: true when the pages have no error or warning, or the user chose "Put
    // anyway"; false when the user cancelled or went to a finding.
    bool CheckBeforePut();
    // Opens the finding's page (the active page must agree to be left), selects its filter
    // or header, and focuses its control. True when the control has the focus.
    bool GoToFinding(const Finding& finding);

    // Help menu.
    void OnHelpContents();
    void OnHelpIndex();
    void OnHelpSearch();
    // F1: the help topic of the window in front: a dialog's own, else the page's.
    void OnHelpTopic(QWidget* front = nullptr);
    // The help topic file of a page ("page_levels.htm").
    static QString PageTopic(const QString& caption);
    void OnAbout();
    void ShowHelpTopic(const QString& topicFile);

    // Pages and parts, for the pages' owner and for tests. Page builds a page not built
    // yet; BuiltPage gives nullptr for one.
    CSettingsPage* Page(int index) const;
    CSettingsPage* BuiltPage(int index) const;
    int PageCount() const { return static_cast<int>(mRegistry.size()); }
    // The index of the page with this caption, -1 when there is none.
    int PageIndexOf(std::string_view caption) const { return PageIndex(mRegistry, caption); }
    int ActivePageIndex() const;
    // Switches as a tab click does: only when the active page agrees.
    bool SetActivePage(int index);
    QTabBar* TabBar() const;
    QAction* Action(int commandId) const;
    QMenu* DirectMenu() const { return mDirectMenu; }
    SettingsDocument& Document() { return mDocument; }
    PageMembers& Members() { return mMembers; }
    std::uint8_t ConfigVersion() const { return mDocument.mConfigVersion; }
    // The help window, once something opened it.
    CHelpWindow* HelpWindow() const { return mContextHelp.HelpWindow(); }

    // Copies between the current image and the page members.
    void ImageToPages();
    void PagesToImage();

private:
    // The command line's options as given (the file names in it seed the document's).
    StartupOptions mOptions;

public:
    // The open document's names: shown, saved to, opened by New.
    std::string mFileName;
    std::string mSaveTarget;
    std::string mDefaultFile;
    bool mUntitled = true;
    // The file this window last loaded or saved and the bytes it held then: a Save finds
    // out from them whether another program has replaced that file since.
    std::string mDiskPath;
    std::vector<std::uint8_t> mDiskBytes;
    // The window position is restored at start-up and stored on close (not with -a).
    bool mRememberPosition = false;
    // The port of this run, -1 when the stored one applies: the command line's -c, which the
    // window's owner may still change.
    std::int32_t& mComPort = mOptions.mComPort;
    // The serial settings stored between runs.
    std::int32_t mStoredBaud = 9600;
    std::int32_t mStoredPort = 1;

signals:
    // The window has ended, for whatever reason: the program ends with ExitStatus().
    void Ended();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPages();
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void SetWhatsThisTexts();
    void UpdateTitle();
    // Checks for unsaved changes once the events at hand are handled, then UpdateTitle.
    void UpdateTitleSoon();
    // Gives the window its first size, before it is first shown; false when the screen is
    // too small and the window is to fill it.
    bool SetFirstWindowSize();
    // Ends the window without further questions (the sheet's OK or Cancel).
    void EndSheet(int exitStatus);
    // Stores the window's position when this run may (not for -a, not a silent clock setting).
    void RememberWindowPosition();
    // The command-line action of a batch run; true when it succeeded.
    bool RunCommandLineAction();
    // Checks a file just loaded into the document, as start-up and Open both do: its
    // records (refused with the fault and storeRefusal), then, with the location names of
    // its generation loaded, the places it names. The user has been told of a refusal;
    // Ended: the location data could not be loaded and the window has ended.
    enum class LoadedFileCheck { Good, BadStore, BadLocations, Ended };
    LoadedFileCheck CheckLoadedFile(const std::string& storeRefusal);
    // Runs one transfer in a modal transfer dialog; true when it ended with OK.
    bool RunTransferDialog(TransferMode mode, const std::string& path);
    DeviceLinkOptions LinkOptions() const;
    // The settings check of the pages as they stand (applied to a copy of the open image).
    std::vector<Finding> CheckPages();
    void OnCommitDataRequest();

    SettingsDocument mDocument;
    PageMembers mMembers;
    std::span<const PageRegistration> mRegistry;
    // The pages refer to mMembers and reach the window as its PageHost: the destructor
    // deletes them before anything else goes.
    CPageStack* mPageStack = nullptr;
    QLabel* mStatusLabel = nullptr;
    QMenu* mDirectMenu = nullptr;
    QToolBar* mToolBar = nullptr;
    std::map<int, QAction*> mActions;
    bool mEnded = false;
    bool mSessionEnding = false;
    bool mClosingByRequest = false;
    bool mTitleCheckPending = false;
    SettingsImage mSessionImage{}; // the image when the user agreed to end the session
    int mExitStatus = 0;
    CContextHelp mContextHelp{this};
    std::unique_ptr<LinkTransport> mMainPort;
    // Maps the first window's backing store while the window system shows the window.
    std::jthread mSurfaceWarmUp;
};

} // namespace quentaro
