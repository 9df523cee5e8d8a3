// The Device page: its checks in order with their messages and focus (station numbers, then
// the type conflicts), the bytes each edit writes (the whole image compared), the "Fixed"
// speed lists, stored values the lists cannot show, the refresh after another file was
// opened, the layout and the accessible names of its controls.
#include "pages/DeviceTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/DeviceFields.h"
#include "model/PageMembers.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using DevicePageTest = FixedPageTest<CDeviceTab, &PageMembers::mDevice>;

// Starts the page over an image with six device entries, changes ports through ApplyEdits and
// leaves the page through OnKillActive, then compares the prompt's messages, the focus and the
// image from Written. An edit names a control by id, so one data row can change several ports and
// reveal which check comes first. SetPort fills the bytes the page does not interpret with marker
// values, so a write that strays into them is noticed. The conflict tests leave the same page
// repeatedly, since a refusal has to last until one of the conflicting ports changes.
class DeviceTabTest : public DevicePageTest {
    Q_OBJECT
private slots:
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void RefusedConflictStaysRefusedUntilMended();
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void ListsHoldTheirEntries();
    void FixedSpeedsShowFixedAndKeepTheirValues();
    void UnlistedStoredValuesAreKept();
    void StoredConflictIsRefusedOnLeaving();
    void RefreshShowsTheOpenedFile();
    void StationSpinsRunZeroToFour();
    void PortsSitInTwoColumns();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();

private:
    // Gives null when the control is not a list. The callers use the result directly, so the id
    // must be that of a type or speed list.
    QComboBox* List(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
};

namespace {

// Device entry k: type, byte 1, baud, station, byte 5.
void SetPort(SettingsImage& image, std::size_t k, std::uint8_t type, std::uint16_t baud,
             std::uint8_t station) {
    // Each port takes six bytes from 137 on: port 3, shown as Com4, starts at 137 + 18 = 155.
    const std::size_t at = 137 + 6 * k;
    image[at] = type;
    // The port number is part of the marker, so entries that swapped places would be noticed too.
    image[at + 1] = static_cast<std::uint8_t>(0xA0 + k); // not interpreted: must survive
    WriteWord(image, at + 2, baud);
    image[at + 4] = station;
    image[at + 5] = static_cast<std::uint8_t>(0xB0 + k);
}

// Every port holding a type, speed and station its controls can show.
SettingsImage BaseImage() {
    // The six types differ and none of them conflict, so the page can be left without a message
    // until a test edits it.
    SettingsImage image{};
    SetPort(image, 0, 13, 1200, 1); // Decoder
    SetPort(image, 1, 12, 9600, 2); // Console, fixed speed
    SetPort(image, 2, 0, 4800, 3);  // None
    // 38400 is 0x9600, stored low byte first as 00 96; the row "relay everywhere" spells out these
    // bytes.
    SetPort(image, 3, 10, 38400, 4);
    SetPort(image, 4, 9, 0, 0);
    SetPort(image, 5, 8, 19200, 1);
    return image;
}

} // namespace

void DeviceTabTest::ChecksRefuseWithMessageAndFocus_data() {
    // A row holds a list of edits, because the order of the checks shows only when several
    // controls are wrong at once.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const QString range = "Please enter an integer between 0 and 4.";
    QTest::newRow("station 5") << QStringList{"1104=5"} << range << 1104;
    QTest::newRow("station -1") << QStringList{"1086=-1"} << range << 1086;
    QTest::newRow("station text") << QStringList{"1018=x"} << "Please enter an integer." << 1018;
    // Nothing after the equals sign clears the field; an empty station is refused as not being a
    // number rather than read as 0.
    QTest::newRow("station empty") << QStringList{"1168="} << "Please enter an integer." << 1168;
    // Stations are read in the order of ports 2, 3, 4, 5, 1, 0.
    QTest::newRow("port 2 before port 0") << QStringList{"1018=9", "1104=9"} << range << 1104;
    // Port 5 is read before port 1, so its field gets the only message and the focus, although
    // both stations are out of range.
    QTest::newRow("port 1 after port 5") << QStringList{"1086=9", "1168=9"} << range << 1168;
    // When two ports conflict, the focus goes to the first of them in port order, here Computer.
    QTest::newRow("encoder on computer and com3")
        << QStringList{"1010=Encoder", "1099=Encoder"} << kDeviceSingleUseMessage << 1010;
    // The order of the ports decides the message: with OVRIN PRO on the earlier port and MODEM on
    // the later one it is the modem message. The next row swaps the two and gets the other text.
    QTest::newRow("pro on computer, modem on com4")
        << QStringList{"1010=OVRIN PRO", "1121=MODEM"} << kDeviceModemConflictMessage << 1010;
    QTest::newRow("modem on computer, pro on com4")
        << QStringList{"1010=MODEM", "1121=OVRIN PRO"} << kDeviceOvrinProConflictMessage << 1010;
    // Two OVRIN PRO share the message of the mixed pair, while two MODEM get the general one about
    // single use.
    QTest::newRow("two pro") << QStringList{"1145=OVRIN PRO", "1163=OVRIN PRO"}
                             << kDeviceOvrinProConflictMessage << 1145;
    QTest::newRow("two modem") << QStringList{"1078=MODEM", "1163=MODEM"}
                               << kDeviceSingleUseMessage << 1078;
    // The tilde sends the text through the keyboard, so a type that was typed takes part in the
    // conflict check like one picked from the list.
    QTest::newRow("typed pk90 twice") << QStringList{"1099=~PK90", "1163=~PK90"}
                                      << kDeviceSingleUseMessage << 1099;
    // A station number is read before any type.
    QTest::newRow("station before conflict")
        << QStringList{"1010=Encoder", "1099=Encoder", "1168=7"} << range << 1168;
}

// Applies "id=value" edits: a number field gets the text, a list the entry with that text,
// an editable list the text typed after "~".
static void ApplyEdits(QWidget* page, const QStringList& edits) {
    // The edits are applied in the order given. A failed check returns from this function only, so
    // the calling test still runs on, already marked as failed.
    for (const QString& edit : edits) {
        const int id = edit.section('=', 0, 0).toInt();
        // Takes everything after the first equals sign, so "1168=" yields an empty text and "1168=
        // 4" keeps its blank.
        const QString value = edit.section('=', 1);
        QWidget* control = FindControl(page, id);
        QVERIFY2(control != nullptr, qPrintable(edit));
        if (auto* number = qobject_cast<CNumberField*>(control)) {
            number->Edit()->setText(value);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (value.startsWith('~')) {
                QVERIFY(list->isEditable());
                // With the old text selected, the first key replaces it; otherwise the new letters
                // would be added to the entry shown.
                list->lineEdit()->selectAll();
                QTest::keyClicks(list->lineEdit(), value.mid(1));
            } else {
                // The text must match an entry exactly, including case, and a misspelt row fails
                // here by name instead of silently selecting nothing.
                const int index = list->findText(value);
                QVERIFY2(index >= 0, qPrintable(edit));
                list->setCurrentIndex(index);
            }
        } else {
            QFAIL(qPrintable(edit));
        }
    }
}

void DeviceTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Start(BaseImage());
    ApplyEdits(mPage.get(), edits);
    // The refusal has to come from leaving the page; applying the edits is not expected to raise a
    // message.
    QVERIFY(!mPage->OnKillActive());
    // One message for the whole set of edits, even where several controls are wrong: the first
    // failed check ends the pass.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    QWidget* focused = mPage->focusWidget();
    QVERIFY(focused != nullptr);
    QCOMPARE(NearestControlId(focused), focus);
}

