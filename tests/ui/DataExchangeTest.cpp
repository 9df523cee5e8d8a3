// The data exchange helper: number parsing, the toolkit's standard messages and the rule
// that the first failing check stops the exchange.
#include "ui/DataExchange.h"

#include "GuiTestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Runs the two parsers on plain strings and CDataExchange on real widgets. An exchange built with
// true reads the widgets into the variables, and one built with false writes the variables into
// the widgets, so the round-trip tests build a new object for each direction.
class DataExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void ParseSigned_data();
    void ParseSigned();
    void ParseUnsigned_data();
    void ParseUnsigned();
    void ChecksShowStandardTexts_data();
    void ChecksShowStandardTexts();
    void FirstFailureStopsExchange();
    void ChoiceControlsRoundTrip();
    void LengthLimitKeepsLongerStoredText();
};

// Rows with ok false expect the value 0, which is also what ParseSigned puts in the variable
// before the call. A refused text must therefore not leave a partial number behind: "12a" may not
// yield 12.
void DataExchangeTest::ParseSigned_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("blanks") << " \t42 " << true << 42;
    QTest::newRow("minus") << "-42" << true << -42;
    QTest::newRow("plus") << "+7" << true << 7;
    // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
    // applied to a wider type.
    QTest::newRow("lowest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("highest") << "2147483647" << true << 2147483647;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("thousands separator") << "1,000" << false << 0;
    QTest::newRow("trailing letter") << "12a" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
}

void DataExchangeTest::ParseSigned() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    std::int32_t value = 0;
    QCOMPARE(ParseSignedField(text.toStdString(), value), ok);
    QTEST(int(value), "value");
}

void DataExchangeTest::ParseUnsigned_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("value");
    QTest::newRow("plain") << "65535" << true << 65535u;
    QTest::newRow("largest") << "4294967295" << true << 4294967295u;
    QTest::newRow("too large") << "4294967296" << false << 0u;
    // A minus sign is refused outright; wrapping it round would turn -1 into 4294967295, which is
    // a legal value in the row for the largest number.
    QTest::newRow("minus") << "-1" << false << 0u;
    QTest::newRow("plus") << "+3" << true << 3u;
}

void DataExchangeTest::ParseUnsigned() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    std::uint32_t value = 0;
    QCOMPARE(ParseUnsignedField(text.toStdString(), value), ok);
    QTEST(uint(value), "value");
}

// The check column picks the calls made in ChecksShowStandardTexts, and an empty message means
// that the text must pass without a prompt.
void DataExchangeTest::ChecksShowStandardTexts_data() {
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("integer") << "int"
                             << "abc"
                             << "Please enter an integer.";
    QTest::newRow("positive") << "uint"
                              << "-3"
                              << "Please enter a positive integer.";
    QTest::newRow("range") << "range"
                           << "300"
                           << "Please enter an integer between 1 and 255.";
    QTest::newRow("range below") << "range"
                                 << "0"
                                 << "Please enter an integer between 1 and 255.";
    // Both limits belong to the range: 255 passes here, while 0 and 300 fail against 1 to 255.
    QTest::newRow("in range") << "range"
                              << "255"
                              << "";
    // Nine characters against a limit of eight; the next row has exactly eight and passes.
    QTest::newRow("length") << "chars"
                            << "ABCDEFGHI"
                            << "Please enter no more than 8 characters.";
    QTest::newRow("length ok") << "chars"
                               << "ABCDEFGH"
                               << "";
}

void DataExchangeTest::ChecksShowStandardTexts() {
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Collects the messages raised by the checks, so it has to exist before the exchange starts.
    QtScriptedPrompt prompt;
    QLineEdit field;
    field.setText(text);
    CDataExchange dx(true);
    std::int32_t number = 0;
    std::string chars;
    if (check == "int") {
        dx.Int(&field, number);
    } else if (check == "uint") {
        dx.UInt(&field, number);
    } else if (check == "range") {
        dx.Int(&field, number);
        // MinMax looks at the number that Int has just stored, so the order matters. "300" parses
        // well and fails here, not in Int.
        dx.MinMax(&field, number, 1, 255);
    } else {
        dx.Text(&field, chars);
        // MaxChars likewise judges the string that Text has just read from the field.
        dx.MaxChars(&field, chars, 8);
    }
    QCOMPARE(dx.Failed(), !message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(prompt.messages.empty());
        return;
    }
    QCOMPARE(prompt.Texts(), QStringList{message});
    QCOMPARE(prompt.messages.front().caption, std::string("quentaro"));
    QVERIFY(prompt.messages.front().buttons == MsgButtons::Ok);
    QCOMPARE(dx.FailedField(), static_cast<QWidget*>(&field));
    // The failing field ends up with its whole text selected, so that typing replaces the wrong
    // entry.
    QCOMPARE(field.selectedText(), field.text());
}

