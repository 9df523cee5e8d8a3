// The Monitor page: the bytes each edit writes (the whole image compared), the sorted source
// list carrying codes, stored values its controls cannot show, the refresh after another file
// was opened, the groups, the accessible names and the popup help of its controls.
#include "pages/MonitorTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/MonitorFields.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using MonitorPageTest = FixedPageTest<CMonitorTab, &PageMembers::mMonitor>;

// A test starts the page from an image, works its controls and leaves it with OnKillActive, which
// returns false when the source text is refused. What was written is then compared with the
// complete expected image, so bytes next to the edited ones are checked as well.
class MonitorTabTest : public MonitorPageTest {
    Q_OBJECT
private slots:
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void SourceListIsSortedAndCarriesCodes();
    void UnlistedStoredValuesAreKept();
    void RefreshShowsTheOpenedFile();
    void BoxesSitInTheirGroups();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();

private:
    // Looks the list up on the page at the time of the call, so it can be used only after Start.
    QComboBox* Source() const { return qobject_cast<QComboBox*>(Control(monitor_id::kMonitorSource)); }
};

namespace {

// Some boxes start ticked and some clear, so the rows can test both directions. Scan input n is
// kept at byte 90 + n: input 1 at 91, input 5 at 95. The NWS boxes take every second byte, 175,
// 177 and 179.
SettingsImage BaseImage() {
    SettingsImage image{};
    WriteWord(image, 60, 4); // MON 1 IN
    image[91] = 1;           // scan input 1
    image[95] = 1;           // scan input 5
    image[175] = 1;          // NWS on monitor 1
    // Bytes between the NWS boxes are not interpreted: they must survive.
    image[176] = 0x5A;
    // The fill bytes differ from one another, so a byte copied to a neighbouring place is noticed
    // as well as one that is cleared.
    image[178] = 0x5B;
    image[180] = 0x5C;
    // This byte follows the source word, which takes 60 and 61. It would change if the source were
    // written wider than a word.
    image[62] = 0x77;
    return image;
}

} // namespace

// An edit is "click id", "pick entry" or "type text". The source rows expect the entry's code as a
// word, low byte first: Alerts is 18, so 0x12 and 0. For the boxes a single byte of 1 or 0 is
// expected.
void MonitorTabTest::EditsWriteExactlyTheirBytes_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("scan input 3 on") << "click 1080" << 93 << QByteArray("\1", 1);
    QTest::newRow("scan input 1 off") << "click 1074" << 91 << QByteArray("\0", 1);
    QTest::newRow("scan input 6 on") << "click 1098" << 96 << QByteArray("\1", 1);
    QTest::newRow("nws 1 off") << "click 1101" << 175 << QByteArray("\0", 1);
    QTest::newRow("nws 3 on") << "click 1106" << 177 << QByteArray("\1", 1);
    QTest::newRow("nws 5 on") << "click 1110" << 179 << QByteArray("\1", 1);
    QTest::newRow("source alerts") << "pick Alerts" << 60 << QByteArray("\x12\0", 2);
    // None has the code 2, not 0. Code 0 belongs to no entry, which UnlistedStoredValuesAreKept
    // makes use of.
    QTest::newRow("source none") << "pick None" << 60 << QByteArray("\2\0", 2);
    QTest::newRow("source playback") << "pick Playback" << 60 << QByteArray("\x0E\0", 2);
    QTest::newRow("source typed") << "type MIC IN" << 60 << QByteArray("\x0A\0", 2);
}

// Picking an entry and typing its name must both end in the stored code, so both ways go through
// the same comparison at the end.
void MonitorTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(QString, edit);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    const QString verb = edit.section(' ', 0, 0);
    // Takes everything after the first space, so names with spaces stay whole: "type MIC IN" gives
    // "MIC IN".
    const QString value = edit.section(' ', 1);
    if (verb == "click") {
        qobject_cast<QCheckBox*>(Control(value.toInt()))->click();
    } else if (verb == "pick") {
        const int index = Source()->findText(value);
        // findText gives -1 for a missing entry, and setting that index would silently clear the
        // choice; the test stops here instead.
        QVERIFY(index >= 0);
        Source()->setCurrentIndex(index);
    } else {
        // With the old name selected, the keys replace it instead of being added to it.
        Source()->lineEdit()->selectAll();
        QTest::keyClicks(Source()->lineEdit(), value);
    }
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    const SettingsImage expected = WithBytes(mImage, offset, bytes);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

