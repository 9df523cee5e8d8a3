// The MHZ Sub Alert page: range checks in order with their messages and focus, the bytes each
// edit writes (the whole image compared), a spin range wider than the check, digits-only
// fields, a stored mode no button carries, the nested NV Audio groups, the refresh, the
// accessible names and the popup help of its controls.
#include "pages/MhzTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/MhzFields.h"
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

using MhzPageTest = FixedPageTest<CMHZTab, &PageMembers::mMhz>;

// Each test that needs the page calls Start with an image, works the controls, and then calls
// OnKillActive, which checks the fields and returns false when it refuses. Written() is then
// compared with an expected image; ImageDifference gives an empty string when the two agree, so a
// stray byte anywhere fails the test, not just a wrong one at the edited offset.
class MhzTabTest : public MhzPageTest {
    Q_OBJECT
private slots:
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void TuneToChannelSpinReachesZeroWhichIsRefused();
    void SpinsHaveTheirRanges();
    void FieldsTakeDigitsOnly();
    void StoredModeNoButtonCarriesIsKept();
    void NvAudioGroupHoldsChipAndLeadIn();
    void RefreshShowsTheOpenedFile();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();

};

namespace {

// The stored values differ from what the rows of EditsWriteExactlyTheirBytes write, so an edit
// that stored nothing could not pass there. A new row should keep to this: the mode word starts at
// 1, for example, and the rows change it to 0, 2 and 3.
SettingsImage BaseImage() {
    SettingsImage image{};
    WriteWord(image, 69, 1);   // Mode 1
    WriteWord(image, 71, 12);  // tune to channel
    // Fills the two bytes between the channel word (71 and 72) and the attention word (75 and 76).
    // A write to either that is too wide or lands one word off changes this pattern and shows in
    // the comparison.
    WriteWord(image, 73, 0xBEEF); // not interpreted
    WriteWord(image, 75, 8);   // attention duration
    WriteWord(image, 77, 3);   // repeats
    WriteWord(image, 79, 1);   // user page
    image[135] = 1;            // lead-in Pre
    image[186] = 1;            // 10 seconds
    WriteWord(image, 218, 2);  // tune to repeats
    image[274] = 0;            // All Channel
    return image;
}

} // namespace

// A row holds its edits as "id=text" strings, then the one message expected and the id of the
// control that must get the focus. The refused numbers lie just outside the limits: 61 for 0 to
// 60, 256 for 0 to 255, 0 and 256 for 1 to 255, 11 for 0 to 10.
void MhzTabTest::ChecksRefuseWithMessageAndFocus_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    using namespace mhz_id;
    const auto edit = [](int id, const char* text) { return QStringLiteral("%1=%2").arg(id).arg(text); };
    QTest::newRow("attention 61") << QStringList{edit(kAttnDuration, "61")}
                                  << "Please enter an integer between 0 and 60." << kAttnDuration;
    // An empty field is not taken as 0, which would be in range here. It is refused with a message
    // of its own that names no limits.
    QTest::newRow("attention empty") << QStringList{edit(kAttnDuration, "")}
                                     << "Please enter an integer." << kAttnDuration;
    QTest::newRow("repeats 256") << QStringList{edit(kRepeats, "256")}
                                 << "Please enter an integer between 0 and 255." << kRepeats;
    // The spin of this field goes down to 0, so this value can be reached without typing; only the
    // check on leaving stops it.
    QTest::newRow("channel 0") << QStringList{edit(kTuneToChannel, "0")}
                               << "Please enter an integer between 1 and 255." << kTuneToChannel;
    QTest::newRow("channel 256") << QStringList{edit(kTuneToChannel, "256")}
                                 << "Please enter an integer between 1 and 255." << kTuneToChannel;
    QTest::newRow("tune repeats 11") << QStringList{edit(kTuneToRepeats, "11")}
                                     << "Please enter an integer between 0 and 10."
                                     << kTuneToRepeats;
    // In the page's order: attention duration, repeats, tune to channel, tune to repeats.
    QTest::newRow("first in order")
        << QStringList{edit(kTuneToRepeats, "11"), edit(kTuneToChannel, "0"),
                       edit(kRepeats, "999")}
        << "Please enter an integer between 0 and 255." << kRepeats;
}

// The page must stop at its first bad field: one message, focus on that field, nothing stored. In
// the row "first in order" three fields are bad, yet only the repeats message may appear.
void MhzTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Start(BaseImage());
    // setText is not held back by a line edit's validator, so out-of-range text reaches the check.
    // The part before the first '=' is the id and the rest is the text; an edit ending in '='
    // gives an empty text, which the "attention empty" row relies on.
    for (const QString& e : edits)
        Number(e.section('=', 0, 0).toInt())->Edit()->setText(e.section('=', 1));
    QVERIFY(!mPage->OnKillActive());
    // Comparing the whole list also proves that no second message followed the first.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    QCOMPARE(NearestControlId(mPage->focusWidget()), focus);
    // A refused leave must not store a part of the page: the written image is still the one the
    // test started from.
    QCOMPARE(ImageDifference(Written(), mImage), QString());
}

