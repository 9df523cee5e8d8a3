// The editor's command line: the option walk, the copy into start-up options and the checks
// that refuse a command line.
#include "app/SettingsCommandLine.h"

#include <QtTest>

using namespace quentaro;

namespace {

// Converts a row's Qt strings to the UTF-8 std::string list that ReadCommandLine and
// ParseArguments take. The lists hold arguments only: the rows start straight at the first option,
// with no program name in front.
std::vector<std::string> Args(const QStringList& list) {
    std::vector<std::string> args;
    for (const QString& a : list)
        args.push_back(a.toStdString());
    return args;
}

// The set flags as letters: a r t g p s, and B for a batch run.
QString Flags(const StartupOptions& o) {
    // Letters are appended in this fixed order whatever the order on the command line, so "-g -r"
    // reads back as "rg". Expected values in the table must follow the same order.
    QString flags;
    if (o.mAskForFile)
        flags += 'a';
    if (o.mReboot)
        flags += 'r';
    if (o.mSendTime)
        flags += 't';
    if (o.mGetSettings)
        flags += 'g';
    if (o.mPutSettings)
        flags += 'p';
    if (o.mSilent)
        flags += 's';
    // No option letter sets this by itself. The rows expect it with a single r, t, g or p, but not
    // with -a, with -s alone or when two commands are refused.
    if (o.mBatch)
        flags += 'B';
    return flags;
}

} // namespace

// Most cases are rows of one table run through ReadCommandLine. The last test drives the option
// walk directly, because its rules for repeated and stray arguments don't show in the start-up
// options.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with Options() by the _data suffix and runs Options() once for each row
    // added here.
    void Options_data();
    void Options();
    void UsageTextIsExact();
    void WalkKeepsLastValueAndIgnoresStrayArguments();
};

