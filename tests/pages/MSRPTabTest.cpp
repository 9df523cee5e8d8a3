// The MSRP page: call signs shown without their trailing spaces and stored padded, the checks
// with their messages and focus, the bytes each edit writes (the whole image compared),
// stored values the controls cannot show, and the accessible names.
#include "pages/MSRPTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/ConfigBlock.h"
#include "model/MsrpFields.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using MSRPPageTest = FixedPageTest<CMSRPTab, &PageMembers::mMsrp>;

// Compares whole images rather than single values, so a byte written in the wrong place fails as
// surely as a wrong value. BaseImage() supplies a patterned image, Start() shows the page over it,
// and the test edits controls and calls OnKillActive(). The expected image is built apart from the
// page, by applying the same changes with Set() and SetCallSign(), and is compared with Written().
class MSRPTabTest : public MSRPPageTest {
    Q_OBJECT
private slots:
    void CallSignsShowTrimmedAndAreStoredPadded();
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void EditsWriteTheirBytes();
    void StoredValuesAreKeptUntilChanged();
    void StationSpinsStopAtFour();
    void StationFieldsTakeDigitsOnly();
    void AccessibleNamesAreTheLabels();

private:
    QLineEdit* Edit(int id) const;
};

namespace {

// Looks a field up by its key. The key must exist: Q_ASSERT stops a wrong one in debug builds, and
// the pointer is dereferenced right after it.
const ConfigField& Field(const std::string& key) {
    const ConfigField* field = FindConfigField(key);
    Q_ASSERT(field != nullptr);
    return *field;
}

// Writes the nine bytes raw, eight characters and a terminator, without padding or checking, so
// tests can also store call signs the page would never write. The array must hold nine bytes;
// callers pass the length because a plain literal would end at its first zero.
void SetCallSign(SettingsImage& image, std::size_t station, const QByteArray& nineBytes) {
    const ConfigField& field = Field(MsrpStationKey(station, "call sign"));
    for (int i = 0; i < 9; ++i)
        image[field.offset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(nineBytes.at(i));
}

// Puts one numeric item of a station into an image. It serves both for preparing input and for
// building the expected result.
void Set(SettingsImage& image, std::size_t station, const char* item, std::int32_t value) {
    WriteConfigField(image, Field(MsrpStationKey(station, item)), value);
}

// Stations 1 to 4 with padded call signs, modes 0 to 2 and relays on stations 0 to 4.
SettingsImage BaseImage() {
    SettingsImage image{};
    // Neighbouring bytes differ, so a stray or shifted write shows up. The value is cut to a byte:
    // offset 51 gives 258, stored as 2. This must come first, as the lines below overwrite parts
    // of it.
    for (std::size_t offset = 0; offset < 291; ++offset)
        image[offset] = static_cast<std::uint8_t>(offset * 5 + 3);
    // The cases are a short name, a blank one, one with a space inside and one that fills all
    // eight characters.
    const QByteArray callSigns[] = {QByteArray("AB      \0", 9), QByteArray("        \0", 9),
                                    QByteArray("KAB 12  \0", 9), QByteArray("LONGNAME\0", 9)};
    // For station indexes 0 to 3 the enable values are 0, 1, 0, 1 and the modes 0, 1, 2, 0.
    for (std::size_t n = 0; n < kMsrpStationCount; ++n) {
        SetCallSign(image, n, callSigns[n]);
        Set(image, n, "enable", n % 2);
        Set(image, n, "mode", static_cast<std::int32_t>(n % 3));
    }
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        image[config_offset::kMsrpRelay + r] = static_cast<std::uint8_t>(r % 5);
    return image;
}

} // namespace

// Returns the line edit behind an id. For a relay station, Control() finds the CNumberField around
// it instead, so the two can be different widgets.
QLineEdit* MSRPTabTest::Edit(int id) const {
    return mPage->EditOf(id);
}

void MSRPTabTest::CallSignsShowTrimmedAndAreStoredPadded() {
    Start(BaseImage());
    const QString shown[] = {"AB", "", "KAB 12", "LONGNAME"};
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        QCOMPARE(Edit(kMsrpStationIds[n].callSign)->text(), shown[n]);
    // Eight characters leave room for the terminating zero in the nine stored bytes.
    QCOMPARE(Edit(kMsrpStationIds[0].callSign)->maxLength(), 8);

    // Left alone, every call sign goes back as it was.
    QVERIFY(mPage->OnKillActive());
    // Trimming for display loses nothing: padding on the way back restores the same bytes, even
    // for the blank call sign.
    QCOMPARE(Written(), BaseImage());
    // Shown again, still without the spaces.
    mPage->OnSetActive();
    QCOMPARE(Edit(kMsrpStationIds[0].callSign)->text(), QStringLiteral("AB"));

    // Six characters, so two spaces and the zero must follow in the image.
    Edit(kMsrpStationIds[0].callSign)->setText(QStringLiteral("W1/(X)"));
    // An emptied call sign is stored as eight spaces and a zero, not as nine zeros.
    Edit(kMsrpStationIds[2].callSign)->setText(QString());
    Edit(kMsrpStationIds[3].callSign)->setText(QStringLiteral("K9"));
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    // Starting from the base image also demands that the untouched second station and all other
    // bytes stay as they were.
    SettingsImage expected = BaseImage();
    SetCallSign(expected, 0, QByteArray("W1/(X)  \0", 9));
    SetCallSign(expected, 2, QByteArray("        \0", 9));
    SetCallSign(expected, 3, QByteArray("K9      \0", 9));
    QCOMPARE(Written(), expected);
}

void MSRPTabTest::ChecksRefuseWithMessageAndFocus_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const int station1 = kMsrpStationIds[0].callSign;
    const int station4 = kMsrpStationIds[3].callSign;
    QTest::newRow("lower case") << station4 << "kab" << "callsign must be uppercase letters, numbers, space, and '/()'";
    QTest::newRow("a dash") << station1 << "W-1" << "callsign must be uppercase letters, numbers, space, and '/()'";
    QTest::newRow("station 5") << kMsrpRelayIds[0].field << "5" << "Please enter an integer between 0 and 4.";
    // The low byte of 260 is 4, a valid station, so this row fails if the number is cut to a byte
    // before the check.
    QTest::newRow("station 260") << kMsrpRelayIds[7].field << "260" << "Please enter an integer between 0 and 4.";
    QTest::newRow("station -1") << kMsrpRelayIds[3].field << "-1" << "Please enter an integer between 0 and 4.";
    // Text that is no number gets a message of its own, without the range.
    QTest::newRow("station not a number") << kMsrpRelayIds[4].field << "x" << "Please enter an integer.";
}

