// The transfer dialog against the unit emulator on a pseudo-terminal: what each command
// shows and does, time-outs (timer 1 shortened), Cancel in the middle, and the end of a
// transfer that nobody can cancel.
#include "dialogs/TransferDialog.h"

#include "GuiTestSupport.h"
#include "link/LinkTexts.h"
#include "link/LinkTransport.h"
#include "model/ImageBuilder.h"
#include "ui/ControlIds.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <arpa/inet.h>
#include <filesystem>
#include <functional>
#include <thread>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// StartUnit links this port number to the emulator's device and Run opens it by default, so both
// must use the same value. The test of a port that does not open passes 9 instead, for which
// nothing here makes a link.
constexpr int kUnitPort = 5;

// A loadable image whose free bytes carry a pattern, so that two images differ throughout.
SettingsImage Patterned(std::uint16_t settingsVersion, std::uint8_t salt) {
    // Bytes below 293 and from kStoreOffset on stay as MakeMinimalImage left them; the loop fills
    // only what lies between.
    SettingsImage image = MakeMinimalImage(settingsVersion);
    // The sum is cut to one byte. At i = 293 the product is 2051, which leaves 3, so salt 1 gives
    // 4 and salt 2 gives 5. Two images with different salts therefore differ in every patterned
    // byte, and a block that was not transferred shows up in a comparison.
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + salt);
    // Runs after the loop so that the checksum is taken from the finished bytes.
    UpdateConfigChecksum(image);
    return image;
}

// Gives null when no control has this id or when it is not a T. Callers use the result at once
// without a test, so T has to match the class the dialog really uses for that id.
template <typename T> T* Control(QWidget* dialog, int id) {
    return qobject_cast<T*>(FindControl(dialog, id));
}

// Open file descriptors of this process that name `path`.
int OpenDescriptorsOf(const QString& path) {
    // A file opened twice counts twice, because each descriptor has its own entry in the
    // directory.
    int count = 0;
    // The kernel names open files by their resolved path, so links in `path` must be resolved
    // before comparing. canonicalFilePath gives an empty string for a file that does not exist, so
    // the count means something only for an existing file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Each entry is a symbolic link to what the descriptor refers to. System is asked for as well
    // as Files so that links whose target is no regular file are listed too.
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == canonical)
            ++count;
    return count;
}

// A listening socket on 127.0.0.1 with a backlog of 0 that one connection already fills:
// a connect to it gets no answer at all.
class HangingServer {
public:
    // The address is bound with port 0, so the system picks a free port. The order matters:
    // getsockname writes the chosen port back into `address`, and the filler then connects to that
    // same address. Nobody calls accept, so the filler's connection stays in the queue and keeps
    // it full.
    HangingServer() {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mListener, 0);
        // Goes in as the room available and comes back as the size written, so it must be set
        // before the call.
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        // The port is kept in host byte order because the tests put it into URLs and expected
        // messages as a plain number.
        mPort = ntohs(address.sin_port);
        mFiller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(mFiller, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Closing both ends frees the port. The test of a refused connection relies on this: it keeps
    // the number and connects after the object is gone.
    ~HangingServer() {
        ::close(mFiller);
        ::close(mListener);
    }
    int Port() const { return mPort; }

private:
    int mListener = -1;
    // Has to stay open as long as the listener; if it were closed early, the queue would no longer
    // be reliably full and a connect might be answered.
    int mFiller = -1;
    int mPort = 0;
};

} // namespace

