// The RWT page with "now" pinned: its list against the report of the same settings, Randomize
// through the page, Edit Time at both ends of a week, Export then Import, bad .rwt files, the
// question about unsaved times, Random without a record, the fixed-time fields and the
// accessible names.
#include "pages/RWTTab.h"

#include "GuiTestSupport.h"
#include "dialogs/EditTimeDialog.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/RwtFields.h"
#include "ui/ControlIds.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>

using namespace quentaro;
using namespace quentaro::test;

class RWTTabTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ListIsTheReportsRandomTimes_data();
    void ListIsTheReportsRandomTimes();
    void RandomizeKeepsEachTimeInsideItsWeek();
    void EditTimeReachesBothEndsOfTheWeek_data();
    void EditTimeReachesBothEndsOfTheWeek();
    void UnsavedTimesAreAskedAbout();
    void ExportThenImportGivesBackTheRecord();
    void BadRwtFilesLeaveTheRecord_data();
    void BadRwtFilesLeaveTheRecord();
    void RandomWithoutRecordGoesOff();
    void FixedTimeFieldsAreChecked();
    void AnotherFileWithoutTimesShowsNone();
    void ExportWritesTheTimesShown();
    void RandomizeWithEditsAsksOnce();
    void ColumnsShareTheWidthThreeToFour();
    void AccessibleNamesAreTheLabels();
    void FixedTimeIsGreyWhileRandom();

private:
    void Start(const SettingsImage& image);
    SettingsImage Written();
    QWidget* Control(int id) const { return FindControl(mPage.get(), id); }
    QStringList Rows(int column) const;
    // Runs Edit Time on `row`; `pick` sets the dialog's pickers and answers (true for OK).
    void EditTime(int row, const std::function<bool(CEditTimeDialog&)>& pick);

    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<ScriptedFileDialogs> mDialogs;
    SettingsDocument mDocument;
    PageMembers mMembers;
    std::unique_ptr<CRWTTab> mPage;
};

namespace {

// Wednesday 2024-07-10 12:00 UTC.
constexpr std::int64_t kNow = 1720612800;
constexpr std::int64_t kDay = 86400;

// Slot k holds minute k * 193 of the week, with the flag bits of every fifth slot set.
RandomTimesRecord MakeTimes() {
    RandomTimesRecord record{};
    record[0] = kTagRandomTimes;
    record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    for (unsigned k = 0; k < kRandomTimesSlots; ++k)
        SetSlotWord(record, k,
                    static_cast<std::uint16_t>((k * 193) % kMinutesPerWeek |
                                               (k % 5 == 0 ? kSlotFlags : 0)));
    record[106] = RecordChecksum(record.data(), 106);
    return record;
}

void SetField(SettingsImage& image, const char* key, std::int32_t value) {
    const ConfigField* field = FindConfigField(key);
    Q_ASSERT(field != nullptr);
    WriteConfigField(image, *field, value);
}

SettingsImage BaseImage(bool withTimes, std::int32_t mode, int utcOffset = 5,
                        bool daylight = false) {
    SettingsImage image = MakeMinimalImage(0x0200);
    if (withTimes) {
        const RandomTimesRecord record = MakeTimes();
        if (RecordStore(image).AddRecord(record.data()) != 0)
            qFatal("no room for the record");
    }
    SetField(image, "timed rwt.enable timed rwt", mode);
    SetField(image, "timed rwt.rwt hour", 14);
    SetField(image, "timed rwt.rwt minute", 30);
    SetField(image, "timed rwt.rwt day of week", 3);
    SetField(image, "date.utc_offset", utcOffset);
    SetField(image, "date.daylight enable", daylight ? 1 : 0);
    return image;
}

std::optional<RandomTimesRecord> StoredTimes(SettingsImage& image) {
    RandomTimesRecord record{};
    if (!ReadRandomTimes(image, record))
        return std::nullopt;
    return record;
}

QByteArray Bytes(const RandomTimesRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(record.data()),
                      static_cast<int>(record.size()));
}