// Column names are matched as strings at run time by QFETCH and QTEST in Options(), so a renamed
// column must be changed in both places. Each row gives its values in the column order below.
void CommandLineTest::Options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("saveTarget");
    QTest::addColumn<QString>("getTarget");
    // In port and baud, -1 means that nothing was set. Zero can't serve for that, since a device
    // path yields port 0.
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");

    const QString usage = QString::fromLatin1(kUsageText);
    const QString onlyOne = QString::fromLatin1(kOnlyOneCommand);
    QTest::newRow("none") << QStringList{} << ""
                          << ""
                          << ""
                          << ""
                          << "" << -1 << -1;
    // A name without a dot gets the extension, so "settings" becomes "settings.qsf"; the next row
    // shows that one with a dot is left as typed.
    QTest::newRow("g without dot gets .qsf") << QStringList{"-g", "settings"} << ""
                                             << "gB"
                                             << ""
                                             << ""
                                             << "settings.qsf" << -1 << -1;
    QTest::newRow("g with dot keeps name") << QStringList{"-g", "settings.bak"} << ""
                                           << "gB"
                                           << ""
                                           << ""
                                           << "settings.bak" << -1 << -1;
    // An option without a value is stored as "TRUE" by the walk. That placeholder reaches the get
    // target without an extension, and the line is refused although the flags are already set.
    QTest::newRow("g alone") << QStringList{"-g"} << QString::fromLatin1(kNeedGetFile) << "gB"
                             << ""
                             << ""
                             << "TRUE" << -1 << -1;
    // The two-command refusal comes before any target is copied: unlike the row above, the get
    // target stays empty and the batch flag is not set.
    QTest::newRow("g then r counts two commands") << QStringList{"-g", "-r"} << onlyOne << "rg"
                                                  << ""
                                                  << ""
                                                  << "" << -1 << -1;
    // -p names the file to open as well as the save target, so "site" replaces both a.qsf and
    // b.qsf, with the extension added.
    QTest::newRow("p sets open file and save target over f and o")
        << QStringList{"-f", "a.qsf", "-o", "b.qsf", "-p", "site"} << ""
        << "pB"
        << "site.qsf"
        << "site.qsf"
        << "" << -1 << -1;
    // Here the placeholder lands in the save target only; the file name stays empty.
    QTest::newRow("p alone") << QStringList{"-p"} << QString::fromLatin1(kNeedPutFile) << "pB"
                             << ""
                             << "TRUE"
                             << "" << -1 << -1;
    QTest::newRow("b without c") << QStringList{"-b", "2400"} << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << -1 << 2400;
    QTest::newRow("c without b") << QStringList{"-c", "3"} << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << 3 << -1;
    QTest::newRow("c abc refused") << QStringList{"-c", "abc"} << "no serial port abc (ports are 1 to 31)"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    // The whole value must be a number: a leading digit is not enough to make this port 1.
    QTest::newRow("c 1x refused") << QStringList{"-c", "1x"} << "no serial port 1x (ports are 1 to 31)"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    // One above the highest port, to pin the upper end of the range.
    QTest::newRow("c 32 refused") << QStringList{"-c", "32"} << "no serial port 32 (ports are 1 to 31)"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    QTest::newRow("c COM1 is port 1") << QStringList{"-c", "COM1"} << ""
                             << ""
                             << ""
                             << ""
                             << "" << 1 << -1;
    QTest::newRow("c com31 is port 31") << QStringList{"-c", "com31"} << ""
                             << ""
                             << ""
                             << ""
                             << "" << 31 << -1;
    // Port 0 stands for a device given by path instead of by number.
    QTest::newRow("c device path is port 0") << QStringList{"-c", "/dev/ttyUSB0"} << ""
                             << ""
                             << ""
                             << ""
                             << "" << 0 << -1;
    QTest::newRow("bare c refused") << QStringList{"-c"} << "-c wants a port: 1 to 31, COMn or a device path"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    QTest::newRow("bare b refused") << QStringList{"-b"} << "-b wants a speed such as 9600"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    // Being a number is not enough for a speed; 7 gets the same refusal as a missing value.
    QTest::newRow("b 7 refused") << QStringList{"-b", "7"} << "-b wants a speed such as 9600"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    QTest::newRow("b with trailing text refused") << QStringList{"-b", "19200baud"} << "-b wants a speed such as 9600"
                             << ""
                             << ""
                             << ""
                             << "" << -1 << -1;
    // The leading dash makes "-5" an option of its own, and an unknown one. The usage text wins
    // over the complaint about -b, which is left without a value.
    QTest::newRow("negative value is an option") << QStringList{"-b", "-5"} << usage << ""
                                                 << ""
                                                 << ""
                                                 << "" << -1 << -1;
    QTest::newRow("r s: silent reboot") << QStringList{"-r", "-s"} << ""
                                        << "rsB"
                                        << ""
                                        << ""
                                        << "" << -1 << -1;
    // Silent lasts only beside a command, as in the row above; alone it is dropped without a
    // refusal.
    QTest::newRow("s alone is cleared") << QStringList{"-s"} << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "" << -1 << -1;
    QTest::newRow("slash t is t") << QStringList{"/t"} << ""
                                  << "tB"
                                  << ""
                                  << ""
                                  << "" << -1 << -1;
    QTest::newRow("capital T refused") << QStringList{"-T"} << usage << ""
                                       << ""
                                       << ""
                                       << "" << -1 << -1;
    QTest::newRow("x refused") << QStringList{"-x"} << usage << ""
                               << ""
                               << ""
                               << "" << -1 << -1;
    QTest::newRow("slash X refused") << QStringList{"/X"} << usage << ""
                                     << ""
                                     << ""
                                     << "" << -1 << -1;
    // "-rt" is one option name and is not split into -r and -t; if it were, it would be refused
    // like the next row.
    QTest::newRow("rt accepted, does nothing") << QStringList{"-rt"} << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "" << -1 << -1;
    QTest::newRow("r t refused") << QStringList{"-r", "-t"} << onlyOne << "rt"
                                 << ""
                                 << ""
                                 << "" << -1 << -1;
    QTest::newRow("a with f") << QStringList{"-a", "-f", "x.qsf"} << ""
                              << "a"
                              << "x.qsf"
                              << ""
                              << "" << -1 << -1;
    // The word after -a is taken as its value and does not become the file name.
    QTest::newRow("a ignores its value") << QStringList{"-a", "whatever"} << ""
                                         << "a"
                                         << ""
                                         << ""
                                         << "" << -1 << -1;
    // A slash can also start an option, as in "/t", so this row and the next make sure that a path
    // after -f or -o is still read as a value.
    QTest::newRow("absolute path is a value") << QStringList{"-f", "/home/eas/site.qsf"} << ""
                                              << ""
                                              << "/home/eas/site.qsf"
                                              << ""
                                              << "" << -1 << -1;
    // Having a dot is not what marks a path as a value. The name also stays bare, since -o adds no
    // extension, unlike -g and -p.
    QTest::newRow("absolute path without dot is a value")
        << QStringList{"-o", "/srv/eas/site"} << ""
        << ""
        << ""
        << "/srv/eas/site"
        << "" << -1 << -1;
    QTest::newRow("o alone") << QStringList{"-o", "out.qsf"} << ""
                             << ""
                             << ""
                             << "out.qsf"
                             << "" << -1 << -1;
}