// A refused field shows its message, takes the focus and keeps the page; the image keeps
// what the field held.
void MSRPTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Start(BaseImage());
    QLineEdit* edit = Edit(id);
    QVERIFY(edit != nullptr);
    // setText() puts the text in whole; typed as keys, the minus sign and the letter would not
    // reach a station field.
    edit->setText(text);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string(kAppName));
    // The focus may be on the line edit itself or on the number field that contains it.
    QVERIFY(mPage->focusWidget() == edit || mPage->focusWidget() == Control(id));
    // A refused number leaves its member as it was (a refused call sign has been read).
    if (message.startsWith("Please"))
        QCOMPARE(Written(), BaseImage());
}

void MSRPTabTest::EditsWriteTheirBytes() {
    Start(BaseImage());
    // click() toggles the box, so the outcome depends on the base image: station 0 starts at 0,
    // station 1 at 1.
    qobject_cast<QCheckBox*>(Control(kMsrpStationIds[0].enable))->click();   // 0 -> 1
    qobject_cast<QCheckBox*>(Control(kMsrpStationIds[1].enable))->click();   // 1 -> 0
    // The index of a radio button in mode[] is the value stored for it: button 2 writes mode 2.
    qobject_cast<QRadioButton*>(Control(kMsrpStationIds[0].mode[2]))->click(); // Timed
    qobject_cast<QRadioButton*>(Control(kMsrpStationIds[2].mode[1]))->click(); // Auto
    Edit(kMsrpRelayIds[1].field)->setText(QStringLiteral("4"));
    // A leading blank is accepted. Relay 6 held 1 (6 % 5), so the 0 is a real change.
    Edit(kMsrpRelayIds[6].field)->setText(QStringLiteral(" 0"));
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    SettingsImage expected = BaseImage();
    Set(expected, 0, "enable", 1);
    Set(expected, 1, "enable", 0);
    Set(expected, 0, "mode", 2);
    Set(expected, 2, "mode", 1);
    // Each relay has a single byte, at its index from kMsrpRelay.
    expected[config_offset::kMsrpRelay + 1] = 4;
    expected[config_offset::kMsrpRelay + 6] = 0;
    QCOMPARE(Written(), expected);
}