QDateTime UtcTime(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The report's section as the settings report writes it.
QStringList ReportedTimes(SettingsImage& image, std::int32_t mode, int utcOffset, bool daylight,
                          std::int64_t now) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    WriteRandomTimesReport(out, image, mode, utcOffset, daylight, now);
    std::fclose(out);
    const QString report = QString::fromLatin1(text, static_cast<qsizetype>(size));
    std::free(text);
    QStringList lines = report.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.front() == QStringLiteral("Random Weekly Times  : "))
        lines.removeFirst();
    for (QString& line : lines)
        line.remove(0, 1); // the tab
    return lines;
}

} // namespace

void RWTTabTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mDialogs = std::make_unique<ScriptedFileDialogs>();
    SetActiveDocument(&mDocument);
}

void RWTTabTest::cleanup() {
    mPage.reset();
    SetActiveDocument(nullptr);
    QVERIFY2(mPrompt->unanswered.empty(),
             mPrompt->unanswered.empty() ? "" : mPrompt->unanswered.front().c_str());
    QCOMPARE(mDialogs->unanswered, 0);
    mDialogs.reset();
    mPrompt.reset();
    mEnv.reset();
}

void RWTTabTest::Start(const SettingsImage& image) {
    mDocument.CurrentImage() = image;
    mMembers = {};
    ImageToPages(image, 5, mMembers);
    mPage = std::make_unique<CRWTTab>(mMembers.mRwt, mMembers.mConfig);
    mPage->SetNowSource([] { return kNow; });
    mPage->resize(640, 400);
    mPage->show();
    mPage->OnSetActive();
}

// The image as Save would write it: the members over the document's image.
SettingsImage RWTTabTest::Written() {
    SettingsImage written = mDocument.CurrentImage();
    PagesToImage(mMembers, written);
    return written;
}

QStringList RWTTabTest::Rows(int column) const {
    QStringList rows;
    for (int i = 0; i < mPage->TimesList()->topLevelItemCount(); ++i)
        rows << mPage->TimesList()->topLevelItem(i)->text(column);
    return rows;
}

void RWTTabTest::EditTime(int row, const std::function<bool(CEditTimeDialog&)>& pick) {
    QTreeWidget* list = mPage->TimesList();
    list->setCurrentItem(list->topLevelItem(row));
    bool ran = false;
    Probe probe([&] {
        auto* dialog = qobject_cast<CEditTimeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return false;
        ran = true;
        if (pick(*dialog))
            dialog->accept();
        else
            dialog->reject();
        return true;
    });
    mPage->Button(rwt_id::kEditTime)->click();
    QVERIFY(ran);
}

void RWTTabTest::ListIsTheReportsRandomTimes_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("daylight");
    QTest::addColumn<qint64>("now");
    QTest::newRow("UTC-5, daylight saving") << 5 << true << qint64(kNow);
    QTest::newRow("UTC-5, standard time") << 5 << false << qint64(kNow);
    QTest::newRow("UTC+3, before the spring change") << -3 << true << qint64(1710027000);
    QTest::newRow("UTC-8, a minute before the week turns") << 8 << true << qint64(1730015940);
}

// The list uses the UTC offset and daylight switch the Config page holds (here changed and
// not yet saved) and shows what the report of those settings lists.
void RWTTabTest::ListIsTheReportsRandomTimes() {
    QFETCH(int, offset);
    QFETCH(bool, daylight);
    QFETCH(qint64, now);
    SettingsImage image = BaseImage(true, kTimedRwtRandom, 0, !daylight);
    mDocument.CurrentImage() = image;
    mMembers = {};
    ImageToPages(image, 5, mMembers);
    mMembers.mConfig.mUtcOffset = offset; // as the Config page holds them after an edit
    mMembers.mConfig.mDaylightEnable = daylight ? 1 : 0;
    mPage = std::make_unique<CRWTTab>(mMembers.mRwt, mMembers.mConfig);
    mPage->SetNowSource([now] { return now; });
    mPage->show();
    mPage->OnSetActive();

    SettingsImage shown = Written(); // what Show/Print reports
    const QStringList reported = ReportedTimes(shown, kTimedRwtRandom, offset, daylight, now);
    QCOMPARE(reported.size(), 52);
    QStringList expected;
    for (const QString& line : reported) // "MM/DD/YY hh:mm:ss"
        expected << line.left(5) + ' ' + line.mid(9, 5);
    QCOMPARE(Rows(1), expected);
    // Each week starts on the unit's Sunday, at most a week before its alert.
    const QStringList weeks = Rows(0);
    for (int i = 0; i < 52; ++i) {
        const QDate start = QDate::fromString(weeks[i], QStringLiteral("MM/dd/yy")).addYears(100);
        const QDate alert = QDate::fromString(reported[i].left(8), QStringLiteral("MM/dd/yy"))
                                .addYears(100);
        QCOMPARE(start.dayOfWeek(), 7);
        QVERIFY2(start.daysTo(alert) >= 0 && start.daysTo(alert) <= 7, qPrintable(weeks[i]));
    }
    QVERIFY(mPrompt->messages.empty());
}