// Each test gets a new environment, scripted prompt and emulator object from init(); the emulator
// runs only when the test calls StartUnit. RunModal blocks until the dialog ends, so whatever must
// be seen or clicked during a transfer is done by a Probe, whose callback is called again until it
// returns true. The dialog is kept in mDialog so that both the probe and the checks after the run
// can reach it.
class TransferDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void LooksAsBuiltBeforeARun();
    void GetFetchesTheUnitIntoTheFile();
    void PutWritesEveryBlockIntoTheUnit();
    void PutRefusedByVersionWritesNothing();
    void SetTimeSendsTheClock();
    void GetVersionShowsFourLinesAndWaitsForOk();
    void TimeOutsEndWithTheirMessages_data();
    void TimeOutsEndWithTheirMessages();
    void CheckOfAPutGoesOnUntilCancel();
    void CancelInTheMiddleClosesTheFile();
    void UnattendedTransferLeftWaitingEnds();
    void PortThatDoesNotOpen();
    void NetworkPortConnectsWhileTheWindowRuns();
    void NetworkPortThatRefusesSaysWhy();
    void ConnectionClosedByTheServerEndsTheTransfer();

private:
    // Runs one transfer on the unit's port; the dialog stays for inspection.
    int Run(TransferMode mode, const QString& path = {}, DeviceLinkOptions options = {},
            int port = kUnitPort);
    // False when the file, the emulator or the port link could not be made; tests wrap it in
    // QVERIFY so that they stop there.
    bool StartUnit(const SettingsImage& image, QStringList extra = {});

    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<EmulatorProcess> mUnit;
    std::unique_ptr<CTransferDialog> mDialog;
    // Not renewed by init(), so it still holds what an earlier test loaded. Tests that depend on
    // its contents load their own file first.
    SettingsDocument mDocument;
};

void TransferDialogTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mUnit = std::make_unique<EmulatorProcess>();
    // The interval is static and so shared by all dialogs. It is set back here and in cleanup()
    // because some tests shorten it.
    CTransferDialog::SetLinkTimerInterval(kLinkTimerMs);
}

// Also runs after a failed check, which leaves the test function early, so it must cope with a
// dialog and an emulator still in place. The dialog goes first, before the unit it talks to; the
// environment goes last because the emulator's files lie in it.
void TransferDialogTest::cleanup() {
    mDialog.reset();
    mUnit.reset();
    mPrompt.reset();
    mEnv.reset();
    CTransferDialog::SetLinkTimerInterval(kLinkTimerMs);
}

bool TransferDialogTest::StartUnit(const SettingsImage& image, QStringList extra) {
    const QString file = mEnv->Path("unit.qsf");
    if (!WriteSettings(file.toStdString(), image))
        return false;
    // Prepending twice puts the pair in front: {"--save", saved} becomes {"--load", file,
    // "--save", saved}.
    extra.prepend(file);
    extra.prepend("--load");
    // The order of the two operands matters: the device name is asked for only once the emulator
    // has started.
    return mUnit->Start(extra) && mEnv->LinkPort(kUnitPort, mUnit->Device());
}

// Any dialog of an earlier call is destroyed first. The new one is not deleted when the run ends,
// so its title, labels and bar can still be read. The return value is the dialog code, to be
// compared with Accepted or Rejected.
int TransferDialogTest::Run(TransferMode mode, const QString& path, DeviceLinkOptions options,
                            int port) {
    mDialog = std::make_unique<CTransferDialog>(mDocument);
    mDialog->Setup(mode, port, 9600, false, path.toStdString(), options);
    return mDialog->RunModal();
}

void TransferDialogTest::LooksAsBuiltBeforeARun() {
    // Neither Setup nor RunModal is called, so this is the bare state. The title differs from the
    // one SetTime gives during a run, "Sending Time to OVRIN".
    CTransferDialog dialog(mDocument);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Send Time to OVRIN"));
    for (const int id :
         {transfer_id::kPath, transfer_id::kTitle, transfer_id::kVersion, transfer_id::kStatus,
          transfer_id::kProgress, transfer_id::kCancel, transfer_id::kOk, transfer_id::kRetry})
        QVERIFY2(FindControl(&dialog, id) != nullptr, qPrintable(QString::number(id)));
    // A child of a hidden window is never visible, so without this call the three visibility
    // checks below would pass whatever the dialog had set.
    dialog.show();
    QVERIFY(!FindControl(&dialog, transfer_id::kOk)->isVisible());
    QVERIFY(!FindControl(&dialog, transfer_id::kVersion)->isVisible());
    QVERIFY(!FindControl(&dialog, transfer_id::kProgress)->isVisible());
    QVERIFY(!FindControl(&dialog, transfer_id::kRetry)->isEnabled());
    QCOMPARE(Control<QPushButton>(&dialog, transfer_id::kCancel)->text(), QStringLiteral("&Cancel"));
    dialog.hide();
}

