// The Config page: its checks in order with their messages and focus, the bytes each edit
// writes (the whole image compared), stored values its lists cannot show, the generation-6
// boxes, the password lengths and the accessible names of its controls.
#include "pages/ConfigTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/ConfigFields.h"
#include "model/PageMembers.h"
#include "model/ProgramPaths.h"
#include "ui/HelpIdMap.h"
#include "model/Text.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using ConfigPageTest = FixedPageTest<CConfigTab, &PageMembers::mConfig>;

// Starts the page over a settings image, edits controls found by their ids, leaves the page
// through OnKillActive, then checks what the prompt recorded and the image that Written returns.
// The tests that leave the page start from BaseImage or a variation of it, so a refusal or a
// changed byte can be traced to the one edit or stored value under test. The two data-driven tests
// take their rows from the slot of the same name ending in _data, which Qt Test runs first.
// ListsTakeQtsOwnSizes builds its own page, because it needs one that is really shown.
class ConfigTabTest : public ConfigPageTest {
    Q_OBJECT
private slots:
    void ChecksRefuseWithMessageAndFocus_data();
    void ChecksRefuseWithMessageAndFocus();
    void EditsWriteExactlyTheirBytes_data();
    void EditsWriteExactlyTheirBytes();
    void UnlistedStoredValuesAreKept();
    void GenerationSixBoxesFollowTheVersion();
    void PasswordsShowDotsAndCanBeRevealed();
    void AccessibleNamesAreTheLabels();
    void EveryControlHasItsPopupText();
    void ListsTakeQtsOwnSizes();

private:
    void Type(int id, const QString& text);
};

namespace {

// A Config block with every field inside its page's range and lists.
SettingsImage BaseImage() {
    // Zero-filled first, so a field not set below reads as 0, for example the UTC offset at byte
    // 44 and the password lengths at bytes 106 and 134.
    SettingsImage image{};
    WriteWord(image, 0, 30);   // menu timeout
    WriteWord(image, 4, 5);    // attn decode
    WriteWord(image, 50, 1);   // mode Auto
    WriteWord(image, 52, 6);   // autostart hour
    // Eight characters padded with blanks fill bytes 81 to 88. Byte 89 stays 0, and the call sign
    // rows compare it as the ninth byte.
    for (std::size_t i = 0; i < 8; ++i)
        image[81 + i] = static_cast<std::uint8_t>("WXYZ    "[i]);
    image[97] = 1;   // Civil Authorities
    image[121] = 'b'; // stationary
    image[125] = 2;  // Monitor 1
    image[213] = 2;  // Hold
    image[214] = 1;  // Active Closed
    image[286] = 10; // NWS hunt time
    // Counted in minutes: 90 is an hour and a half, just as the entry "02:00" is stored as 120.
    WriteWord(image, 287, 90);
    return image;
}

} // namespace

// Replaces the whole text at once with setText, which emits textChanged but not textEdited. Code
// that must see real typing needs key events instead, as the admin password does further down. A
// failed check here returns from this helper only; the calling test runs on but is already marked
// as failed.
void ConfigTabTest::Type(int id, const QString& text) {
    QWidget* control = Control(id);
    QVERIFY(control != nullptr);
    // A number field is a compound control, so the text goes to the line edit inside it, while a
    // plain line edit takes it directly.
    if (auto* number = qobject_cast<CNumberField*>(control))
        number->Edit()->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        QFAIL("not an edit field");
}

