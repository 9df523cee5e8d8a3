// The Relay page: the bytes each function writes (the whole image compared), the controls
// each function opens, a refused value, a stored function no list entry names, and the
// accessible names of the controls.
#include "pages/RelayTab.h"

#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "model/ConfigBlock.h"
#include "model/PageMembers.h"
#include "pages/NumberField.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

using RelayPageTest = FixedPageTest<CRelayTab, &PageMembers::mRelay>;

class RelayTabTest : public RelayPageTest {
    Q_OBJECT
private slots:
    void FunctionsWriteTheirCodes_data();
    void FunctionsWriteTheirCodes();
    void RefusedValueStopsTheChange();
    void UnknownFunctionKeepsItsBytes();
    void AccessibleNamesAreTheLabels();

private:
    void Choose(std::size_t relay, const QString& function);
};

namespace {

constexpr std::size_t kRelayOffset = 189;

void SetRelay(SettingsImage& image, std::size_t relay, std::uint8_t function, std::uint8_t mode,
              std::uint8_t value) {
    image[kRelayOffset + 3 * relay] = function;
    image[kRelayOffset + 3 * relay + 1] = mode;
    image[kRelayOffset + 3 * relay + 2] = value;
}

// Every relay set to None with the value 33; the rest of the block holds a pattern, so a
// stray write anywhere shows.
SettingsImage BaseImage() {
    SettingsImage image{};
    for (std::size_t offset = 0; offset < 291; ++offset)
        image[offset] = static_cast<std::uint8_t>(offset * 7 + 1);
    for (std::size_t j = 0; j < kRelayCount; ++j)
        SetRelay(image, j, 0, 0, 33);
    return image;
}

} // namespace

void RelayTabTest::Choose(std::size_t relay, const QString& function) {
    QComboBox* list = mPage->FunctionList(relay);
    const int index = list->findText(function);
    QVERIFY2(index >= 0, qPrintable(function));
    list->setCurrentIndex(index);
}

void RelayTabTest::FunctionsWriteTheirCodes_data() {
    QTest::addColumn<int>("relay");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("button"); // "Start", "End" or none
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("startEnd");
    struct Row {
        const char* function;
        int code;
        int mode;
        bool value;
        bool startEnd;
    };
    const Row rows[] = {
        {"None", 0, 0, false, false},           {"ATTN Detect", 1, 12, false, false},
        {"ATTN Send", 2, 13, false, false},     {"PTT", 3, 16, false, false},
        {"PTT Pre", 4, 16, true, false},        {"Ready", 5, 16, false, false},
        {"Pending", 6, 14, false, false},       {"Pending Done", 7, 14, false, false},
        {"Delay Pre CGEN", 8, 15, true, true},  {"Delay Post CGEN", 9, 15, true, true},
        {"End Pulse Pre", 10, 17, true, false}, {"End Pulse Post", 11, 17, true, false},
        {"Console PTT", 24, 25, false, false},  {"MSG", 26, 27, false, false},
    };
    int relay = 0;
    for (const Row& row : rows) {
        const auto add = [&](const char* button, int mode) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 on relay %3")
                                         .arg(row.function, button)
                                         .arg(relay)))
                << relay << row.function << button << row.code << mode << row.value
                << row.startEnd;
            relay = (relay + 1) % static_cast<int>(kRelayCount);
        };
        if (row.startEnd) {
            add("Start", 15);
            add("End", 16);
        } else {
            add("", row.mode);
        }
    }
}

// Choosing a function (and Start or End) writes its code, its mode code and, where it uses
// one, the typed value into the relay's three bytes, and nothing else.
void RelayTabTest::FunctionsWriteTheirCodes() {
    QFETCH(int, relay);
    QFETCH(QString, function);
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(int, mode);
    QFETCH(bool, value);
    QFETCH(bool, startEnd);
    const auto j = static_cast<std::size_t>(relay);
    Start(BaseImage());
    Choose(j, function);
    QCOMPARE(mPage->ValueField(j)->isEnabled(), value);
    QCOMPARE(mPage->StartButton(j)->isEnabled(), startEnd);
    QCOMPARE(mPage->EndButton(j)->isEnabled(), startEnd);
    if (button == "Start")
        mPage->StartButton(j)->click();
    else if (button == "End")
        mPage->EndButton(j)->click();
    if (value)
        mPage->ValueEdit(j)->setText(QStringLiteral("42"));
    QVERIFY(mPage->OnKillActive());
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));

    SettingsImage expected = BaseImage();
    SetRelay(expected, j, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(mode),
             value ? 42 : 33);
    QCOMPARE(Written(), expected);
}