void TransferDialogTest::GetFetchesTheUnitIntoTheFile() {
    const SettingsImage unit = Patterned(0x0321, 1);
    QVERIFY(StartUnit(unit, {"--noise", "3", "--split", "40"}));
    const QString target = mEnv->Path("got.qsf");
    bool barShown = false;
    // The bar has to be seen while the transfer runs. The callback returns false each time, so it
    // goes on sampling until the end, and barShown keeps the first true. mDialog is tested because
    // it is null until Run creates the dialog.
    Probe probe([&] {
        if (mDialog && mDialog->isVisible())
            barShown = barShown || FindControl(mDialog.get(), transfer_id::kProgress)->isVisible();
        return false;
    });
    QCOMPARE(Run(TransferMode::GetSettings, target), int(QDialog::Accepted));
    QVERIFY(barShown);
    QCOMPARE(mDialog->windowTitle(), QStringLiteral("Getting Settings From OVRIN"));
    QCOMPARE(Control<QLabel>(mDialog.get(), transfer_id::kTitle)->text(),
             QStringLiteral("Get Settings From OVRIN"));
    QCOMPARE(Control<QPlainTextEdit>(mDialog.get(), transfer_id::kPath)->toPlainText(), target);
    auto* bar = Control<QProgressBar>(mDialog.get(), transfer_id::kProgress);
    QCOMPARE(bar->maximum(), 64);
    // Blocks count from 0, so the last of 64 leaves the bar at 63 and the status at "63 of 64";
    // neither reaches the maximum.
    QCOMPARE(bar->value(), 63);
    QCOMPARE(Control<QLabel>(mDialog.get(), transfer_id::kStatus)->text(),
             QStringLiteral("63 of 64"));

    std::vector<std::uint8_t> expected(unit.begin(), unit.end());
    // A settings file is the image followed by one byte for the configuration version, so the
    // expected content is one byte longer than the unit's image.
    expected.push_back(kConfigVersionNew);
    QCOMPARE(ReadBytes(target.toStdString()), expected);
    QVERIFY(mPrompt->messages.empty());
}

void TransferDialogTest::PutWritesEveryBlockIntoTheUnit() {
    const SettingsImage file = Patterned(0x0321, 2);
    const QString path = mEnv->Path("send.qsf");
    QVERIFY(WriteSettings(path.toStdString(), file));
    // The dialog is built on mDocument, so the file to be sent is loaded there before Run.
    QCOMPARE(mDocument.LoadSettingsFile(path.toStdString()), 0);
    const QString saved = mEnv->Path("saved.qsf");
    // The unit starts with salt 1 and the file has salt 2, so the saved image can equal the file
    // only if every patterned byte was overwritten.
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--save", saved}));

    QCOMPARE(Run(TransferMode::PutSettings, path), int(QDialog::Accepted));
    QCOMPARE(mDialog->windowTitle(), QStringLiteral("Sending Settings To OVRIN"));
    auto* bar = Control<QProgressBar>(mDialog.get(), transfer_id::kProgress);
    // Twice the 64 steps of a fetch; again the last value is one below the maximum.
    QCOMPARE(bar->maximum(), 128);
    QCOMPARE(bar->value(), 127);
    mDialog.reset();
    // The saved image is read only after the emulator has stopped, when it can no longer change
    // the file.
    const QString events = mUnit->Stop();
    QCOMPARE(ReadBytes(saved.toStdString()), ReadBytes(path.toStdString()));
    QVERIFY(mPrompt->messages.empty());
    Q_UNUSED(events);
}

