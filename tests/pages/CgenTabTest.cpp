// The CGEN page: range checks in order with their messages and focus, the bytes each edit
// writes (the whole image compared), the "not set" value 255, stored values the radio groups
// cannot show, the spins, the refresh, the groups, the accessible names and the popup help.
#include "pages/CgenTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/CgenFields.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using CgenPageTest = FixedPageTest<CCGENTab, &PageMembers::mCgen>;

// Most tests take the same path: Start shows an image on the page, the test edits controls,
// OnKillActive checks and stores the values, and Written gives the resulting image, which is
// compared with the expected one byte for byte. A change outside the edited bytes therefore fails
// too. Qt Test runs each private slot as a test.
class CgenTabTest : public CgenPageTest {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its table by name, so a slot and its _data slot must be renamed
    // together.
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void NotSetRepetitionsShowAsStored();
    void StoredLanguageNoButtonCarriesIsKept();
    void SpinsRunOneToNine();
    void ControlsSitInTheirGroups();
    void RefreshShowsTheOpenedFile();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();

};

namespace {

// The starting point of the tests: an image of zeros with values the page accepts, so OnKillActive
// succeeds unless a test spoils something. Byte 67 belongs to no setting tested here; its odd
// value shows up in the comparison if the page overwrites it.
SettingsImage BaseImage() {
    SettingsImage image{};
    WriteWord(image, 48, 1); // English
    image[65] = 3;           // crawl reps
    image[66] = 4;           // codi speed
    image[67] = 0x99;        // not interpreted
    image[174] = 1;          // Fancy
    image[283] = 1;          // crawl RWT
    image[285] = 0;          // VDS relay
    return image;
}

} // namespace

// Text that is no integer and an integer out of range have different messages. "-1" is an integer
// and so gets the range message, while an empty field counts as no integer.
void CgenTabTest::ChecksRefuseWithMessageAndFocus_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    using namespace cgen_id;
    // Builds the "id=text" form that the test splits again at the first equals sign.
    const auto edit = [](int id, const char* text) { return QStringLiteral("%1=%2").arg(id).arg(text); };
    const QString range = "Please enter an integer between 1 and 9.";
    QTest::newRow("crawl 0") << QStringList{edit(kCrawlReps, "0")} << range << kCrawlReps;
    QTest::newRow("crawl 10") << QStringList{edit(kCrawlReps, "10")} << range << kCrawlReps;
    QTest::newRow("crawl -1") << QStringList{edit(kCrawlReps, "-1")} << range << kCrawlReps;
    QTest::newRow("crawl text") << QStringList{edit(kCrawlReps, "two")}
                                << "Please enter an integer." << kCrawlReps;
    QTest::newRow("codi 255") << QStringList{edit(kCodiSpeed, "255")} << range << kCodiSpeed;
    QTest::newRow("codi empty") << QStringList{edit(kCodiSpeed, "")}
                                << "Please enter an integer." << kCodiSpeed;
    // Both fields are wrong and the codi speed is edited first, yet only the crawl repetitions are
    // reported: the page checks in its own order and stops at the first fault.
    QTest::newRow("crawl before codi")
        << QStringList{edit(kCodiSpeed, "0"), edit(kCrawlReps, "12")} << range << kCrawlReps;
}

void CgenTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Start(BaseImage());
    // The part before the equals sign is the control id and the rest is the text, which is empty
    // for the "codi empty" row. The text is set directly, not typed, so it arrives whole whatever
    // the field does with single keys.
    for (const QString& e : edits)
        Number(e.section('=', 0, 0).toInt())->Edit()->setText(e.section('=', 1));
    QVERIFY(!mPage->OnKillActive());
    // Comparing the whole list also proves that no second message followed.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    // The focus may rest on the line edit inside a number field, so the id is taken from the
    // nearest control that has one.
    QCOMPARE(NearestControlId(mPage->focusWidget()), focus);
    // A refused page must leave the image as it was.
    QCOMPARE(ImageDifference(Written(), mImage), QString());
}