// A row number says nothing about a code once the names are sorted, so the code has to travel with
// its entry as item data. The names must rise strictly, which also rules out duplicates.
void MonitorTabTest::SourceListIsSortedAndCarriesCodes() {
    Start(BaseImage());
    QComboBox* source = Source();
    QVERIFY(source->isEditable());
    QCOMPARE(source->count(), 17);
    for (int i = 1; i < source->count(); ++i)
        QVERIFY(source->itemText(i - 1) < source->itemText(i));
    // Finds entries by name, not by position, so the test does not depend on the order of
    // kMonitorSources.
    for (const NamedCode& code : kMonitorSources)
        QCOMPARE(source->itemData(source->findText(code.name)).toInt(), code.code);
    QCOMPARE(source->currentText(), QStringLiteral("MON 1 IN"));
}

// Values the controls cannot express must be shown as such and written back unchanged: code 0
// appears as a note in the list's text, and the byte 2 as a partly checked box. Only a real edit
// may replace them, which the later steps show.
void MonitorTabTest::UnlistedStoredValuesAreKept() {
    SettingsImage image = BaseImage();
    WriteWord(image, 60, 0); // a code the list does not offer
    image[92] = 2;           // a check-box byte above 1
    Start(image);
    QCOMPARE(Source()->currentText(), QStringLiteral("(stored value 0)"));
    // The array counts from 0, so index 1 is scan input 2, whose byte is 92.
    auto* input2 = qobject_cast<QCheckBox*>(Control(monitor_id::kScanInput[1]));
    QCOMPARE(input2->checkState(), Qt::PartiallyChecked);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    // Text that names no source is refused, and the stored code stays as it is.
    Source()->lineEdit()->selectAll();
    QTest::keyClicks(Source()->lineEdit(), "MON 9 IN");
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(),
             QStringList{"\"MON 9 IN\" is not one of the list's entries. Please choose an entry "
                         "of the list."});
    // The refusal leaves the code 0 and the byte 2 as they were.
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    mPrompt->Clear();
    // Once the user clicks the box it is a plain check box again.
    input2->click();
    // The first click turns the partly checked box to checked, the second to unchecked, so the
    // byte is expected as 0 at the end.
    QCOMPARE(input2->checkState(), Qt::Checked);
    input2->click();
    QCOMPARE(input2->checkState(), Qt::Unchecked);
    Source()->setCurrentIndex(Source()->findText("Data Tone Low"));
    // The chosen entry replaces the refused text, so leaving works again and stores 16 in the word
    // at 60.
    QVERIFY(mPage->OnKillActive());
    SettingsImage expected = mImage;
    expected[92] = 0;
    WriteWord(expected, 60, 16);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

// An edit is stored first, so the page and its members hold values that are not in the second
// file. Had the refresh missed the source, the 18 of Alerts would be written over the 13.
void MonitorTabTest::RefreshShowsTheOpenedFile() {
    Start(BaseImage());
    Source()->setCurrentIndex(Source()->findText("Alerts"));
    QVERIFY(mPage->OnKillActive());
    SettingsImage second = BaseImage();
    WriteWord(second, 60, 13); // Attn Tone High
    // One box goes from ticked to clear and another from clear to ticked, so a refresh that can
    // only set boxes, or only clear them, fails.
    second[91] = 0;
    second[179] = 1;
    mImage = second;
    ImageToPages(second, 5, mMembers);
    mPage->RefreshFromMembers();
    QCOMPARE(Source()->currentText(), QStringLiteral("Attn Tone High"));
    QVERIFY(!qobject_cast<QCheckBox*>(Control(monitor_id::kScanInput[0]))->isChecked());
    QVERIFY(qobject_cast<QCheckBox*>(Control(monitor_id::kNwsScan5))->isChecked());
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), second), QString());
}

// The direct parent of a control decides its group. The source list must give an empty title, as
// it stands outside the groups.
void MonitorTabTest::BoxesSitInTheirGroups() {
    Start(BaseImage());
    const auto groupOf = [this](int id) {
        auto* box = qobject_cast<QGroupBox*>(Control(id)->parentWidget());
        return box != nullptr ? box->title() : QString();
    };
    for (const int id : monitor_id::kScanInput)
        QCOMPARE(groupOf(id), QStringLiteral("Scan Inputs"));
    for (const int id : {monitor_id::kNwsScan1, monitor_id::kNwsScan3, monitor_id::kNwsScan5})
        QCOMPARE(groupOf(id), QStringLiteral("NWS Scan Inputs"));
    QCOMPARE(groupOf(monitor_id::kMonitorSource), QString());
}

void MonitorTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    QCOMPARE(CheckAccessibleNames(mPage.get(), MonitorFieldTable()), QString());
}

void MonitorTabTest::EveryControlHasItsPopupText() {
    std::vector<int> ids = ControlIdsOf(MonitorFieldTable());
    // Added by hand to the ids from the field table, so that asking for help on the label is
    // covered too.
    ids.push_back(1418); // the source list's label
    QCOMPARE(CheckPopupTexts(ids, 5005), QString());
}

QTEST_MAIN(MonitorTabTest)
#include "MonitorTabTest.moc"