// Values that no control can show (an enable byte of 5, a mode of 9, a station of 7, a call
// sign in lower case or without its terminating zero) go back as they were.
void MSRPTabTest::StoredValuesAreKeptUntilChanged() {
    SettingsImage image = BaseImage();
    Set(image, 0, "enable", 5);
    Set(image, 1, "mode", 9);
    image[config_offset::kMsrpRelay + 2] = 7;
    SetCallSign(image, 2, QByteArray("abc\0\0\0\0\0\0", 9));
    // Eight characters and a space fill all nine bytes, leaving no terminator.
    SetCallSign(image, 3, QByteArray("NINECHAR ", 9));
    Start(image);
    // The box shows a third state for 5, which is neither off nor on, so leaving the page need not
    // turn it into 0 or 1.
    QCOMPARE(qobject_cast<QCheckBox*>(Control(kMsrpStationIds[0].enable))->checkState(),
             Qt::PartiallyChecked);
    // The lower case call sign and station 7 would be refused if typed; as stored values left
    // alone they pass.
    QVERIFY(mPage->OnKillActive());
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    // Expected starts from the altered image, not from BaseImage(): the odd bytes themselves must
    // survive, including the space in the ninth byte of the last call sign.
    SettingsImage expected = image;
    SetCallSign(expected, 2, QByteArray("abc     \0", 9)); // padded, as every call sign is
    QCOMPARE(Written(), expected);

    // Typed again, the station is checked like any other.
    mPage->OnSetActive();
    // The trailing blank makes this an edit although it still reads as 7, so the range check now
    // applies.
    Edit(kMsrpRelayIds[2].field)->setText(QStringLiteral("7 "));
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 4."});
}

void MSRPTabTest::StationSpinsStopAtFour() {
    Start(BaseImage());
    auto* field = qobject_cast<CNumberField*>(Control(kMsrpRelayIds[3].field)); // holds 3
    QVERIFY(field != nullptr);
    // Steps that overshoot stop at the end and do not wrap: 3 + 1 gives 4, 4 + 5 stays 4, and 4 -
    // 9 gives 0.
    field->stepBy(1);
    QCOMPARE(field->Edit()->text(), QStringLiteral("4"));
    field->stepBy(5);
    QCOMPARE(field->Edit()->text(), QStringLiteral("4"));
    field->stepBy(-9);
    QCOMPARE(field->Edit()->text(), QStringLiteral("0"));
}

void MSRPTabTest::StationFieldsTakeDigitsOnly() {
    Start(BaseImage());
    for (const auto& relay : kMsrpRelayIds) {
        QLineEdit* field = Edit(relay.field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Of the three keys only the 3 gets in; the minus sign and the x are dropped as they are
        // typed.
        QTest::keyClicks(field, "-x3");
        QCOMPARE(field->text(), QStringLiteral("3"));
    }
}

void MSRPTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    // Asks Qt's accessibility interface for the name a screen reader would get. A widget without
    // an interface gives an empty name, which fails the comparison instead of crashing.
    const auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face != nullptr ? face->text(QAccessible::Name) : QString();
    };
    for (std::size_t n = 0; n < kMsrpStationCount; ++n) {
        const MsrpStationIds& ids = kMsrpStationIds[n];
        QCOMPARE(nameOf(Control(ids.enable)), QStringLiteral("Enabled"));
        QCOMPARE(nameOf(Edit(ids.callSign)), QStringLiteral("Call Sign"));
        const char* modes[] = {"Manual", "Auto", "Timed"};
        for (int m = 0; m < 3; ++m)
            QCOMPARE(nameOf(Control(ids.mode[static_cast<std::size_t>(m)])),
                     QString::fromLatin1(modes[m]));
    }
    // Relay labels carry a colon on the page, which the accessible name must not have.
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        QCOMPARE(nameOf(Control(kMsrpRelayIds[r].field)),
                 QString::fromStdString(MsrpRelayLabel(r)).remove(':'));
}

QTEST_MAIN(MSRPTabTest)
#include "MSRPTabTest.moc"