void TransferDialogTest::PutRefusedByVersionWritesNothing() {
    const QString path = mEnv->Path("send.qsf");
    // Settings version 0x0400 here against 0x0321 in the unit is what makes the dialog refuse. The
    // salts differ too, so even a partial write would change the saved image.
    QVERIFY(WriteSettings(path.toStdString(), Patterned(0x0400, 2)));
    QCOMPARE(mDocument.LoadSettingsFile(path.toStdString()), 0);
    const SettingsImage unit = Patterned(0x0321, 1);
    const QString saved = mEnv->Path("saved.qsf");
    QVERIFY(StartUnit(unit, {"--save", saved}));

    QCOMPARE(Run(TransferMode::PutSettings, path), int(QDialog::Rejected));
    QCOMPARE(mPrompt->messages.size(), std::size_t{1});
    QCOMPARE(mPrompt->messages[0].caption, std::string("Put Settings"));
    QCOMPARE(mPrompt->messages[0].text, std::string(link_text::kSettingsVersionMismatch));
    mDialog.reset();
    mUnit->Stop();
    // The expected file is the unit's own starting image with its version byte, not the file that
    // was offered.
    std::vector<std::uint8_t> unchanged(unit.begin(), unit.end());
    unchanged.push_back(kConfigVersionNew);
    QCOMPARE(ReadBytes(saved.toStdString()), unchanged);
}

void TransferDialogTest::SetTimeSendsTheClock() {
    QVERIFY(StartUnit(Patterned(0x0321, 1)));
    // The time sent has whole seconds only, so the window is widened by one second on each side. A
    // frame sent at 12:00:00.7 reads 12:00:00, which would be earlier than an unwidened start of
    // 12:00:00.6.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(Run(TransferMode::SetTime), int(QDialog::Accepted));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(mDialog->windowTitle(), QStringLiteral("Sending Time to OVRIN"));
    QVERIFY(!FindControl(mDialog.get(), transfer_id::kProgress)->isVisible());
    mDialog.reset();
    // The unit reports the local time of the frame it was sent.
    const QString events = mUnit->Stop();
    const QRegularExpression line("time (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)");
    const auto match = line.match(events);
    // On a mismatch the emulator's whole event text is shown, since a missing time line says
    // nothing about the cause.
    QVERIFY2(match.hasMatch(), qPrintable(events));
    const QDateTime sent = QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss");
    QVERIFY2(sent >= before && sent <= after, qPrintable(match.captured(1)));
}

void TransferDialogTest::GetVersionShowsFourLinesAndWaitsForOk() {
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--rom", "6.1.07", "--update", "3"}));
    QString shown;
    bool layoutRight = false;
    Probe probe([&] {
        if (!mDialog)
            return false;
        auto* version = Control<QPlainTextEdit>(mDialog.get(), transfer_id::kVersion);
        if (!version->isVisible())
            return false;
        // Taken the first time the version box is visible, while the dialog is still open; after
        // the run, visibility could no longer be checked.
        shown = version->toPlainText();
        layoutRight = FindControl(mDialog.get(), transfer_id::kOk)->isVisible() &&
                      !FindControl(mDialog.get(), transfer_id::kCancel)->isVisible() &&
                      !FindControl(mDialog.get(), transfer_id::kRetry)->isVisible() &&
                      !FindControl(mDialog.get(), transfer_id::kTitle)->isVisible() &&
                      !FindControl(mDialog.get(), transfer_id::kPath)->isVisible();
        // The dialog waits for the user.
        QTimer::singleShot(100, mDialog.get(), [this] {
            Control<QPushButton>(mDialog.get(), transfer_id::kOk)->click();
        });
        // Ends the probe, so that OK is clicked once only.
        return true;
    });
    QCOMPARE(Run(TransferMode::GetVersion), int(QDialog::Accepted));
    // The ROM and update lines repeat the values passed to the emulator at its start.
    QCOMPARE(shown, QStringLiteral("ROM version 6.1.07\nModel is OVRIN 7315\nSettings Update: "
                                   "3\nConfig version: 5"));
    QVERIFY(layoutRight);
    QCOMPARE(mDialog->windowTitle(), QStringLiteral("Getting Version from OVRIN"));
}