void DeviceTabTest::RefusedConflictStaysRefusedUntilMended() {
    Start(BaseImage());
    ApplyEdits(mPage.get(), {"1010=Encoder", "1099=Encoder"});
    QVERIFY(!mPage->OnKillActive());
    // Leaving again without mending it is refused again.
    QVERIFY(!mPage->OnKillActive());
    // Each attempt to leave brings its own message, so the refusal is not remembered as already
    // shown.
    QCOMPARE(mPrompt->Texts(), (QStringList{kDeviceSingleUseMessage, kDeviceSingleUseMessage}));
    ApplyEdits(mPage.get(), {"1099=RECON"});
    QVERIFY(mPage->OnKillActive());
    SettingsImage expected = mImage;
    // Byte 137 is the type of Computer, now Encoder. Byte 149 is 137 + 12, the type of Com3, now
    // RECON. The earlier refusals must not have left anything else behind.
    expected[137] = 18;
    expected[149] = 26;
    QVERIFY(Written() == expected);
}

void DeviceTabTest::EditsWriteExactlyTheirBytes_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("computer station") << QStringList{"1018=3"} << 141 << QByteArray("\3", 1);
    // The blank before the 4 is accepted. Byte 171 is 137 + 30 for the sixth port, plus 4 for its
    // station.
    QTest::newRow("com6 station") << QStringList{"1168= 4"} << 171 << QByteArray("\4", 1);
    QTest::newRow("com3 relay") << QStringList{"1099=Relay"} << 149 << QByteArray("\x0A", 1);
    QTest::newRow("com6 iolink") << QStringList{"1163=IOLINK"} << 167 << QByteArray("\x1B", 1);
    QTest::newRow("computer none") << QStringList{"1010=None"} << 137 << QByteArray("\0", 1);
    QTest::newRow("com2 typed sony") << QStringList{"1078=~Sony"} << 143 << QByteArray("\x15", 1);
    // 9600 is 0x2580, so the bytes are 80 25, at the third byte of the first entry.
    QTest::newRow("computer 9600") << QStringList{"1030=9600"} << 139 << QByteArray("\x80\x25", 2);
    QTest::newRow("com3 2400") << QStringList{"1112=2400"} << 151 << QByteArray("\x60\x09", 2);
    // Relay may be used on all six ports at once. Only the first byte of each entry changes, and
    // the explicit length 36 is needed because zero bytes inside would end a plain string.
    QTest::newRow("relay everywhere")
        << QStringList{"1010=Relay", "1078=Relay", "1099=Relay", "1121=Relay", "1145=Relay",
                       "1163=Relay"}
        << 137
        << QByteArray("\x0A\xA0\xB0\x04\x01\xB0"
                      "\x0A\xA1\x80\x25\x02\xB1"
                      "\x0A\xA2\xC0\x12\x03\xB2"
                      "\x0A\xA3\x00\x96\x04\xB3"
                      "\x0A\xA4\x00\x00\x00\xB4"
                      "\x0A\xA5\x00\x4B\x01\xB5",
                      36);
}

void DeviceTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(QStringList, edits);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    ApplyEdits(mPage.get(), edits);
    QVERIFY(mPage->OnKillActive());
    // Prints the messages on failure, which tells at once which check turned the edit down.
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    const SettingsImage expected = WithBytes(mImage, offset, bytes);
    // An empty text means no difference; otherwise the comparison prints what differs.
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void DeviceTabTest::ListsHoldTheirEntries() {
    Start(BaseImage());
    for (const DevicePortIds& port : kDevicePorts) {
        QComboBox* types = List(port.type);
        // Only the type list of Computer, 1010, cannot be typed into, so edits with a tilde must
        // not name it.
        QCOMPARE(types->isEditable(), port.type != 1010);
        QCOMPARE(types->count(), 28);
        // Sorted by text as every list is, whatever the case, each entry carrying its code.
        for (int i = 1; i < types->count(); ++i)
            QVERIFY(types->itemText(i - 1).compare(types->itemText(i), Qt::CaseInsensitive) < 0);
        // Shows that case is ignored: by plain character codes the capital T of "STAR-8" would
        // come before the small e of "Serial Printer".
        QVERIFY(types->findText(QStringLiteral("Serial Printer")) <
                types->findText(QStringLiteral("STAR-8")));
        // The code is looked up through the entry's data, not its position, because sorting by
        // text separates the two.
        for (const NamedCode& type : kDeviceTypes)
            QCOMPARE(types->itemData(types->findText(type.name)).toInt(), type.code);
    }
    // Only Computer and Com3 let the user choose a speed; the other four ports show a fixed one.
    for (const int id : {1030, 1112}) {
        QStringList speeds;
        for (int i = 0; i < List(id)->count(); ++i)
            speeds << List(id)->itemText(i);
        QCOMPARE(speeds, (QStringList{"1200", "2400", "4800", "9600"}));
        QVERIFY(List(id)->isEnabled());
    }
    QCOMPARE(List(1010)->currentText(), QStringLiteral("Decoder"));
    QCOMPARE(List(1112)->currentText(), QStringLiteral("4800"));
}