// Each row starts from fresh options, so fields that its arguments don't touch show their
// defaults. The fields are compared after a refusal too, which pins how far the copy got before it
// stopped.
void CommandLineTest::Options() {
    QFETCH(QStringList, args);
    StartupOptions options;
    const std::string refusal = ReadCommandLine(Args(args), options);
    QTEST(QString::fromStdString(refusal), "refusal");
    QTEST(Flags(options), "flags");
    QTEST(QString::fromStdString(options.mFileName), "fileName");
    QTEST(QString::fromStdString(options.mSaveTarget), "saveTarget");
    QTEST(QString::fromStdString(options.mGetTarget), "getTarget");
    // The casts match the int type of the columns, as QTEST compares values of one type.
    QTEST(int(options.mComPort), "port");
    QTEST(int(options.mBaud), "baud");
}

// Compared byte for byte, including the tabs and the "\n\r" order of the line ends. The accepted
// options -a, -f and -o do not appear in the text.
void CommandLineTest::UsageTextIsExact() {
    QCOMPARE(QByteArray(kUsageText),
             QByteArray("Command line arguments:\n\r-b rate\tBaud rate (defaults to stored "
                        "settings)\n\r-c n\tCOM port number (defaults to stored settings)\n\r-g "
                        "file\tGet settings file to OVRIN\n\r-p file\tPut settings file to "
                        "OVRIN\n\r-r\tReboot OVRIN\n\r-s\tSilent (don't show window on time "
                        "set)\n\r-t\tSend time to OVRIN\n\r"));
}

void CommandLineTest::WalkKeepsLastValueAndIgnoresStrayArguments() {
    CSettingsCommandLine line;
    // The allowed names must be set before the walk, which checks options against them.
    line.mAllowed = kAllowedOptions;
    // "stray" comes before any option and is dropped; the first -f takes a.qsf, and b.qsf is
    // ignored as a second value. The later -f replaces a.qsf with c.qsf, and -r, having nothing
    // after it, gets "TRUE".
    line.ParseArguments(Args({"stray", "-f", "a.qsf", "b.qsf", "-f", "c.qsf", "-r"}));
    QVERIFY(!line.mBadOption);
    std::string value = "unchanged";
    QVERIFY(line.LookupOption("f", value));
    QCOMPARE(QString::fromStdString(value), QStringLiteral("c.qsf"));
    QVERIFY(line.LookupOption("r", value));
    QCOMPARE(QString::fromStdString(value), QStringLiteral("TRUE"));
    // Reset first, so that the check below can tell that a failed lookup leaves the caller's
    // string alone.
    value = "unchanged";
    QVERIFY(!line.LookupOption("g", value));
    QCOMPARE(QString::fromStdString(value), QStringLiteral("unchanged"));
    QVERIFY(!line.LookupOption("stray", value));
    // Names are case-sensitive.
    QVERIFY(!line.LookupOption("F", value));
}

// Runs without an application object; these tests use only plain strings and values.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