void TransferDialogTest::TimeOutsEndWithTheirMessages_data() {
    // Carried as an int and cast back to TransferMode in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("userCanCancel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // Empty for the two modes that transfer no blocks; the others name the block and how many
    // time-outs it had.
    QTest::addColumn<QString>("lastStatus");
    QTest::newRow("set time") << int(TransferMode::SetTime) << true << "Set Time"
                              << "OVRIN did not respond"
                              << "";
    QTest::newRow("version") << int(TransferMode::GetVersion) << true << "Get Version"
                             << "OVRIN did not respond, or version is less than 5.125"
                             << "";
    QTest::newRow("get: three requests of block 0")
        << int(TransferMode::GetSettings) << true << "Get Settings"
        << "OVRIN did not respond"
        << "Timeout 3 on block 0";
    // With userCanCancel true, this case would go on until Cancel and never reach a message;
    // CheckOfAPutGoesOnUntilCancel covers that side.
    QTest::newRow("put check, nobody to cancel")
        << int(TransferMode::PutSettings) << false << "Put Settings"
        << "OVRIN did not respond"
        << "Timeout 1 on block 0";
}

void TransferDialogTest::TimeOutsEndWithTheirMessages() {
    QFETCH(int, mode);
    QFETCH(bool, userCanCancel);
    // Must be set before Run starts the link. It keeps a row that waits for several time-outs
    // short.
    CTransferDialog::SetLinkTimerInterval(40);
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--fault", "silent"}));
    // The file is written and loaded for every row, though only the put row sends it, so that one
    // body serves all four modes.
    const QString path = mEnv->Path("file.qsf");
    QVERIFY(WriteSettings(path.toStdString(), Patterned(0x0321, 1)));
    QCOMPARE(mDocument.LoadSettingsFile(path.toStdString()), 0);
    DeviceLinkOptions options;
    options.userCanCancel = userCanCancel;
    QCOMPARE(Run(static_cast<TransferMode>(mode), path, options), int(QDialog::Rejected));
    QCOMPARE(mPrompt->messages.size(), std::size_t{1});
    // QTEST compares with the named column of the current row.
    QTEST(QString::fromStdString(mPrompt->messages[0].caption), "caption");
    QTEST(QString::fromStdString(mPrompt->messages[0].text), "text");
    QTEST(Control<QLabel>(mDialog.get(), transfer_id::kStatus)->text(), "lastStatus");
}

void TransferDialogTest::CheckOfAPutGoesOnUntilCancel() {
    // Someone watches: the version check starts again after every time-out until Cancel
    // (here Esc).
    CTransferDialog::SetLinkTimerInterval(20);
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--fault", "silent"}));
    const QString path = mEnv->Path("file.qsf");
    QVERIFY(WriteSettings(path.toStdString(), Patterned(0x0321, 1)));
    QCOMPARE(mDocument.LoadSettingsFile(path.toStdString()), 0);
    // Twenty and more time-outs: an unattended run would have ended after three.
    QElapsedTimer clock;
    clock.start();
    Probe probe([&] {
        // Esc is held back for 500 ms, about 25 intervals of 20 ms, to prove that the check keeps
        // restarting. Ended() is tested so that the key is not sent to a link that has already
        // finished by itself.
        if (!mDialog || !mDialog->isVisible() || mDialog->Link()->Ended() || clock.elapsed() < 500)
            return false;
        QTest::keyClick(mDialog.get(), Qt::Key_Escape);
        return true;
    });
    QCOMPARE(Run(TransferMode::PutSettings, path), int(QDialog::Rejected));
    // Tells a run ended by Esc from one that ended by itself, which could also return Rejected.
    QVERIFY(probe.Done());
    QVERIFY(mPrompt->messages.empty());
    QCOMPARE(OpenDescriptorsOf(path), 0);
}