// The edit is a small command, "click id" or "type id text", followed by the offset of the first
// byte and the bytes expected there. Words are stored low byte first, so mode 2 at offset 69 is 02
// 00. The typed numbers are limits that must still be accepted, the counterparts of the refused
// ones in ChecksRefuseWithMessageAndFocus_data.
void MhzTabTest::EditsWriteExactlyTheirBytes_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    using namespace mhz_id;
    const auto click = [](int id) { return QStringLiteral("click %1").arg(id); };
    // The length is given because a QByteArray built from the bare literal would end at its first
    // zero byte and come out empty.
    QTest::newRow("mode none") << click(kModeNone) << 69 << QByteArray("\0\0", 2);
    QTest::newRow("mode 2") << click(kMode2) << 69 << QByteArray("\2\0", 2);
    QTest::newRow("mode 3") << click(kMode3) << 69 << QByteArray("\3\0", 2);
    QTest::newRow("details only") << click(kRwtDetailsOnly) << 274 << QByteArray("\1", 1);
    QTest::newRow("chip none") << click(kChipNone) << 186 << QByteArray("\0", 1);
    QTest::newRow("chip 40") << click(kChip40Seconds) << 186 << QByteArray("\2", 1);
    QTest::newRow("lead-in post") << click(kLeadInPost) << 135 << QByteArray("\2", 1);
    QTest::newRow("lead-in none") << click(kLeadInNone) << 135 << QByteArray("\0", 1);
    // The user page box fills a word, unlike the single bytes at 135, 186 and 274, so both bytes
    // are expected. It starts ticked and the click clears it.
    QTest::newRow("user page off") << click(kUserPage) << 79 << QByteArray("\0\0", 2);
    QTest::newRow("attention 60") << "type 1276 60" << 75 << QByteArray("\x3C\0", 2);
    QTest::newRow("repeats 255") << "type 1278 255" << 77 << QByteArray("\xFF\0", 2);
    QTest::newRow("channel 255") << "type 1033 255" << 71 << QByteArray("\xFF\0", 2);
    QTest::newRow("channel 1") << "type 1033 1" << 71 << QByteArray("\1\0", 2);
    QTest::newRow("tune repeats 10") << "type 1036 10" << 218 << QByteArray("\x0A\0", 2);
}

// Does one edit, leaves the page and expects the starting image with only the row's bytes
// replaced. For "attention 60" byte 75 becomes 0x3C and byte 76 stays 0.
void MhzTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(QString, edit);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    const QStringList parts = edit.split(' ');
    if (parts[0] == "click") {
        // The cast goes to the common base class, so the same command works for radio buttons and
        // check boxes.
        qobject_cast<QAbstractButton*>(Control(parts[1].toInt()))->click();
    } else {
        QLineEdit* field = Number(parts[1].toInt())->Edit();
        // Without the selection the keys would be added to the stored number: 12 followed by 255
        // instead of 255.
        field->selectAll();
        QTest::keyClicks(field, parts[2]);
        // Shows that the field took the keys as typed, so a later difference in the image comes
        // from storing and not from typing.
        QCOMPARE(field->text(), parts[2]);
    }
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    const SettingsImage expected = WithBytes(mImage, offset, bytes);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

// The spin's lowest value is 0 while the check starts at 1. From 1 the first Down gives 0, the
// second leaves it at 0, and leaving the page is then refused. Raising the spin's lowest value to
// 1 would break this test.
void MhzTabTest::TuneToChannelSpinReachesZeroWhichIsRefused() {
    SettingsImage image = BaseImage();
    WriteWord(image, 71, 1);
    Start(image);
    CNumberField* channel = Number(mhz_id::kTuneToChannel);
    channel->setFocus();
    // The key goes to the number field itself, not to its inner line edit.
    QTest::keyClick(channel, Qt::Key_Down);
    QCOMPARE(channel->Edit()->text(), QStringLiteral("0"));
    QTest::keyClick(channel, Qt::Key_Down);
    QCOMPARE(channel->Edit()->text(), QStringLiteral("0"));
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 1 and 255."});
    QCOMPARE(NearestControlId(mPage->focusWidget()), mhz_id::kTuneToChannel);
}

// For three of the fields the spin has the same limits as the check; tune to channel is the
// exception, with 0 against 1 at the low end.
void MhzTabTest::SpinsHaveTheirRanges() {
    Start(BaseImage());
    using namespace mhz_id;
    const std::tuple<int, int, int> spins[] = {
        {kAttnDuration, 0, 60}, {kRepeats, 0, 255}, {kTuneToChannel, 0, 255}, {kTuneToRepeats, 0, 10}};
    for (const auto& [id, lowest, highest] : spins) {
        QVERIFY(Number(id)->HasSpin());
        QCOMPARE(Number(id)->SpinLowest(), lowest);
        QCOMPARE(Number(id)->SpinHighest(), highest);
    }
}

