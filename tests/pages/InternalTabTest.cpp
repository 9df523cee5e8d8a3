// The Internal page: range checks in order with their messages and focus, the bytes each
// edit writes (the whole image compared), digits-only fields, the spin ranges, the
// never-editable "Allow build EAN", the warning, the refresh and the accessible names.
#include "pages/InternalTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/InternalFields.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using InternalPageTest = FixedPageTest<CInternalTab, &PageMembers::mInternal>;

// Checks the page against a small image with known values, mostly by leaving the page and
// comparing the whole resulting image with the expected one, so that a stray write to a
// neighbouring byte shows up as well. Start puts an image on the page, the test edits controls,
// OnKillActive runs the range checks, and Written gives the image that results. The comparing
// helpers return a text that is empty when all is well, so a failed comparison prints what was
// wrong.
class InternalTabTest : public InternalPageTest {
    Q_OBJECT
private slots:
    // Qt Test runs a function ending in _data first and then its partner once per row. The names
    // in QFETCH and QTEST must match the column names added there.
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void FieldsTakeDigitsOnly();
    void SpinsHaveTheirRanges();
    void AllowBuildEanIsNeverEditable_data();
    void AllowBuildEanIsNeverEditable();
    void WarningSitsBesideTheFields();
    void RefreshShowsTheOpenedFile();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();

private:
    // Gives the line edit inside a numbered field. The page must exist, so call Start first.
    QLineEdit* Edit(int id) const { return mPage->EditOf(id); }
};

namespace {

// The numbers all lie within their fields' ranges, so a refusal can only come from a test's own
// edit. They are also nonzero, so writing a zero shows up as a change.
SettingsImage BaseImage() {
    SettingsImage image{};
    WriteWord(image, 38, 250);   // PTT delay
    WriteWord(image, 123, 4000); // NV stored length
    WriteWord(image, 184, 120);  // softdog timeout
    image[215] = 30;             // day only delay
    WriteWord(image, 216, 15);   // ready max delay
    image[224] = 1;              // allow build EAN
    return image;
}

} // namespace

void InternalTabTest::ChecksRefuseWithMessageAndFocus_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    using namespace internal_id;
    // Packs one edit as "id=text", which the test splits again at the first equals sign. The text
    // may be empty.
    const auto edit = [](int id, const char* text) { return QStringLiteral("%1=%2").arg(id).arg(text); };
    QTest::newRow("nv 65536") << QStringList{edit(kNvStoredLength, "65536")}
                              << "Please enter an integer between 0 and 65535." << kNvStoredLength;
    // Text that gives no number gets a different message from a number that is out of range.
    QTest::newRow("nv empty") << QStringList{edit(kNvStoredLength, "")}
                              << "Please enter a positive integer." << kNvStoredLength;
    QTest::newRow("day only 256") << QStringList{edit(kDayOnlyDelay, "256")}
                                  << "Please enter an integer between 0 and 255." << kDayOnlyDelay;
    QTest::newRow("ptt 1001") << QStringList{edit(kPttDelay, "1001")}
                              << "Please enter an integer between 0 and 1000." << kPttDelay;
    QTest::newRow("ready 256") << QStringList{edit(kReadyMaxDelay, "256")}
                               << "Please enter an integer between 0 and 255." << kReadyMaxDelay;
    QTest::newRow("softdog 32768") << QStringList{edit(kSoftdogTimeout, "32768")}
                                   << "Please enter an integer between 0 and 32767."
                                   << kSoftdogTimeout;
    // Too large for 32 bits, so it is refused as not being a number at all, whereas 32768 above
    // gets the range message.
    QTest::newRow("softdog 5000000000")
        << QStringList{edit(kSoftdogTimeout, "5000000000")} << "Please enter a positive integer."
        << kSoftdogTimeout;
    // In the page's order: NV stored length before PTT delay before softdog timeout.
    QTest::newRow("first in order")
        << QStringList{edit(kSoftdogTimeout, "40000"), edit(kPttDelay, "2000"),
                       edit(kNvStoredLength, "70000")}
        << "Please enter an integer between 0 and 65535." << kNvStoredLength;
    // The earlier field wins whatever the kind of error: the range error in PTT delay is reported,
    // not the empty ready max delay after it.
    QTest::newRow("ptt before ready")
        << QStringList{edit(kReadyMaxDelay, ""), edit(kPttDelay, "2000")}
        << "Please enter an integer between 0 and 1000." << kPttDelay;
}

void InternalTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Start(BaseImage());
    // QLineEdit::setText does not consult a validator, so values that typing might not allow still
    // reach the page's checks.
    for (const QString& e : edits)
        Edit(e.section('=', 0, 0).toInt())->setText(e.section('=', 1));
    QVERIFY(!mPage->OnKillActive());
    // Comparing the whole list also proves that only one message appears, even in the rows with
    // several bad fields.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    // The focused widget may be the line edit inside a field and not the numbered control itself,
    // hence the search for the nearest control id.
    QCOMPARE(NearestControlId(mPage->focusWidget()), focus);
    // The refused field and those after it keep their stored values.
    QCOMPARE(ImageDifference(Written(), mImage), QString());
}

void InternalTabTest::EditsWriteExactlyTheirBytes_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    using namespace internal_id;
    // The byte arrays are given explicit lengths because many contain zero bytes, at which a plain
    // C string would end.
    QTest::newRow("nv 65535") << kNvStoredLength << "65535" << 123 << QByteArray("\xFF\xFF", 2);
    QTest::newRow("nv 0") << kNvStoredLength << "0" << 123 << QByteArray("\0\0", 2);
    // This field is a single byte directly before the ready max delay word at 216. Writing two
    // bytes here would damage that word, and the image comparison would show it.
    QTest::newRow("day only 255") << kDayOnlyDelay << "255" << 215 << QByteArray("\xFF", 1);
    // Words are stored low byte first: 1000 is 3 * 256 + 232, which gives E8 03.
    QTest::newRow("ptt 1000") << kPttDelay << "1000" << 38 << QByteArray("\xE8\x03", 2);
    QTest::newRow("ready 255") << kReadyMaxDelay << "255" << 216 << QByteArray("\xFF\0", 2);
    QTest::newRow("softdog 32767") << kSoftdogTimeout << "32767" << 184
                                   << QByteArray("\xFF\x7F", 2);
    // The field keeps the text "0007" as typed, while the image receives the plain number 7.
    QTest::newRow("leading zeros") << kPttDelay << "0007" << 38 << QByteArray("\x07\0", 2);
}

void InternalTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    // The old text is deleted and the new one typed key by key, so the value passes through the
    // field's input filtering as it would for a user, unlike setText in the refusal test.
    Edit(field)->selectAll();
    QTest::keyClick(Edit(field), Qt::Key_Delete);
    QTest::keyClicks(Edit(field), typed);
    QCOMPARE(Edit(field)->text(), typed);
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    // The expected image is the starting one with only these bytes replaced, so a change anywhere
    // else fails the test.
    const SettingsImage expected = WithBytes(mImage, offset, bytes);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void InternalTabTest::FieldsTakeDigitsOnly() {
    Start(BaseImage());
    for (const auto& row : InternalFieldTable()) {
        // The table also describes controls that are not number fields, and those have no digits
        // to filter.
        if (!row.spec.IsNumber())
            continue;
        QLineEdit* field = Edit(row.spec.id);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Sign, letter, space, plus and point are dropped one by one while the digits around them
        // are kept. The remaining 123 is within the range of all the number fields.
        QTest::keyClicks(field, "-1a 2+.3");
        QCOMPARE(field->text(), QStringLiteral("123"));
    }
}

void InternalTabTest::SpinsHaveTheirRanges() {
    Start(BaseImage());
    using namespace internal_id;
    QVERIFY(!qobject_cast<CNumberField*>(FindControl(mPage.get(), kNvStoredLength))->HasSpin());
    const std::pair<int, int> spins[] = {
        {kDayOnlyDelay, 255}, {kPttDelay, 1000}, {kReadyMaxDelay, 255}, {kSoftdogTimeout, 32767}};
    for (const auto& [id, highest] : spins) {
        auto* field = qobject_cast<CNumberField*>(FindControl(mPage.get(), id));
        QVERIFY(field->HasSpin());
        QCOMPARE(field->SpinLowest(), 0);
        QCOMPARE(field->SpinHighest(), highest);
        // Starts one below the top and steps by ten, so the spin has to stop at its limit: for 255
        // it goes from 254 to 255, not to 264.
        field->Edit()->setText(QString::number(highest - 1));
        field->stepBy(10);
        QCOMPARE(field->Edit()->text(), QString::number(highest));
    }
}