void TransferDialogTest::CancelInTheMiddleClosesTheFile() {
    // A paced line: a block takes about 0.15 s.
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--baud", "9600"}));
    const QString target = mEnv->Path("partial.qsf");
    // The old file has the full size of a settings file and one repeated byte, so a truncation or
    // a single written block would show in the comparison.
    const std::vector<std::uint8_t> before(kImageSize + 1, 0x5A);
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(reinterpret_cast<const char*>(before.data()), qint64(before.size()));
    }
    // Stays -1 if the probe never got as far as counting, which keeps that case apart from a true
    // count of 0.
    int openWhileRunning = -1;
    Probe probe([&] {
        // Waits until the bar has reached 3, so that the cancel falls after some blocks have
        // arrived and well before the last.
        if (!mDialog || Control<QProgressBar>(mDialog.get(), transfer_id::kProgress)->value() < 3)
            return false;
        openWhileRunning = OpenDescriptorsOf(target);
        Control<QPushButton>(mDialog.get(), transfer_id::kCancel)->click();
        return true;
    });
    QCOMPARE(Run(TransferMode::GetSettings, target), int(QDialog::Rejected));
    // The fetch keeps its blocks to itself until all are in: the target is never open,
    // and after the cancel it is exactly as it was, with nothing left beside it.
    QCOMPARE(openWhileRunning, 0);
    QCOMPARE(OpenDescriptorsOf(target), 0);
    QVERIFY(ReadBytes(target.toStdString()) == before);
    // Hidden files are listed too, so a temporary file named after the target would be found even
    // with a leading dot.
    QCOMPARE(QDir(mEnv->Path("")).entryList(QDir::Files | QDir::Hidden).filter("partial"),
             QStringList{"partial.qsf"});
    QVERIFY(mPrompt->messages.empty());
    QVERIFY(mDialog->Result() == TransferResult::Cancel);
}

void TransferDialogTest::UnattendedTransferLeftWaitingEnds() {
    // A garbled version reply stops timer 1: a watched transfer waits for Cancel; an
    // unattended one says why it stopped and ends.
    QVERIFY(StartUnit(Patterned(0x0321, 1), {"--fault", "noetx"}));
    // The only difference from a watched run; it decides that the dialog ends with a message
    // instead of waiting.
    DeviceLinkOptions options;
    options.userCanCancel = false;
    QCOMPARE(Run(TransferMode::GetVersion, {}, options), int(QDialog::Rejected));
    QCOMPARE(mPrompt->messages.size(), std::size_t{1});
    // The caption is the window title here, not the "Get Version" that a time-out of the same mode
    // uses.
    QCOMPARE(mPrompt->messages[0].caption, std::string("Getting Version from OVRIN"));
    QCOMPARE(mPrompt->messages[0].text, std::string("Bad response from OVRIN"));
}

void TransferDialogTest::PortThatDoesNotOpen() {
    const QString target = mEnv->Path("never.qsf");
    QCOMPARE(Run(TransferMode::GetSettings, target, {}, 9), int(QDialog::Rejected));
    QCOMPARE(mPrompt->Texts(), QStringList{"Can't open serial port"});
    QCOMPARE(mPrompt->messages[0].caption, std::string("quentaro"));
    // A failed open must not leave an empty target file behind.
    QVERIFY(!QFile::exists(target));
}