void DataExchangeTest::FirstFailureStopsExchange() {
    QtScriptedPrompt prompt;
    QLineEdit first, second, third;
    first.setText("5");
    second.setText("five");
    // This text would fail as well. With one message in the end and the second field named as the
    // failing one, the test shows that the third check was skipped.
    third.setText("x");
    std::int32_t a = 0, b = 0, c = 0;
    CDataExchange dx(true);
    dx.Int(&first, a);
    dx.Int(&second, b);
    dx.Int(&third, c);
    // The field before the failure has already been stored; a failure does not roll back earlier
    // variables.
    QCOMPARE(a, 5);
    QCOMPARE(prompt.messages.size(), std::size_t{1});
    QCOMPARE(dx.FailedField(), static_cast<QWidget*>(&second));

    CDataExchange load(false);
    b = -12;
    load.Int(&second, b);
    // The unsigned version shows the same 32 bits without a sign: 4294967296 - 12 = 4294967284.
    load.UInt(&third, b);
    QCOMPARE(second.text(), QStringLiteral("-12"));
    QCOMPARE(third.text(), QStringLiteral("4294967284"));
}

void DataExchangeTest::ChoiceControlsRoundTrip() {
    QCheckBox box;
    QButtonGroup group;
    QRadioButton r0, r1, r2;
    group.addButton(&r0);
    group.addButton(&r1);
    group.addButton(&r2);
    QComboBox combo;
    combo.addItems({"None", "Weekly Test", "Hold"});

    // Every value differs from what the new widgets show by themselves or would show by a slip:
    // the last radio button and the middle combo entry, not the first ones.
    std::int32_t checked = 1, radio = 2, index = 1;
    CDataExchange load(false);
    load.Check(&box, checked);
    load.Radio(&group, radio);
    load.ComboIndex(&combo, index);
    QVERIFY(box.isChecked());
    QVERIFY(r2.isChecked());
    QCOMPARE(combo.currentIndex(), 1);

    // An index that names no button leaves all of them off and reads back as -1.
    radio = -1;
    // The combo has entries 0 to 2, so 7 names none of them and must clear the selection.
    index = 7;
    CDataExchange none(false);
    none.Radio(&group, radio);
    none.ComboIndex(&combo, index);
    CDataExchange save(true);
    // Both variables start at 5 so that the -1 found below must have been written by the save and
    // cannot be left over from the load.
    radio = 5;
    index = 5;
    save.Radio(&group, radio);
    save.ComboIndex(&combo, index);
    QCOMPARE(radio, -1);
    QCOMPARE(index, -1);
}

void DataExchangeTest::LengthLimitKeepsLongerStoredText() {
    QLineEdit field;
    std::string stored = "ABCDEFGHIJ";
    CDataExchange load(false);
    load.Text(&field, stored);
    // A line edit cuts its text when it gets a shorter maximum length. Ten stored characters
    // against a limit of eight would lose "IJ", and a later save would write the loss back, so the
    // limit must not be put on the field here.
    load.MaxChars(&field, stored, 8);
    QCOMPARE(field.text(), QStringLiteral("ABCDEFGHIJ"));
    field.setText("ABC");
    CDataExchange again(false);
    std::string shortText = "ABC";
    again.MaxChars(&field, shortText, 8);
    // Three characters fit into eight, so this time the limit does reach the widget and holds back
    // further typing.
    QCOMPARE(field.maxLength(), 8);
}

QTEST_MAIN(DataExchangeTest)
#include "DataExchangeTest.moc"