// A value outside 0 to 60 is refused when another relay changes: the message, the focus in
// the field, no code recomputed. Mended, the chosen function is written when the page is
// left, as the list shows it.
void RelayTabTest::RefusedValueStopsTheChange() {
    SettingsImage image = BaseImage();
    SetRelay(image, 2, 4, 16, 10); // PTT Pre
    SetRelay(image, 6, 3, 0, 0);   // PTT whose mode code was never derived
    Start(image);
    mPage->ValueEdit(2)->setText(QStringLiteral("61"));
    Choose(5, QStringLiteral("End Pulse Pre"));
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 60."});
    QVERIFY(mPage->focusWidget() == mPage->ValueField(2) ||
            mPage->focusWidget() == mPage->ValueEdit(2));
    QVERIFY(mPage->ValueField(5)->isEnabled() == false); // no refresh ran
    mPrompt->Clear();
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 60."});
    QCOMPARE(mMembers.mRelay.mRelay[5].mFunction, 0);
    QCOMPARE(mMembers.mRelay.mRelay[6].mMode, 0);

    mPrompt->Clear();
    mPage->ValueEdit(2)->setText(QStringLiteral("60"));
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    SettingsImage expected = image;
    SetRelay(expected, 2, 4, 16, 60);
    SetRelay(expected, 5, 10, 17, 33);
    SetRelay(expected, 6, 3, 16, 0);
    QCOMPARE(Written(), expected);
    QVERIFY(mPage->ValueField(5)->isEnabled());
}

// A stored function that no entry names is shown as it is stored and keeps the relay's three
// bytes while other relays change; a stored value outside 0 to 60 is kept while its field
// is left alone. Picking a function for the relay derives it like the others.
void RelayTabTest::UnknownFunctionKeepsItsBytes() {
    SettingsImage image = BaseImage();
    SetRelay(image, 3, 99, 7, 200);
    SetRelay(image, 4, 10, 17, 250); // End Pulse Pre with a value the field would refuse
    Start(image);
    QCOMPARE(mPage->FunctionList(3)->currentText(), QStringLiteral("(stored value 99)"));
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(Written(), image);

    mPage->OnSetActive();
    Choose(1, QStringLiteral("ATTN Send"));
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
    SettingsImage expected = image;
    SetRelay(expected, 1, 2, 13, 33);
    QCOMPARE(Written(), expected);

    mPage->OnSetActive();
    Choose(3, QStringLiteral("PTT"));
    QCOMPARE(mPage->FunctionList(3)->findText(QStringLiteral("(stored value 99)")), -1);
    mPage->ValueEdit(4)->setText(QStringLiteral("250 "));
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{"Please enter an integer between 0 and 60."});
    mPage->ValueEdit(4)->setText(QStringLiteral("7"));
    QVERIFY(mPage->OnKillActive());
    SetRelay(expected, 3, 3, 16, 200);
    SetRelay(expected, 4, 10, 17, 7);
    QCOMPARE(Written(), expected);
}

void RelayTabTest::AccessibleNamesAreTheLabels() {
    Start(BaseImage());
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const QString title = QString::fromLatin1(kRelayRowIds[j].title);
        const std::pair<QWidget*, QString> controls[] = {
            {mPage->FunctionList(j), "Function"},
            {mPage->ValueField(j), "Value"},
            {mPage->StartButton(j), "Start"},
            {mPage->EndButton(j), "End"},
        };
        for (const auto& [control, name] : controls) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face != nullptr);
            QCOMPARE(ScreenReaderName(face), name);
            QCOMPARE(face->text(QAccessible::Description), title);
        }
        QCOMPARE(qobject_cast<QGroupBox*>(mPage->FunctionList(j)->parentWidget())->title(), title);
    }
}

QTEST_MAIN(RelayTabTest)
#include "RelayTabTest.moc"