void DeviceTabTest::FixedSpeedsShowFixedAndKeepTheirValues() {
    Start(BaseImage());
    // Ports with a speed to choose are passed over, so the checks below cover only the disabled
    // lists.
    for (const DevicePortIds& port : kDevicePorts) {
        if (!port.fixedSpeed)
            continue;
        QComboBox* speed = List(port.speed);
        QVERIFY(!speed->isEnabled());
        QCOMPARE(speed->count(), 1);
        QCOMPARE(speed->currentText(), QStringLiteral("Fixed"));
        // Its label is grey as well; the type and station labels are not.
        for (QLabel* label : mPage->findChildren<QLabel*>())
            if (label->buddy() == speed)
                QVERIFY(!label->isEnabled());
        for (QLabel* label : mPage->findChildren<QLabel*>())
            if (label->buddy() == Control(port.type))
                QVERIFY(label->isEnabled());
    }
    // Whatever they hold, the fixed speeds are written back as they came.
    ApplyEdits(mPage.get(), {"1078=Relay", "1086=0"});
    QVERIFY(mPage->OnKillActive());
    SettingsImage expected = mImage;
    // Bytes 143 and 147 are the type and station of Com2. Its speed, 9600 at bytes 145 and 146,
    // must stay although the list shows only "Fixed".
    expected[143] = 10;
    expected[147] = 0;
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

void DeviceTabTest::UnlistedStoredValuesAreKept() {
    SettingsImage image = BaseImage();
    SetPort(image, 0, 13, 19200, 1); // a speed the list does not offer
    SetPort(image, 3, 30, 0, 4);     // a type no entry carries
    SetPort(image, 2, 0, 300, 9);    // a station outside 0 to 4
    Start(image);
    QCOMPARE(List(1030)->currentText(), QStringLiteral("(stored value 19200)"));
    QCOMPARE(List(1121)->currentText(), QStringLiteral("(stored value 30)"));
    // The number is shown as stored, even though it lies outside the range of the spin control.
    QCOMPARE(qobject_cast<CNumberField*>(Control(1104))->Edit()->text(), QStringLiteral("9"));
    // A stored station of 9 that nobody touched does not stop the user, whereas typing 9 into this
    // same field is refused.
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    QCOMPARE(ImageDifference(Written(), mImage), QString());
    // Text typed into a type list that names no type is refused, naming the text.
    ApplyEdits(mPage.get(), {"1121=~Printer", "1030=9600"});
    QVERIFY(!mPage->OnKillActive());
    // The message quotes the typed text, and the speed changed in the same step raises nothing.
    QCOMPARE(mPrompt->Texts(),
             QStringList{"\"Printer\" is not one of the list's entries. Please choose an entry of "
                         "the list."});
    QCOMPARE(NearestControlId(mPage->focusWidget()), 1121);
    ApplyEdits(mPage.get(), {"1121=~Relay"}); // typed text naming an entry counts
    QVERIFY(mPage->OnKillActive());
    SettingsImage expected = mImage;
    // Entry 3 starts at 137 + 18 = 155, and its type 30 is now 10, Relay. The speed picked before
    // the refusal still counts and is written too.
    expected[137 + 6 * 3] = 10;
    WriteWord(expected, 139, 9600);
    QCOMPARE(ImageDifference(Written(), expected), QString());
}

// A conflict stored in the file is one the unit cannot run: leaving the page refuses it even
// when the user changed nothing, until one of its ports is changed.
void DeviceTabTest::StoredConflictIsRefusedOnLeaving() {
    // Two entries get the same single-use type before the page exists, so the conflict cannot come
    // from an edit.
    SettingsImage image = BaseImage();
    SetPort(image, 0, 18, 1200, 1); // Encoder
    SetPort(image, 2, 18, 1200, 1); // Encoder again
    Start(image);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{kDeviceSingleUseMessage});
    QCOMPARE(NearestControlId(mPage->focusWidget()), 1010);
    // Forgets the first message, so the next comparison sees only what the following attempt
    // brings.
    mPrompt->Clear();
    ApplyEdits(mPage.get(), {"1163=Relay"}); // another port: still refused
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{kDeviceSingleUseMessage});
    mPrompt->Clear();
    ApplyEdits(mPage.get(), {"1099=None"});
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
}

void DeviceTabTest::RefreshShowsTheOpenedFile() {
    Start(BaseImage());
    ApplyEdits(mPage.get(), {"1010=Relay", "1030=2400"});
    // Leaving stores the edits in the members first; the refresh then has to replace values that
    // were really changed, not just the initial ones.
    QVERIFY(mPage->OnKillActive());
    // Another file is opened while the page exists, then the page is shown again.
    SettingsImage second = BaseImage();
    SetPort(second, 0, 24, 9600, 2); // MODEM
    SetPort(second, 2, 6, 2400, 3);  // RDS
    SetPort(second, 5, 27, 0, 4);
    mImage = second;
    // Fills the members from the second file while the page still shows the first, which is why
    // the explicit refresh must follow.
    ImageToPages(second, 5, mMembers);
    mPage->RefreshFromMembers();
    QCOMPARE(List(1010)->currentText(), QStringLiteral("MODEM"));
    QCOMPARE(List(1030)->currentText(), QStringLiteral("9600"));
    QCOMPARE(List(1099)->currentText(), QStringLiteral("RDS"));
    QCOMPARE(List(1112)->currentText(), QStringLiteral("2400"));
    QCOMPARE(List(1163)->currentText(), QStringLiteral("IOLINK"));
    QCOMPARE(qobject_cast<CNumberField*>(Control(1168))->Edit()->text(), QStringLiteral("4"));
    QVERIFY(mPage->OnKillActive());
    // A control that kept a value of the first file would write it into the second one here.
    QCOMPARE(ImageDifference(Written(), second), QString());
}