void ConfigTabTest::ChecksRefuseWithMessageAndFocus_data() {
    // The ids travel as int and the texts as QString; a plain literal streamed into a row becomes
    // a QString. The types must match those fetched in the test.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    using namespace config_id;
    // One below the lowest accepted value, 10. The other range rows also sit one step outside a
    // limit, such as 24 for an hour that ends at 23.
    QTest::newRow("menu timeout 9") << kMenuTimeout << "9"
                                    << "Please enter an integer between 10 and 255." << kMenuTimeout;
    // A negative number is told to be positive, whereas 0 in the next row gets the range message.
    // The two refusals are distinct and both need a row.
    QTest::newRow("attn decode -5") << kAttnDecode << "-5" << "Please enter a positive integer."
                                    << kAttnDecode;
    QTest::newRow("attn decode 0") << kAttnDecode << "0"
                                   << "Please enter an integer between 1 and 255." << kAttnDecode;
    QTest::newRow("utc -13") << kUtcOffset << "-13" << "Please enter an integer between -12 and 12."
                             << kUtcOffset;
    QTest::newRow("utc text") << kUtcOffset << "x" << "Please enter an integer." << kUtcOffset;
    QTest::newRow("start hour 24") << kAutoStartHour << "24"
                                   << "Please enter an integer between 0 and 23." << kAutoStartHour;
    QTest::newRow("hunt 101") << kNwsHuntTime << "101"
                              << "Please enter an integer between 3 and 100." << kNwsHuntTime;
    QTest::newRow("lead 16") << kProcessorLead << "16"
                             << "Please enter an integer between 0 and 15." << kProcessorLead;
    // The last digit is the one refused: 1 to 4 pass, as the accepted "4321" among the edit rows
    // shows, but 5 does not.
    QTest::newRow("admin 5") << kAdminPassword << "125" << kPasswordCharactersMessage
                             << kAdminPassword;
    QTest::newRow("user x") << kUserPassword << "12x" << kPasswordCharactersMessage
                            << kUserPassword;
    QTest::newRow("call sign lower case")
        << kCallSign << "kab" << kCallSignCharactersText << kCallSign;
    // Letters beyond ASCII count one character each, as they are stored.
    QTest::newRow("call sign of five umlauts")
        << kCallSign << QString::fromUtf8("ÄÄÄÄÄ") << kCallSignCharactersText << kCallSign;
    // The euro sign has no Latin-1 code, so the message names that character. The umlauts above do
    // have one and get the general call sign message.
    QTest::newRow("call sign beyond Latin-1")
        << kCallSign << QString::fromUtf8("K€B") << QString::fromStdString(UnstorableCharacterText("€"))
        << kCallSign;
}

void ConfigTabTest::ChecksRefuseWithMessageAndFocus() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Start(BaseImage());
    Type(field, typed);
    // False means the page refuses to be left, which is how a failed check reports itself to the
    // caller.
    QVERIFY(!mPage->OnKillActive());
    // Comparing the whole list demands exactly one message, so a check that went on to a second
    // field would fail here. It also guarantees that front() has an element below.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string("quentaro"));
    QVERIFY(mPrompt->messages.front().icon == MsgIcon::Warning);
    // Asks the page for its focus child, which is known even when the window is not the active
    // one.
    QWidget* focused = mPage->focusWidget();
    QVERIFY(focused != nullptr);
    // The focus may sit on an inner widget such as the line edit of a number field, so the id of
    // the control around it is compared.
    QCOMPARE(NearestControlId(focused), focus);
    // A refused number reaches neither member nor image. (A text refused by the character
    // checks was read before them and stays in its member, as the exchange order has it.)
    if (qobject_cast<CNumberField*>(Control(field)) != nullptr)
        QVERIFY(Written() == mImage);
}

void ConfigTabTest::EditsWriteExactlyTheirBytes_data() {
    // Each edit is a verb, a blank and a value; offset and bytes give the only part of the image
    // that may change, apart from the password length handled in the test.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // The explicit length 9 keeps the closing zero byte in the comparison; without it the array
    // would end at the eighth character.
    QTest::newRow("call sign") << "callsign KAB 12" << 81 << QByteArray("KAB 12  \0", 9);
    // Nothing follows the blank, so the value is an empty text, and eight blanks are stored rather
    // than zeros.
    QTest::newRow("empty call sign") << "callsign " << 81 << QByteArray("        \0", 9);
    // Digits are stored as the numbers 4, 3, 2, 1 and not as characters, in the order typed.
    QTest::newRow("admin") << "admin 4321" << 126 << QByteArray("\4\3\2\1", 4);
    // Words are stored low byte first and negative values in two's complement: -12 is 0xFFF4,
    // hence F4 FF.
    QTest::newRow("utc -12") << "utc -12" << 44 << QByteArray("\xF4\xFF", 2);
    QTest::newRow("menu timeout") << "menu 255" << 0 << QByteArray("\xFF\0", 2);
    QTest::newRow("use") << "use Hold Off Night" << 213 << QByteArray("\4", 1);
    QTest::newRow("duration") << "duration 02:00" << 287 << QByteArray("\x78\0", 2);
    QTest::newRow("originator") << "originator National Weather Service" << 97
                                << QByteArray("\2", 1);
    QTest::newRow("led mode") << "led rolls down" << 121 << QByteArray("f", 1);
    QTest::newRow("strict time") << "check 1262" << 107 << QByteArray("\1", 1);
    QTest::newRow("mode timed") << "radio 1072" << 50 << QByteArray("\2\0", 2);
    // Only bit 7 is set, and the base image holds 0 in this byte, so the whole byte becomes 0x80.
    QTest::newRow("old scan") << "check 1523" << 109 << QByteArray("\x80", 1);
}

