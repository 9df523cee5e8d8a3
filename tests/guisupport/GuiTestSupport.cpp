#include "GuiTestSupport.h"

#include "model/ImageBuilder.h"
#include "model/RecordStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <fstream>
#include <iterator>

namespace quentaro::test {

MsgAnswer QtScriptedPrompt::ShowMessage(const Message& message) {
    messages.push_back(message);
    // Looked up at the time of the call, since the modal window may be gone when the test checks.
    // Pushing an empty title for none keeps overTitles in step with messages, index for index.
    const QWidget* over = QApplication::activeModalWidget();
    overTitles.push_back(over != nullptr ? over->windowTitle() : QString());
    // A box with only OK asks nothing: it takes no scripted answer.
    if (message.buttons != MsgButtons::Ok && !answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Reached by a question only when the script has run out; the default answer lets the test go
    // on to its own cleanup, where the leftover is reported.
    if (message.buttons != MsgButtons::Ok)
        unanswered.push_back(message.caption + ": " + message.text);
    return DefaultAnswer(message.buttons);
}

QStringList QtScriptedPrompt::Texts() const {
    QStringList texts;
    for (const Message& message : messages)
        texts << QString::fromStdString(message.text);
    return texts;
}

QString ScriptedFileDialogs::GetFileName(QWidget*, const FileDialogRequest& request) {
    requests.push_back(request);
    if (answers.empty()) {
        // The empty text returned next reads as a cancel, so the count is what tells an unscripted
        // dialog from a scripted cancel.
        ++unanswered;
        return {};
    }
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}

TestEnvironment::TestEnvironment() {
    QDir(mDir.path()).mkpath(QStringLiteral("config"));
    QDir(mDir.path()).mkpath(QStringLiteral("cache"));
    // Environment variables belong to the whole process, so each new environment replaces the
    // directories of the one before it.
    qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toLocal8Bit());
    // QSettings settles its directory once per process: point it at this test's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       Path(QStringLiteral("config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path(QStringLiteral("config")));
    qputenv("XDG_CACHE_HOME", Path(QStringLiteral("cache")).toLocal8Bit());
    // LinkPort puts its links in this directory, and creating a link does not create the
    // directories above it.
    QDir(mDir.path()).mkpath(QStringLiteral("config/Halvex/QuentaroS/ports"));
    // The serial devices are looked for under an empty tree of this test's own.
    QDir(mDir.path()).mkpath(QStringLiteral("devices/dev"));
    qputenv("QUENTARO_DEVICE_ROOT", Path(QStringLiteral("devices")).toLocal8Bit());
}

bool TestEnvironment::LinkPort(int n, const QString& device) {
    const QString link = Path(QStringLiteral("config/Halvex/QuentaroS/ports/COM%1").arg(n));
    // QFile::link does not replace an existing name, so an earlier link for the same port has to
    // go first.
    QFile::remove(link);
    return QFile::link(device, link);
}

// The timer fires only while an event loop runs, and a modal dialog's nested loop counts. That
// lets a test set up a probe, open the dialog with a blocking call and have the step act inside
// it.
Probe::Probe(std::function<bool()> step) : mStep(std::move(step)) {
    mTimer.setInterval(5);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        if (mStep())
            mTimer.stop();
    });
    mTimer.start();
}

// The emulator's first output line is taken as the device name. The ten-second limit applies to
// each wait, not to the whole start, and a process that exits before printing a line also gives
// false.
bool EmulatorProcess::Start(const QStringList& args) {
    mProcess = std::make_unique<QProcess>();
    mProcess->setProcessChannelMode(QProcess::SeparateChannels);
    mProcess->start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro-emulator"), args);
    if (!mProcess->waitForStarted(10000))
        return false;
    // Output may arrive in pieces, so one ready signal does not yet mean a whole line.
    while (!mProcess->canReadLine()) {
        if (!mProcess->waitForReadyRead(10000))
            return false;
    }
    mDevice = QString::fromLocal8Bit(mProcess->readLine()).trimmed();
    return !mDevice.isEmpty();
}