// Random on a file without times asks to draw them; the 52 drawn times each lie inside their
// week, with any numbers the generator gives.
void RWTTabTest::RandomizeKeepsEachTimeInsideItsWeek() {
    Start(BaseImage(false, kTimedRwtFixed, 5, false));
    QCOMPARE(mPage->TimesList()->topLevelItemCount(), 0);
    const std::vector<std::uint32_t> extremes = {0xFFFFFFFFu, 0, 10079, 10080, 9599, 0xFFFFFFFEu};
    std::size_t next = 0;
    mPage->Editor().SetRandomSource([&] { return extremes[next++ % extremes.size()]; });
    // No times to replace: drawn without a question.
    qobject_cast<QRadioButton*>(Control(rwt_id::kRandom))->click();
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    QVERIFY(StoredTimes(mDocument.CurrentImage()));

    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) { // the computer's own generator, through the button
            mPage->Editor().SetRandomSource({});
            mPrompt->Answer(MsgAnswer::Yes);
            mPage->Button(rwt_id::kRandomize)->click();
        }
        const QStringList weeks = Rows(0);
        const QStringList alerts = Rows(1);
        QCOMPARE(alerts.size(), 52);
        for (int i = 0; i < 52; ++i) {
            const QDateTime start(QDate::fromString(weeks[i], QStringLiteral("MM/dd/yy")).addYears(100),
                                  QTime(0, 0), Qt::UTC);
            QDateTime alert = QDateTime::fromString(
                QStringLiteral("%1/%2").arg(alerts[i], QString::number(start.date().year())),
                QStringLiteral("MM/dd hh:mm/yyyy"));
            alert.setTimeSpec(Qt::UTC);
            if (alert < start) // the week runs into the next year
                alert = alert.addYears(1);
            const qint64 minutes = start.secsTo(alert) / 60;
            QVERIFY2(minutes >= 0 && minutes < kMinutesPerWeek,
                     qPrintable(weeks[i] + ' ' + alerts[i]));
        }
        // Written at once: leaving asks nothing.
        QVERIFY(mPage->OnKillActive());
    }
    QCOMPARE(mMembers.mRwt.mMode, kTimedRwtRandom);

    // No keeps the times there are.
    const auto before = StoredTimes(mDocument.CurrentImage());
    mPrompt->Answer(MsgAnswer::No);
    mPage->Button(rwt_id::kRandomize)->click();
    QCOMPARE(StoredTimes(mDocument.CurrentImage()), before);
}

void RWTTabTest::EditTimeReachesBothEndsOfTheWeek_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("daylight");
    QTest::addColumn<bool>("highest");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("weekStart"); // on the unit's clock, read as UTC
    QTest::addColumn<QString>("shown");
    // Row 0: the week of Sunday 2024-07-07; row 3: that of 2024-07-28. With daylight saving
    // the unit's clock shows the week starting at 01:00.
    const qint64 july7 = 1720310400;
    const qint64 july28 = 1722124800;
    QTest::newRow("row 0, its start") << 0 << false << false << "Week starting 07/07/24 " << july7 << "07/07 00:00";
    QTest::newRow("row 0, its end") << 0 << false << true << "Week starting 07/07/24 " << july7 << "07/13 23:59";
    QTest::newRow("row 3, its end") << 3 << false << true << "Week starting 07/28/24 " << july28 << "08/03 23:59";
    QTest::newRow("row 0, daylight, its start") << 0 << true << false << "Week starting 07/07/24 " << july7 + 3600 << "07/07 01:00";
    QTest::newRow("row 3, daylight, its end") << 3 << true << true << "Week starting 07/28/24 " << july28 + 3600 << "08/04 00:59";
}