// Goes through the page's field table, so a number field added there is tested without a change
// here. The 45 left behind is above the 0 to 10 of tune to repeats: typing filters characters
// only, and the range is checked on leaving.
void MhzTabTest::FieldsTakeDigitsOnly() {
    Start(BaseImage());
    for (const auto& row : MhzFieldTable()) {
        if (!row.spec.IsNumber())
            continue;
        QLineEdit* field = Number(row.spec.id)->Edit();
        // The stored number is removed first, otherwise the digits would join it and the text
        // would not be 45.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, "-4x5");
        QCOMPARE(field->text(), QStringLiteral("45"));
    }
}

// A value outside the choices must survive a visit to the page. Mode 5 and chip 9 match no button,
// so no mode button is checked, a note shows the 5, and leaving writes both values back unchanged.
void MhzTabTest::StoredModeNoButtonCarriesIsKept() {
    SettingsImage image = BaseImage();
    WriteWord(image, 69, 5);
    image[186] = 9;
    Start(image);
    for (const int id : {mhz_id::kModeNone, mhz_id::kMode1, mhz_id::kMode2, mhz_id::kMode3})
        QVERIFY(!qobject_cast<QRadioButton*>(Control(id))->isChecked());
    // The note belongs to the group of mode buttons and is looked up by the id of the None button.
    QLabel* note = mPage->NoteOf(mhz_id::kModeNone);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("(stored value 5)"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    // The user chooses a mode: it is stored, and the note goes.
    qobject_cast<QRadioButton*>(Control(mhz_id::kMode1))->click();
    QVERIFY(!note->isVisible());
    QVERIFY(mPage->OnKillActive());
    // Only the mode was chosen, so the expected image still has the 9 at offset 186: replacing one
    // odd value must not reset the other.
    SettingsImage expected = mImage;
    WriteWord(expected, 69, 1);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void MhzTabTest::NvAudioGroupHoldsChipAndLeadIn() {
    Start(BaseImage());
    // Gives an empty title for a parent that is no group box, so a wrong layout shows as a failed
    // comparison instead of a null pointer access.
    const auto titleOf = [](QWidget* w) {
        auto* box = qobject_cast<QGroupBox*>(w);
        return box != nullptr ? box->title() : QString();
    };
    QWidget* chip = Control(mhz_id::kChipNone)->parentWidget();
    QWidget* leadIn = Control(mhz_id::kLeadInNone)->parentWidget();
    QCOMPARE(titleOf(chip), QStringLiteral("Chip installed"));
    QCOMPARE(titleOf(leadIn), QStringLiteral("Lead In"));
    QCOMPARE(titleOf(chip->parentWidget()), QStringLiteral("NV Audio"));
    // Both boxes must share the same parent widget; equal titles alone would also be met by two
    // separate NV Audio boxes.
    QCOMPARE(leadIn->parentWidget(), chip->parentWidget());
    QCOMPARE(titleOf(Control(mhz_id::kModeNone)->parentWidget()), QStringLiteral("MHZ Mode Enable"));
    QCOMPARE(titleOf(Control(mhz_id::kRwtAllChannel)->parentWidget()), QStringLiteral("RWT Mode"));
    QStringList texts;
    // findChildren also looks into nested widgets, so the exact list of three proves that no
    // lead-in button ended up inside the chip box.
    for (QAbstractButton* button : Control(mhz_id::kChipNone)->parentWidget()->findChildren<QRadioButton*>())
        texts << button->text();
    QCOMPARE(texts, (QStringList{"None", "10 Seconds", "40 Seconds"}));
}

// The order matters: the members are filled from the second image first, then RefreshFromMembers
// brings them into the controls. The second image differs in mode, RWT mode and channel, so
// controls left as they were would be noticed.
void MhzTabTest::RefreshShowsTheOpenedFile() {
    Start(BaseImage());
    SettingsImage second = BaseImage();
    WriteWord(second, 69, 3);
    second[274] = 1;
    WriteWord(second, 71, 0); // below its range: shown and kept
    mImage = second;
    ImageToPages(second, 5, mMembers);
    mPage->RefreshFromMembers();
    QVERIFY(qobject_cast<QRadioButton*>(Control(mhz_id::kMode3))->isChecked());
    QVERIFY(qobject_cast<QRadioButton*>(Control(mhz_id::kRwtDetailsOnly))->isChecked());
    QCOMPARE(Number(mhz_id::kTuneToChannel)->Edit()->text(), QStringLiteral("0"));
    // The channel 0 that is refused when typed over 12 passes here, because it was read from the
    // file and not edited. Checking unchanged values too would trap the user on a page whose file
    // holds such a value.
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(ImageDifference(Written(), second), QString());
}

void MhzTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    QCOMPARE(CheckAccessibleNames(mPage.get(), MhzFieldTable()), QString());
}

// The check works from ids alone, so no page is started. The ids of four labels are added by hand
// to those the field table gives.
void MhzTabTest::EveryControlHasItsPopupText() {
    std::vector<int> ids = ControlIdsOf(MhzFieldTable());
    for (const int label : {1421, 1422, 1423, 1424})
        ids.push_back(label);
    QCOMPARE(CheckPopupTexts(ids, 5004), QString());
}

// The test class is declared in a .cpp file, so the meta-object code that moc generates for it has
// to be included here, below the class.
QTEST_MAIN(MhzTabTest)
#include "MhzTabTest.moc"