void DeviceTabTest::StationSpinsRunZeroToFour() {
    Start(BaseImage());
    for (const DevicePortIds& port : kDevicePorts) {
        auto* field = qobject_cast<CNumberField*>(Control(port.station));
        QVERIFY(field->HasSpin());
        QCOMPARE(field->SpinLowest(), 0);
        QCOMPARE(field->SpinHighest(), 4);
        // Starts inside the range: 3 + 5 would be 8 and stops at 4, then 4 - 9 would be -5 and
        // stops at 0.
        field->Edit()->setText("3");
        field->stepBy(5);
        QCOMPARE(field->Edit()->text(), QStringLiteral("4"));
        field->stepBy(-9);
        QCOMPARE(field->Edit()->text(), QStringLiteral("0"));
    }
}

void DeviceTabTest::PortsSitInTwoColumns() {
    Start(BaseImage());
    // A fixed size makes the positions below independent of the size the page would choose itself.
    mPage->resize(800, 600);
    // Lets pending events run, so a layout that is still waiting is carried out before any
    // geometry is read.
    QTest::qWait(0);
    QStringList titles;
    std::vector<QRect> boxes;
    for (const DevicePortIds& port : kDevicePorts) {
        auto* box = qobject_cast<QGroupBox*>(Control(port.type)->parentWidget());
        QVERIFY(box != nullptr);
        titles << box->title();
        boxes.push_back(box->geometry());
        // Type, station and speed of a port share its group, top to bottom.
        QCOMPARE(Control(port.station)->parentWidget(), static_cast<QWidget*>(box));
        // QCOMPARE wants both sides of one type, hence the cast of the group box.
        QCOMPARE(Control(port.speed)->parentWidget(), static_cast<QWidget*>(box));
        // y() counts from the parent's top, so the heights are comparable only because all three
        // controls share one group box.
        QVERIFY(Control(port.type)->y() < Control(port.station)->y());
        QVERIFY(Control(port.station)->y() < Control(port.speed)->y());
    }
    QCOMPARE(titles, (QStringList{"Computer", "Com2", "Com3", "Com4", "Com5", "Com6"}));
    // Ports 0 to 2 form the left column and 3 to 5 the right one, so port k stands beside port k +
    // 3 at the same height.
    for (int k : {0, 1, 2}) {
        QVERIFY(boxes[k].right() < boxes[k + 3].left());
        QCOMPARE(boxes[k].top(), boxes[k + 3].top());
        if (k > 0)
            QVERIFY(boxes[k - 1].bottom() < boxes[k].top());
    }
}

void DeviceTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    QCOMPARE(CheckAccessibleNames(mPage.get(), DeviceFieldTable()), QString());
    for (const DevicePortIds& port : kDevicePorts) {
        QCOMPARE(ScreenReaderName(Control(port.type)), QStringLiteral("Type"));
        QCOMPARE(ScreenReaderName(Control(port.station)), QStringLiteral("Station"));
        QCOMPARE(ScreenReaderName(Control(port.speed)), QStringLiteral("BaudRate"));
    }
}

void DeviceTabTest::EveryControlHasItsPopupText() {
    // Gathers the ids from the same table that describes the page's fields, so a field added there
    // is checked without a change here.
    std::vector<int> ids = ControlIdsOf(DeviceFieldTable());
    // The labels the help map sends to their controls.
    for (const int label : {1380, 1381, 1382, 1384, 1385, 1386, 1388, 1389, 1390, 1392, 1393, 1394, 1396, 1397, 1398, 1400, 1401, 1402})
        ids.push_back(label);
    QCOMPARE(CheckPopupTexts(ids, 5002), QString());
}

QTEST_MAIN(DeviceTabTest)
#include "DeviceTabTest.moc"