// The pickers keep to the row's week, from its Sunday 00:00 to its Saturday 23:59 on the
// unit's clock (the next Sunday 00:00 is the next week's); the earliest moment stores
// minute 0, the latest minute 10079, the flag bits stay, and the row shows the new time.
void RWTTabTest::EditTimeReachesBothEndsOfTheWeek() {
    QFETCH(int, row);
    QFETCH(bool, daylight);
    QFETCH(bool, highest);
    QFETCH(QString, label);
    QFETCH(qint64, weekStart);
    QFETCH(QString, shown);
    Start(BaseImage(true, kTimedRwtRandom, 5, daylight));
    const unsigned slot = SlotOf(WeekIndex(kNow, 5) + row);
    const std::uint16_t flags = SlotWord(MakeTimes(), slot) & kSlotFlags;
    const QDateTime lowest = UtcTime(weekStart);
    const QDateTime latest = UtcTime(weekStart + 7 * kDay - 60);
    QString shownLabel;
    QDate minimumDate, maximumDate;
    QTime edgeTime; // the time picker after a time beyond the range's edge was typed
    qint64 picked = 0;
    EditTime(row, [&](CEditTimeDialog& dialog) {
        shownLabel = dialog.Label()->text();
        minimumDate = dialog.DatePicker()->minimumDate();
        maximumDate = dialog.DatePicker()->maximumDate();
        const QDateTime edge = highest ? latest : lowest;
        // A day and a time beyond the range's edge are held at the edge.
        dialog.DatePicker()->setDate(edge.date().addDays(highest ? 1 : -1));
        dialog.TimePicker()->setTime(highest ? QTime(23, 59) : QTime(0, 0));
        edgeTime = dialog.TimePicker()->time();
        picked = dialog.Picked();
        return true;
    });
    QCOMPARE(shownLabel, label);
    QCOMPARE(minimumDate, lowest.date());
    QCOMPARE(maximumDate, latest.date());
    QCOMPARE(edgeTime, (highest ? latest : lowest).time());
    QCOMPARE(picked, (highest ? latest : lowest).toSecsSinceEpoch());
    QCOMPARE(mPage->TimesList()->topLevelItem(row)->text(1), shown);
    QCOMPARE(SlotWord(mPage->Editor().Buffer(), slot), highest ? flags | 10079 : flags);

    mPrompt->Answer(MsgAnswer::Yes);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Save Changes to Random times?"});
    QCOMPARE(SlotWord(*StoredTimes(mDocument.CurrentImage()), slot), highest ? flags | 10079 : flags);
}

// Edited times are asked about whenever the page is read back: Cancel keeps the page and
// writes nothing, No writes nothing and asks again next time, Yes writes them. Unedited
// times are never asked about.
void RWTTabTest::UnsavedTimesAreAskedAbout() {
    Start(BaseImage(true, kTimedRwtRandom));
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());

    EditTime(5, [](CEditTimeDialog& dialog) {
        dialog.DatePicker()->setDate(dialog.DatePicker()->minimumDate());
        dialog.TimePicker()->setTime(QTime(0, 10));
        return true;
    });
    const SettingsImage before = mDocument.CurrentImage();
    mPrompt->Answer(MsgAnswer::Cancel);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->messages.size(), 1u);
    const Message& question = mPrompt->messages.front();
    QCOMPARE(question.caption, std::string("OVRIN Settings"));
    QCOMPARE(question.text, std::string("Save Changes to Random times?"));
    QCOMPARE(question.buttons, MsgButtons::YesNoCancel);
    QCOMPARE(question.icon, MsgIcon::Question);
    QVERIFY(mDocument.CurrentImage() == before);

    mPrompt->Answer(MsgAnswer::No);
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mDocument.CurrentImage() == before);

    mPrompt->Clear();
    mPrompt->Answer(MsgAnswer::Yes);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Save Changes to Random times?"});
    const unsigned slot = SlotOf(WeekIndex(kNow, 5) + 5);
    QCOMPARE(SlotWord(*StoredTimes(mDocument.CurrentImage()), slot) & kMinuteOfWeekMask, 10);
    mPrompt->Clear();
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
}