void InternalTabTest::AllowBuildEanIsNeverEditable_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << int(Qt::Unchecked);
    QTest::newRow("1") << 1 << int(Qt::Checked);
    // A stored value other than 0 or 1 appears as the third state, so it is not mistaken for a
    // plain yes.
    QTest::newRow("7") << 7 << int(Qt::PartiallyChecked);
}

void InternalTabTest::AllowBuildEanIsNeverEditable() {
    QFETCH(int, stored);
    SettingsImage image = BaseImage();
    image[224] = static_cast<std::uint8_t>(stored);
    Start(image);
    auto* box = qobject_cast<QCheckBox*>(FindControl(mPage.get(), internal_id::kAllowBuildEan));
    QVERIFY(box != nullptr);
    QVERIFY(!box->isEnabled());
    QTEST(int(box->checkState()), "shown");
    // Either of these would toggle an enabled check box; here the state must stay as it was.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Space);
    QTEST(int(box->checkState()), "shown");
    // Shown again after leaving: still not enabled, and the byte stays as stored.
    QVERIFY(mPage->OnKillActive());
    mPage->OnSetActive();
    QVERIFY(!box->isEnabled());
    QVERIFY(mPage->OnKillActive());
    // This matters most for 7, which must not be turned into 0 or 1 merely because the page was
    // shown and left.
    QCOMPARE(ImageDifference(Written(), mImage), QString());
}

void InternalTabTest::WarningSitsBesideTheFields() {
    Start(BaseImage());
    mPage->resize(700, 300);
    // Lets the pending layout events run, so the positions compared below belong to the new size.
    QTest::qWait(0);
    QCOMPARE(mPage->Warning()->text(),
             QStringLiteral("Warning.  Changing any of these values may result in improper "
                            "operation of the OVRIN.  Do not change these settings without "
                            "assistance from OVRIN technical support."));
    QVERIFY(mPage->Warning()->isVisible());
    const QWidget* ptt = FindControl(mPage.get(), internal_id::kPttDelay);
    // The right edge of the PTT field is mapped into the page's coordinates, so that it can be
    // compared with the left edge of the warning.
    QVERIFY(ptt->mapTo(mPage.get(), QPoint(ptt->width(), 0)).x() <= mPage->Warning()->x());
}

void InternalTabTest::RefreshShowsTheOpenedFile() {
    Start(BaseImage());
    SettingsImage second = BaseImage();
    WriteWord(second, 38, 999);
    second[224] = 0;
    WriteWord(second, 184, 60000); // above its range: shown and kept
    // Both the image and the members are replaced before the refresh, because the page takes its
    // values from the members while the final comparison is made on images.
    mImage = second;
    ImageToPages(second, 5, mMembers);
    mPage->RefreshFromMembers();
    QCOMPARE(Edit(internal_id::kPttDelay)->text(), QStringLiteral("999"));
    QCOMPARE(Edit(internal_id::kSoftdogTimeout)->text(), QStringLiteral("60000"));
    QVERIFY(!qobject_cast<QCheckBox*>(FindControl(mPage.get(), internal_id::kAllowBuildEan))
                 ->isChecked());
    // The 60000 was not edited, so leaving succeeds and keeps it, although typing a number above
    // 32767 would be refused.
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), second), QString());
}

void InternalTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    QCOMPARE(CheckAccessibleNames(mPage.get(), InternalFieldTable()), QString());
}

void InternalTabTest::EveryControlHasItsPopupText() {
    std::vector<int> ids = ControlIdsOf(InternalFieldTable());
    // The labels the help map sends to their controls.
    for (const int label : {1466, 1467, 1468, 1469, 1470})
        ids.push_back(label);
    QCOMPARE(CheckPopupTexts(ids, 5009), QString());
}

// Supplies main with a QApplication and runs the slots. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(InternalTabTest)
#include "InternalTabTest.moc"