// Adds what is new to mOutput and returns the whole text so far, so repeated calls lose nothing.
QString EmulatorProcess::Output() {
    if (mProcess)
        mOutput += QString::fromLocal8Bit(mProcess->readAllStandardOutput());
    return mOutput;
}

QString EmulatorProcess::Stop() {
    // Makes a second call harmless: the destructor calls Stop() again after a test has done so,
    // and the text already collected is returned.
    if (!mProcess)
        return mOutput;
    if (mProcess->state() != QProcess::NotRunning) {
        mProcess->terminate();
        mProcess->waitForFinished(10000);
    }
    // Read after the process has ended, to catch what it printed while shutting down.
    mOutput += QString::fromLocal8Bit(mProcess->readAllStandardOutput());
    mProcess.reset();
    return mOutput;
}

QString TestEnvironment::ConfigFile() const {
    return Path(QStringLiteral("config/Halvex/QuentaroS.conf"));
}

SettingsImage ImageWithSpeaker(std::uint16_t value) {
    SettingsImage image = GoodImage();
    WriteWord(image, 6, value);
    // The word was changed behind the checksum GoodImage had computed, so it is computed again.
    UpdateConfigChecksum(image);
    return image;
}

// Members are initialized in the order the header declares them, not the order written here. env
// has to stay declared before file and defaultFile, whose paths come from it.
SheetFixture::SheetFixture()
    : env(std::make_unique<TestEnvironment>()), prompt(std::make_unique<QtScriptedPrompt>()),
      dialogs(std::make_unique<ScriptedFileDialogs>()),
      checks(std::make_unique<ScriptedCheckDialogs>()), file(env->StdPath("site.qsf")),
      defaultFile(env->StdPath("default.qsf")) {
    // qFail marks the test as failed but does not leave the constructor.
    if (!WriteSettings(file, ImageWithSpeaker(20)) ||
        !WriteSettings(defaultFile, ImageWithSpeaker(30)))
        QTest::qFail("cannot write the fixture's settings files", __FILE__, __LINE__);
}

CheckAnswer ScriptedCheckDialogs::ShowFindings(QWidget*, const std::vector<Finding>& findings,
                                               CheckDialogMode mode) {
    Shown entry{mode, {}};
    // Copies the rule ids, so a test can check them after the findings themselves are gone.
    for (const auto& finding : findings)
        entry.ids.push_back(finding.rule->id);
    shown.push_back(std::move(entry));
    if (answers.empty())
        return {mode == CheckDialogMode::BeforePut ? CheckAnswer::Kind::PutAnyway
                                                   : CheckAnswer::Kind::Close,
                0};
    const CheckAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Reports one thing at a time: the first unanswered question, and the dialog count only when no
// question was left.
std::string SheetFixture::Unanswered() const {
    if (!prompt->unanswered.empty())
        return "unanswered question: " + prompt->unanswered.front();
    if (dialogs->unanswered != 0)
        return "unanswered file dialogs: " + std::to_string(dialogs->unanswered);
    return {};
}

SettingsImage GoodImage(std::uint16_t settingsVersion) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    // The call sign as the Config page leaves it (padded to 8 characters), so a file that
    // nobody edits reads back unchanged.
    for (std::size_t i = 81; i < 89; ++i)
        image[i] = ' ';
    // Ends the text after the eight spaces at 81 to 88.
    image[89] = 0;
    UpdateConfigChecksum(image);
    return image;
}

SettingsImage StoreDamagedImage() {
    SettingsImage image = MakeMinimalImage(2);
    RecordStore store(image);
    // The second byte is the record's full size: tag, size, three letters and a last byte make 6.
    const std::uint8_t record[] = {kTagFilter, 6, 'A', 'B', 'C', 0};
    store.AddRecord(record);
    // The filter record follows INIT (3 bytes) and the settings version (5 bytes).
    image[kStoreOffset + 3 + 5 + 2] ^= 0x5A;
    return image;
}

bool WriteSettings(const std::string& path, const SettingsImage& image,
                   std::uint8_t configVersion) {
    // Truncating drops the tail of a longer old file, so the version byte is the last one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.put(static_cast<char>(configVersion));
    return static_cast<bool>(out);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes; formatted reading would skip those that look
    // like white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace quentaro::test