void ConfigTabTest::EditsWriteExactlyTheirBytes() {
    QFETCH(QString, edit);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Start(BaseImage());
    // Splits at the first blank only: "use Hold Off Night" gives the verb "use" and the value
    // "Hold Off Night".
    const QString verb = edit.section(' ', 0, 0);
    const QString value = edit.section(' ', 1);
    // Looks for the exact text, case included. A failed check leaves only the lambda, so the test
    // goes on to its byte comparison.
    const auto pick = [this](int id, const QString& text) {
        auto* list = qobject_cast<QComboBox*>(Control(id));
        QVERIFY(list != nullptr);
        const int index = list->findText(text);
        QVERIFY(index >= 0);
        list->setCurrentIndex(index);
    };
    using namespace config_id;
    // A new verb needs a branch here. Without one nothing is edited, and the row fails at the
    // comparison as soon as its bytes differ from the base image.
    if (verb == "callsign")
        Type(kCallSign, value);
    else if (verb == "admin")
        Type(kAdminPassword, value);
    else if (verb == "utc")
        Type(kUtcOffset, value);
    else if (verb == "menu")
        Type(kMenuTimeout, value);
    else if (verb == "use")
        pick(kOverrideUse, value);
    else if (verb == "duration")
        pick(kDefaultDuration, value);
    else if (verb == "originator")
        pick(kOriginator, value);
    else if (verb == "led")
        pick(kLedSignMode, value);
    else if (verb == "check")
        qobject_cast<QCheckBox*>(Control(value.toInt()))->click();
    else if (verb == "radio")
        qobject_cast<QRadioButton*>(Control(value.toInt()))->click();
    if (verb == "admin") // the length follows the typing
        QTest::keyClick(qobject_cast<QLineEdit*>(Control(kAdminPassword)), Qt::Key_End);
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    // Lays the row's bytes over the starting image, so a stray write anywhere else shows up as a
    // difference.
    SettingsImage expected = WithBytes(mImage, offset, bytes);
    if (verb == "admin") {
        // Typed: the length byte follows the text.
        auto* field = qobject_cast<QLineEdit*>(Control(kAdminPassword));
        // Real key events replace the text this time, and the page is left once more to store it.
        // For "4321" the length byte at 134 becomes 4.
        field->clear();
        QTest::keyClicks(field, value);
        QVERIFY(mPage->OnKillActive());
        expected[134] = static_cast<std::uint8_t>(value.size());
    }
    const SettingsImage written = Written();
    // Compares byte by byte to name the first difference; QFAIL returns from the test at once.
    for (std::size_t b = 0; b < kImageSize; ++b)
        if (written[b] != expected[b])
            QFAIL(qPrintable(QStringLiteral("byte %1: %2 written, %3 expected")
                                 .arg(b)
                                 .arg(written[b])
                                 .arg(expected[b])));
}