void TransferDialogTest::NetworkPortConnectsWhileTheWindowRuns() {
    // The port's override link names a server that never answers the connect: the dialog
    // says so while its events go on, and Cancel ends it before the connect's bound.
    HangingServer server;
    const std::string link =
        mEnv->Path(QStringLiteral("config/Halvex/QuentaroS/ports/COM%1").arg(kUnitPort)).toStdString();
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    // A symbolic link may hold any text and its target need not exist, so the URL is stored as the
    // link's content. It stands under kUnitPort, the port Run opens by default.
    std::filesystem::create_symlink("tcp://127.0.0.1:" + std::to_string(server.Port()), link);
    int rounds = 0;
    QString status;
    Probe probe([&] {
        if (!mDialog || !mDialog->isVisible())
            return false;
        status = Control<QLabel>(mDialog.get(), transfer_id::kStatus)->text();
        // Twenty calls with the dialog visible show that events are still handled during the
        // connect; a blocking connect would hold them up. The status is read before this test, so
        // it is the text of the last round.
        if (++rounds < 20)
            return false;
        QTest::mouseClick(Control<QPushButton>(mDialog.get(), transfer_id::kCancel), Qt::LeftButton);
        return true;
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Run(TransferMode::GetVersion), int(QDialog::Rejected));
    QVERIFY(probe.Done());
    QCOMPARE(status, QStringLiteral("Connecting to 127.0.0.1 port %1 ...").arg(server.Port()));
    // Without this bound, a dialog that ignored Cancel and simply waited for the connect to give
    // up would pass too.
    QVERIFY2(clock.elapsed() < kConnectBoundMs, "Cancel did not end the connect");
    QVERIFY(mPrompt->messages.empty());
}

void TransferDialogTest::NetworkPortThatRefusesSaysWhy() {
    int port = 0;
    {
        HangingServer closed; // its port is free again once it is gone
        port = closed.Port();
    }
    const QString target = mEnv->Path("never.qsf");
    mDialog = std::make_unique<CTransferDialog>(mDocument);
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(port);
    // The URL is given directly, with 0 as the number, so no port link is needed here.
    mDialog->Setup(TransferMode::GetSettings, PortName{0, url}, 9600, false, target.toStdString());
    QCOMPARE(mDialog->RunModal(), int(QDialog::Rejected));
    QCOMPARE(mPrompt->Texts(), QStringList{"Can't open serial port"});
    // The detail repeats the URL as given, while the reason names host and port separately and
    // ends with the system's error text.
    QCOMPARE(mPrompt->messages[0].detail,
             "Port: " + url + "\nReason: Can't connect to 127.0.0.1 port " + std::to_string(port) +
                 ": Connection refused");
    QVERIFY(!QFile::exists(target));
}

void TransferDialogTest::ConnectionClosedByTheServerEndsTheTransfer() {
    // The server takes the connection and closes it: the fetch ends at once with the
    // reason, not after the unit's time-outs, and the target stays as it was.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // The socket listens before the thread starts, so the connect succeeds even if the thread has
    // not yet reached accept.
    QVERIFY(::listen(listener, 1) == 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    // The server ends its side at once but reads what still comes until the editor lets go:
    // a request that reached a socket already closed would make the server's system answer
    // with a reset, which could overtake the end of the stream and tell another reason.
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        ::shutdown(fd, SHUT_WR);
        char buffer[256];
        pollfd waiting{fd, POLLIN, 0};
        // Ends when the editor closes its side, which makes read return 0, or after 5 seconds
        // without data. That limit keeps the join below from waiting for ever.
        while (::poll(&waiting, 1, 5000) > 0 && ::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    });
    const QString target = mEnv->Path("keep.qsf");
    QVERIFY(WriteSettings(target.toStdString(), Patterned(0x0321, 5)));
    const auto before = ReadBytes(target.toStdString());
    const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
    mDialog = std::make_unique<CTransferDialog>(mDocument);
    mDialog->Setup(TransferMode::GetSettings, PortName{0, url}, 9600, false, target.toStdString());
    QCOMPARE(mDialog->RunModal(), int(QDialog::Rejected));
    // The thread is joined before the listener is closed, because it uses that descriptor in
    // accept.
    server.join();
    ::close(listener);
    QCOMPARE(mPrompt->Texts(), QStringList{link_text::kConnectionLost});
    QCOMPARE(QString::fromStdString(mPrompt->messages[0].detail),
             QString::fromStdString("Port: " + url + "\nReason: Connection to 127.0.0.1 port " +
                                    std::to_string(port) + " lost: closed by the server"));
    // The target held valid settings before the run, so this also shows that a failed fetch does
    // not replace an existing file.
    QCOMPARE(ReadBytes(target.toStdString()), before);
}

// The tests create widgets, so this macro's main sets up a QApplication. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TransferDialogTest)
#include "TransferDialogTest.moc"