// Each row expects bytes that differ from BaseImage, so a page that wrote nothing would fail. The
// ids 1226 and 1031 in the "type" rows are the crawl repetitions and the codi speed.
void CgenTabTest::EditsWriteExactlyTheirBytes_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    using namespace cgen_id;
    const auto click = [](int id) { return QStringLiteral("click %1").arg(id); };
    QTest::newRow("crawl reps 9") << "type 1226 9" << 65 << QByteArray("\x09", 1);
    QTest::newRow("crawl reps 1") << "type 1226 1" << 65 << QByteArray("\x01", 1);
    QTest::newRow("codi speed 7") << "type 1031 7" << 66 << QByteArray("\x07", 1);
    // The length is passed because a QByteArray made from "\0" alone would stop at the zero and be
    // empty.
    QTest::newRow("crawl rwt off") << click(kCrawlRwt) << 283 << QByteArray("\0", 1);
    QTest::newRow("vds relay on") << click(kVdsRelay) << 285 << QByteArray("\1", 1);
    QTest::newRow("plain") << click(kCodiPlain) << 174 << QByteArray("\0", 1);
    // The language is a word with the low byte first, so both bytes are expected: 2 is stored as
    // 2, 0.
    QTest::newRow("spanish") << click(kSpanish) << 48 << QByteArray("\0\0", 2);
    QTest::newRow("both") << click(kBoth) << 48 << QByteArray("\2\0", 2);
}

void CgenTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(QString, edit);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    const QStringList parts = edit.split(' ');
    if (parts[0] == "click") {
        qobject_cast<QAbstractButton*>(Control(parts[1].toInt()))->click();
    } else {
        QLineEdit* field = Number(parts[1].toInt())->Edit();
        // Without the selection the typed digit would join the stored one, and 3 would become a
        // two-digit number that the page refuses.
        field->selectAll();
        QTest::keyClicks(field, parts[2]);
    }
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    // Only the bytes at the offset differ from the starting image; everything else must be
    // unchanged.
    const SettingsImage expected = WithBytes(mImage, offset, bytes);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void CgenTabTest::NotSetRepetitionsShowAsStored() {
    // 255 means "not set": shown as stored and kept while the user leaves it alone; once
    // edited, the field must hold 1 to 9.
    SettingsImage image = BaseImage();
    image[65] = 255;
    image[66] = 255;
    Start(image);
    QCOMPARE(Number(cgen_id::kCrawlReps)->Edit()->text(), QStringLiteral("255"));
    QCOMPARE(Number(cgen_id::kCodiSpeed)->Edit()->text(), QStringLiteral("255"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    // 256 is just above the stored 255 and is refused like any other edited value outside 1 to 9.
    Number(cgen_id::kCrawlReps)->Edit()->setText("256");
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 1 and 9."});
    Number(cgen_id::kCrawlReps)->Edit()->setText("2");
    QVERIFY(mPage->OnKillActive());
    // Only the edited field changes. Byte 66 keeps its 255, although the page was left
    // successfully.
    SettingsImage expected = mImage;
    expected[65] = 2;
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void CgenTabTest::StoredLanguageNoButtonCarriesIsKept() {
    SettingsImage image = BaseImage();
    // 0x0103 is 1 * 256 + 3 = 259, the number shown in the note. Its high byte is not zero, so a
    // page that kept only the low byte would be caught.
    WriteWord(image, 48, 0x0103);
    // The buttons stand for 0 (plain) and 1 (fancy), so 2 selects neither.
    image[174] = 2;
    Start(image);
    for (const int id : {cgen_id::kSpanish, cgen_id::kEnglish, cgen_id::kBoth})
        QVERIFY(!qobject_cast<QRadioButton*>(Control(id))->isChecked());
    QCOMPARE(mPage->NoteOf(cgen_id::kSpanish)->text(), QStringLiteral("(stored value 259)"));
    QCOMPARE(mPage->NoteOf(cgen_id::kCodiPlain)->text(), QStringLiteral("(stored value 2)"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    // Choosing a button replaces the whole word, 3, 1 becoming 1, 0, while the codi mode that was
    // not touched keeps its 2.
    qobject_cast<QRadioButton*>(Control(cgen_id::kEnglish))->click();
    QVERIFY(mPage->OnKillActive());
    SettingsImage expected = mImage;
    WriteWord(expected, 48, 1);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void CgenTabTest::SpinsRunOneToNine() {
    Start(BaseImage());
    for (const int id : {cgen_id::kCrawlReps, cgen_id::kCodiSpeed}) {
        CNumberField* field = Number(id);
        QVERIFY(field->HasSpin());
        QCOMPARE(field->SpinLowest(), 1);
        QCOMPARE(field->SpinHighest(), 9);
        field->setFocus();
        field->Edit()->setText("2");
        // The first key goes from 2 to 1 and the second must stay there: the spin stops at its
        // lowest value and does not wrap round to 9. The keys go to the field, and its line edit
        // has to follow.
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(field->Edit()->text(), QStringLiteral("1"));
    }
}

void CgenTabTest::ControlsSitInTheirGroups() {
    Start(BaseImage());
    // Looks only at the direct parent. A control placed elsewhere yields an empty title, so the
    // comparison fails instead of a null box being used.
    const auto titleOf = [this](int id) {
        auto* box = qobject_cast<QGroupBox*>(Control(id)->parentWidget());
        return box != nullptr ? box->title() : QString();
    };
    QCOMPARE(titleOf(cgen_id::kCrawlReps), QStringLiteral("Crawl"));
    QCOMPARE(titleOf(cgen_id::kCrawlRwt), QStringLiteral("Crawl"));
    QCOMPARE(titleOf(cgen_id::kCodiPlain), QStringLiteral("Codi Mode"));
    QCOMPARE(titleOf(cgen_id::kCodiFancy), QStringLiteral("Codi Mode"));
    for (const int id : {cgen_id::kSpanish, cgen_id::kEnglish, cgen_id::kBoth})
        QCOMPARE(titleOf(id), QStringLiteral("Language"));
}

void CgenTabTest::RefreshShowsTheOpenedFile() {
    Start(BaseImage());
    SettingsImage second = BaseImage();
    second[65] = 8;
    WriteWord(second, 48, 2);
    second[285] = 1;
    // The fixture's own image is replaced along with the members, so that both describe the second
    // file. The members must be filled before the refresh, which reads the controls' new values
    // from them.
    mImage = second;
    ImageToPages(second, 5, mMembers);
    mPage->RefreshFromMembers();
    QCOMPARE(Number(cgen_id::kCrawlReps)->Edit()->text(), QStringLiteral("8"));
    QVERIFY(qobject_cast<QRadioButton*>(Control(cgen_id::kBoth))->isChecked());
    QVERIFY(qobject_cast<QCheckBox*>(Control(cgen_id::kVdsRelay))->isChecked());
    QVERIFY(mPage->OnKillActive());
    // Leaving the page straight after the refresh must give back the second file, with nothing
    // left over from the first.
    QCOMPARE(ImageDifference(Written(), second), QString());
}

void CgenTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    // The check returns a text describing what is wrong, so an empty string means that every name
    // fits.
    QCOMPARE(CheckAccessibleNames(mPage.get(), CgenFieldTable()), QString());
}

void CgenTabTest::EveryControlHasItsPopupText() {
    std::vector<int> ids = ControlIdsOf(CgenFieldTable());
    // These two label ids are added by hand to those taken from the field table, so that their
    // popup texts are checked as well.
    for (const int label : {1461, 1462})
        ids.push_back(label);
    QCOMPARE(CheckPopupTexts(ids, 5001), QString());
}

// Widgets need a running application object, which this macro creates before it runs the tests.
QTEST_MAIN(CgenTabTest)
#include "CgenTabTest.moc"