// Values that no entry or button stands for must be shown as such and survive leaving the page
// unchanged, because otherwise merely looking at a file would alter it.
void ConfigTabTest::UnlistedStoredValuesAreKept() {
    SettingsImage image = BaseImage();
    WriteWord(image, 287, 50); // no "00:50" entry
    image[97] = 4;             // an originator the list does not offer
    image[90] = 7;             // the hidden "Status On Console", a byte above 1
    WriteWord(image, 50, 9);   // a mode no button carries
    Start(image);
    auto* duration = qobject_cast<QComboBox*>(Control(config_id::kDefaultDuration));
    QCOMPARE(duration->currentText(), QStringLiteral("(stored value 50)"));
    QCOMPARE(qobject_cast<QComboBox*>(Control(config_id::kOriginator))->currentText(),
             QStringLiteral("(stored value 4)"));
    // isVisibleTo asks whether the widget would show if the page did, so the page itself need not
    // be on screen.
    QVERIFY(mPage->NoteOf(config_id::kManual)->isVisibleTo(mPage.get()));
    QVERIFY(!Control(config_id::kStatusOnConsole)->isVisibleTo(mPage.get()));
    QVERIFY(mPage->OnKillActive());
    // The hidden byte must still be 7 here: reducing it to a plain yes, 1, would fail this
    // comparison.
    QVERIFY(Written() == mImage);
    // Chosen by the user, an entry's value is stored; the stored one stays on offer.
    duration->setCurrentIndex(duration->findText("00:45"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(int(ReadWord(Written(), 287)), 45);
}

void ConfigTabTest::GenerationSixBoxesFollowTheVersion() {
    SettingsImage image = BaseImage();
    // 0xE5 is 1110 0101 in binary: the three top bits belong to the boxes, and the low ones must
    // come through untouched.
    image[109] = 0xE5; // all three bits and bits 0-4
    for (const int version : {3, 5}) {
        Start(image, static_cast<std::uint8_t>(version));
        for (const int id : {config_id::kOldScanMethod, config_id::kProExtraStatus,
                             config_id::kProReadOnly})
            QCOMPARE(Control(id)->isVisibleTo(mPage.get()), version >= 5);
        QVERIFY(mPage->OnKillActive());
        // With version 3 the boxes are hidden, yet their bits have to be written back just the
        // same.
        QCOMPARE(int(Written()[109]), 0xE5);
    }
}

void ConfigTabTest::PasswordsShowDotsAndCanBeRevealed() {
    SettingsImage image = BaseImage();
    // The digits 1 and 2 start at byte 98 and byte 106 holds the length, the same layout as the
    // admin password at 126 and 134.
    image[98] = 1;
    image[99] = 2;
    image[106] = 2;
    Start(image);
    auto* user = qobject_cast<QLineEdit*>(Control(config_id::kUserPassword));
    QCOMPARE(user->text(), QStringLiteral("12"));
    QCOMPARE(user->echoMode(), QLineEdit::Password);
    auto* reveal = mPage->findChild<QAbstractButton*>(
        QStringLiteral("reveal%1").arg(config_id::kUserPassword));
    QVERIFY(reveal != nullptr);
    reveal->click();
    QCOMPARE(user->echoMode(), QLineEdit::Normal);
    QVERIFY(mPage->OnKillActive());
    // Revealing changes only how the text is shown; the stored digits and length stay as they
    // were.
    QVERIFY(Written() == mImage);
}

void ConfigTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    QCOMPARE(CheckAccessibleNames(mPage.get(), ConfigFieldTable()), QString());
    QCOMPARE(QAccessible::queryAccessibleInterface(Control(config_id::kRemotePassword))
                 ->text(QAccessible::Name),
             QStringLiteral("Pro  (remote)"));
}

void ConfigTabTest::EveryControlHasItsPopupText() {
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    HelpIdMap map;
    // at() throws when the entry is absent, so a missing text for the tab also fails the test.
    QVERIFY(!QString::fromStdString(texts.at(5000)).contains("not built yet")); // the tab
    std::vector<int> ids;
    for (const auto& row : ConfigFieldTable()) {
        ids.push_back(row.spec.id);
        // A spin id of 0 stands for a field without a spin control, which has no id to look up.
        if (row.spec.spinId != 0)
            ids.push_back(row.spec.spinId);
        for (const RadioButtonSpec& button : row.spec.buttons)
            ids.push_back(button.id);
    }
    // The labels the help map sends to their controls.
    for (const int label : {1356, 1357, 1358, 1364, 1365, 1366, 1367, 1368, 1369, 1371, 1372,
                            1373, 1374, 1377})
        ids.push_back(label);
    // Follows the same two steps for each id: the help map turns it into a context number, and
    // that number must lead to a non-empty text.
    for (const int id : ids) {
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        QVERIFY2(answer.kind == ContextHelpAnswer::Kind::Popup, qPrintable(QString::number(id)));
        const auto text = texts.find(answer.context);
        QVERIFY2(text != texts.end() && !text->second.empty(), qPrintable(QString::number(id)));
        QVERIFY2(!QString::fromStdString(text->second).contains("not built yet"),
                 qPrintable(QString::number(id)));
    }
}

void ConfigTabTest::ListsTakeQtsOwnSizes() {
    // The lists take their smallest size from their size hint instead of measuring their
    // entries again; once shown, both must be what Qt gives a plain list with the same
    // entries, also after a change of font.
    CConfigTab page(mMembers.mConfig);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const auto compare = [&page](const char* when) {
        for (QComboBox* list : page.findChildren<QComboBox*>()) {
            // A failed check leaves the lambda before the delete, so a comparison list may still
            // be there on the second call and must not be measured as one of the page's own.
            if (list->objectName() == QLatin1String("plain"))
                continue;
            // The same parent gives the copy the same inherited font and style, so only the size
            // logic can differ.
            auto* plain = new QComboBox(list->parentWidget());
            plain->setObjectName(QStringLiteral("plain"));
            plain->setEditable(list->isEditable());
            for (int i = 0; i < list->count(); ++i)
                plain->addItem(list->itemText(i));
            plain->show();
            const QString where =
                QStringLiteral("%1, %2").arg(QLatin1String(when), list->accessibleName());
            // Two empty lists would agree without proving anything about the entries.
            QVERIFY2(list->count() > 0, qPrintable(where));
            QVERIFY2(list->sizeHint() == plain->sizeHint(), qPrintable(where));
            QVERIFY2(list->minimumSizeHint() == plain->minimumSizeHint(), qPrintable(where));
            delete plain;
        }
    };
    compare("shown");
    QFont larger = page.font();
    larger.setPointSize(larger.pointSize() + 6);
    // A font set on the page passes down to its lists, so sizes kept from the first showing would
    // now be too small.
    page.setFont(larger);
    compare("larger font");
}

QTEST_MAIN(ConfigTabTest)
#include "ConfigTabTest.moc"