// A record exported to a file and imported into a file without one is the same 107 bytes.
void RWTTabTest::ExportThenImportGivesBackTheRecord() {
    Start(BaseImage(true, kTimedRwtRandom));
    const QString path = mEnv->Path(QStringLiteral("times.rwt"));
    mDialogs->Answer(path);
    mPage->Button(rwt_id::kExport)->click();
    QCOMPARE(mDialogs->requests.size(), 1u);
    QCOMPARE(mDialogs->requests[0].kind, FileDialogRequest::Kind::Save);
    QCOMPARE(mDialogs->requests[0].title, QStringLiteral("Export Random Weekly Test Times"));
    QCOMPARE(mDialogs->requests[0].filters,
             (QStringList{"OVRIN RWT File (*.rwt)", "All Files (*)"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Bytes(MakeTimes()));
    file.close();

    Start(BaseImage(false, kTimedRwtFixed));
    mDialogs->Answer(path);
    mPage->Button(rwt_id::kImport)->click();
    QVERIFY(mPrompt->messages.empty()); // nothing to overwrite: no question
    QCOMPARE(mDialogs->requests.back().kind, FileDialogRequest::Kind::Open);
    QCOMPARE(mDialogs->requests.back().title, QStringLiteral("Import Random Weekly Test Times"));
    const auto imported = StoredTimes(mDocument.CurrentImage());
    QVERIFY(imported);
    QCOMPARE(Bytes(*imported), Bytes(MakeTimes()));
    QCOMPARE(mPage->TimesList()->topLevelItemCount(), 52);
    QVERIFY(mPage->OnKillActive()); // nothing left unsaved
    QVERIFY(mPrompt->messages.empty());
}

void RWTTabTest::BadRwtFilesLeaveTheRecord_data() {
    QTest::addColumn<QByteArray>("content"); // empty with `missing`: no file at all
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("message");
    const QByteArray good = Bytes(MakeTimes());
    const QString notRwt = QStringLiteral("File %1 is not a Random Weekly Test Time file");
    QTest::newRow("106 bytes") << good.left(106) << false << notRwt;
    QTest::newRow("108 bytes") << good + 'x' << false << notRwt;
    QTest::newRow("empty") << QByteArray() << false << notRwt;
    QTest::newRow("a settings-version tag") << QByteArray(good).replace(0, 1, "\x0D") << false << notRwt;
    QTest::newRow("missing") << QByteArray() << true
                             << QStringLiteral("Can't open %1: No such file or directory");
}

// A file that is not a .rwt file is refused with its message; the record, the image and the
// list stay as they were.
void RWTTabTest::BadRwtFilesLeaveTheRecord() {
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    QFETCH(QString, message);
    Start(BaseImage(true, kTimedRwtRandom));
    const QStringList rows = Rows(1);
    const SettingsImage before = mDocument.CurrentImage();
    const QString path = mEnv->Path(QStringLiteral("other.rwt"));
    if (!missing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    mPrompt->Answer(MsgAnswer::Yes);
    mDialogs->Answer(path);
    mPage->Button(rwt_id::kImport)->click();
    QCOMPARE(mPrompt->Texts(),
             (QStringList{"Overwrite the  Random Weekly Times in this settings file\n",
                          message.arg(path)}));
    QVERIFY(mDocument.CurrentImage() == before);
    QCOMPARE(Rows(1), rows);
}

// Random with no record in the file: the user is told and the mode goes Off, shown and
// written. Choosing Random then draws the times at once, with nothing to ask about.
void RWTTabTest::RandomWithoutRecordGoesOff() {
    Start(BaseImage(false, kTimedRwtRandom));
    QCOMPARE(mPrompt->Texts(),
             QStringList{"Timed Weekly is set to Random, but EEPROM record not present, Timed "
                         "Weekly disabled\n"});
    QCOMPARE(mPrompt->messages.front().caption, std::string(kAppName));
    QVERIFY(qobject_cast<QRadioButton*>(Control(rwt_id::kOff))->isChecked());
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(Written(), BaseImage(false, kTimedRwtOff));

    mPrompt->Clear();
    mPage->OnSetActive();
    QVERIFY(mPrompt->messages.empty());
    qobject_cast<QRadioButton*>(Control(rwt_id::kRandom))->click();
    QVERIFY(mPrompt->messages.empty());
    QVERIFY(qobject_cast<QRadioButton*>(Control(rwt_id::kRandom))->isChecked());
    QCOMPARE(mPage->TimesList()->topLevelItemCount(), 52);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mMembers.mRwt.mMode, kTimedRwtRandom);
    mPage->OnSetActive();
    QVERIFY(mPrompt->messages.empty());
    QVERIFY(qobject_cast<QRadioButton*>(Control(rwt_id::kRandom))->isChecked());
}

// Hour and minute are checked when typed; stored values the controls cannot show are kept.
void RWTTabTest::FixedTimeFieldsAreChecked() {
    SettingsImage image = BaseImage(true, 7);
    SetField(image, "timed rwt.rwt hour", 200);
    SetField(image, "timed rwt.rwt day of week", 9);
    Start(image);
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    QCOMPARE(Written(), image);

    mPage->OnSetActive();
    mPage->EditOf(rwt_id::kHour)->setText(QStringLiteral("24"));
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 23."});
    QVERIFY(mPage->focusWidget() == Control(rwt_id::kHour) ||
            mPage->focusWidget() == mPage->EditOf(rwt_id::kHour));
    mPrompt->Clear();
    mPage->EditOf(rwt_id::kHour)->setText(QStringLiteral("23"));
    mPage->EditOf(rwt_id::kMinute)->setText(QStringLiteral("60"));
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 59."});
    mPage->EditOf(rwt_id::kMinute)->setText(QStringLiteral("5"));
    auto* day = qobject_cast<QComboBox*>(Control(rwt_id::kDay));
    day->setCurrentIndex(day->findText(QStringLiteral("Saturday")));
    qobject_cast<QRadioButton*>(Control(rwt_id::kFixed))->click();
    QVERIFY(mPage->OnKillActive());
    SetField(image, "timed rwt.rwt hour", 23);
    SetField(image, "timed rwt.rwt minute", 5);
    SetField(image, "timed rwt.rwt day of week", 6);
    SetField(image, "timed rwt.enable timed rwt", kTimedRwtFixed);
    QCOMPARE(Written(), image);
}

// A time edited and not saved in one file leaves nothing behind when another file without
// times is shown: no rows, nothing to ask about, nothing to edit, nothing written.
void RWTTabTest::AnotherFileWithoutTimesShowsNone() {
    Start(BaseImage(true, kTimedRwtRandom));
    EditTime(5, [](CEditTimeDialog& dialog) {
        dialog.DatePicker()->setDate(dialog.DatePicker()->minimumDate());
        dialog.TimePicker()->setTime(QTime(0, 10));
        return true;
    });
    mPrompt->Answer(MsgAnswer::No);
    QVERIFY(mPage->OnKillActive());
    mPrompt->Clear();

    mDocument.CurrentImage() = BaseImage(false, kTimedRwtFixed);
    ImageToPages(mDocument.CurrentImage(), 5, mMembers);
    mPage->RefreshFromMembers();
    QCOMPARE(mPage->TimesList()->topLevelItemCount(), 0);
    QVERIFY(mPage->OnKillActive());
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    QVERIFY(!StoredTimes(mDocument.CurrentImage()));
    mPage->Button(rwt_id::kEditTime)->click();
    QCOMPARE(mPrompt->Texts(), QStringList{"Click on a time to select it"});
    mPrompt->Clear();
    mPage->Button(rwt_id::kExport)->click();
    QCOMPARE(mPrompt->Texts(), QStringList{"No Random Weekly Times present in this settings file\n"});
}

// Export writes the times as the list shows them, an edit not yet saved included, with the
// record's checksum; importing the file gives back the edited time.
void RWTTabTest::ExportWritesTheTimesShown() {
    Start(BaseImage(true, kTimedRwtRandom));
    EditTime(5, [](CEditTimeDialog& dialog) {
        dialog.DatePicker()->setDate(dialog.DatePicker()->minimumDate());
        dialog.TimePicker()->setTime(QTime(0, 10));
        return true;
    });
    const QString shown = mPage->TimesList()->topLevelItem(5)->text(1);
    const QString path = mEnv->Path(QStringLiteral("edited.rwt"));
    mDialogs->Answer(path);
    mPage->Button(rwt_id::kExport)->click();
    RandomTimesRecord expected = mPage->Editor().Buffer();
    expected[106] = RecordChecksum(expected.data(), 106);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    QCOMPARE(written, Bytes(expected));
    QVERIFY(written != Bytes(MakeTimes()));
    mPrompt->Answer(MsgAnswer::No); // the edit itself is still this file's question
    QVERIFY(mPage->OnKillActive());

    Start(BaseImage(false, kTimedRwtFixed));
    mDialogs->Answer(path);
    mPage->Button(rwt_id::kImport)->click();
    QCOMPARE(mPage->TimesList()->topLevelItem(5)->text(1), shown);
}

// Randomize with an edited time asks one question: replacing the times covers the edit.
void RWTTabTest::RandomizeWithEditsAsksOnce() {
    Start(BaseImage(true, kTimedRwtRandom));
    EditTime(5, [](CEditTimeDialog& dialog) {
        dialog.TimePicker()->setTime(dialog.TimePicker()->time().addSecs(600));
        return true;
    });
    mPrompt->Answer(MsgAnswer::Yes);
    mPage->Button(rwt_id::kRandomize)->click();
    QCOMPARE(mPrompt->Texts(),
             QStringList{"Are you sure you want to replace all of the random weekly times with "
                         "new times?"});
    QVERIFY(StoredTimes(mDocument.CurrentImage()) != MakeTimes());
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mPrompt->messages.size(), 1u);
}

void RWTTabTest::ColumnsShareTheWidthThreeToFour() {
    Start(BaseImage(true, kTimedRwtRandom));
    for (const int width : {640, 1000}) {
        mPage->resize(width, 400);
        QTest::qWait(0);
        QTreeWidget* list = mPage->TimesList();
        const int whole = list->viewport()->width();
        QCOMPARE(list->columnWidth(0), whole * 3 / 7);
        QVERIFY(std::abs(list->columnWidth(1) - (whole - whole * 3 / 7)) <= 1);
    }
}

// The weekday, hour and minute of a fixed time are grey while Random is chosen, whether it
// came from the file or from a click.
void RWTTabTest::FixedTimeIsGreyWhileRandom() {
    const auto fixedEnabled = [this] {
        const bool day = Control(rwt_id::kDay)->isEnabled();
        const bool hour = Control(rwt_id::kHour)->isEnabled();
        const bool minute = Control(rwt_id::kMinute)->isEnabled();
        return day == hour && hour == minute ? (day ? 1 : 0) : -1;
    };
    Start(BaseImage(true, kTimedRwtRandom));
    QCOMPARE(fixedEnabled(), 0);
    const std::pair<int, int> clicks[] = {
        {rwt_id::kFixed, 1}, {rwt_id::kRandom, 0}, {rwt_id::kOff, 1}, {rwt_id::kRandom, 0}};
    for (const auto& [mode, enabled] : clicks) {
        qobject_cast<QRadioButton*>(Control(mode))->click();
        QCOMPARE(fixedEnabled(), enabled);
    }
    mPage.reset();
    Start(BaseImage(true, kTimedRwtFixed));
    QCOMPARE(fixedEnabled(), 1);
    QVERIFY(mPrompt->messages.empty());
}

void RWTTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage(true, kTimedRwtFixed));
    const std::pair<int, QString> names[] = {
        {rwt_id::kOff, "Off"},           {rwt_id::kFixed, "Fixed"},
        {rwt_id::kRandom, "Random"},     {rwt_id::kHour, "Hour"},
        {rwt_id::kMinute, "Minute"},     {rwt_id::kRandomize, "Randomize"},
        {rwt_id::kEditTime, "Edit Time"}, {rwt_id::kImport, "Import..."},
        {rwt_id::kExport, "Export..."},  {rwt_id::kTimes, "Random Weekly Times"},
    };
    for (const auto& [id, name] : names) {
        QWidget* control = Control(id);
        QVERIFY2(control != nullptr, qPrintable(name));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(face->text(QAccessible::Name), name);
    }
    // The day list is named by its label.
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(Control(rwt_id::kDay));
    const auto labels = day->relations(QAccessible::Label);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Day"));
}

QTEST_MAIN(RWTTabTest)
#include "RWTTabTest.moc"
