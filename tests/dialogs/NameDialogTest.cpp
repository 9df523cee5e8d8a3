// The Name dialog in its four modes: title and group text, the checks on OK (a refusal keeps
// it open with the focus in the field), capitals as typed, and help with the mode's context.
#include "dialogs/NameDialog.h"

#include "model/Text.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Lets NameMode be a column type for addColumn and QFETCH. It has to stand at file scope, outside
// any namespace, with the full name of the type.
Q_DECLARE_METATYPE(quentaro::NameMode)

class NameDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row too, so a message recorded by one row can't be counted in the
    // next.
    void init() { mPrompt = std::make_unique<QtScriptedPrompt>(); }
    void cleanup() { mPrompt.reset(); }

    void ModesShowTheirTitleAndGroup_data();
    void ModesShowTheirTitleAndGroup();
    void OkRunsTheModesChecks_data();
    void OkRunsTheModesChecks();
    void TypedLettersBecomeCapitalsAndStopAtTwelve();
    void HelpOnTheFieldCarriesTheModesContext();

private:
    std::unique_ptr<QtScriptedPrompt> mPrompt;
};

// One row for each mode. The group text also serves as the expected accessible name of the field.
void NameDialogTest::ModesShowTheirTitleAndGroup_data() {
    QTest::addColumn<NameMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::newRow("filter") << NameMode::FilterName << "New Filter Name" << "Filter Name";
    QTest::newRow("header") << NameMode::HeaderName << "New Header Name" << "Header Name";
    QTest::newRow("event") << NameMode::EventCode << "New Event Code" << "Event Code";
    QTest::newRow("location") << NameMode::LocationCode << "New Location Code" << "Location Code";
}

void NameDialogTest::ModesShowTheirTitleAndGroup() {
    QFETCH(NameMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, group);
    CNameDialog dialog(mode);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.Group()->title(), group);
    QCOMPARE(dialog.Edit()->accessibleName(), group);
    // Wide enough for the whole title in a bold title-bar font beside its three buttons.
    dialog.show();
    // The width is meaningful only after the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Allows 24 pixels for each of three buttons, 72 in all, on top of the title measured in bold.
    QVERIFY2(dialog.width() >= QFontMetrics(bold).horizontalAdvance(title) + 3 * 24,
             qPrintable(QString::number(dialog.width())));
}

// An empty message marks a row that must be accepted; for the refused rows the text and number
// columns are not compared.
void NameDialogTest::OkRunsTheModesChecks_data() {
    QTest::addColumn<NameMode>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("number");
    QTest::newRow("filter, empty") << NameMode::FilterName << ""
                                   << "Must be greater than 1 characters long" << "" << 0u;
    // The length is fine here, so the refusal comes from the slash alone.
    QTest::newRow("filter, slash") << NameMode::FilterName << "A/B"
                                   << "Name must be space, \"-\", or upper case letter" << ""
                                   << 0u;
    // Puts capitals, a hyphen, a digit and a space into one accepted name.
    QTest::newRow("filter, allowed") << NameMode::FilterName << "WX-2 COUNTY" << ""
                                     << "WX-2 COUNTY" << 0u;
    QTest::newRow("header, empty") << NameMode::HeaderName << ""
                                   << "Must be greater than 1 characters long" << "" << 0u;
    QTest::newRow("header, allowed") << NameMode::HeaderName << "RWT 1" << "" << "RWT 1" << 0u;
    // Two and four letters stand on either side of the one length allowed, three.
    QTest::newRow("event, two") << NameMode::EventCode << "AB"
                                << "Must be exactly 3 characters long" << "" << 0u;
    QTest::newRow("event, four") << NameMode::EventCode << "ABCD"
                                 << "Must be exactly 3 characters long" << "" << 0u;
    QTest::newRow("event, three") << NameMode::EventCode << "ZZZ" << "" << "ZZZ" << 0u;
    // A character the unit cannot store is refused by name, never stored as another.
    QTest::newRow("event, beyond Latin-1")
        << NameMode::EventCode << QString::fromUtf8("A€B")
        << QString::fromStdString(UnstorableCharacterText("€")) << "" << 0u;
    // 999 and 100000 are the values just outside the range, so a limit that is off by one shows
    // up.
    QTest::newRow("location, low") << NameMode::LocationCode << "999"
                                   << "Please enter an integer between 1000 and 99999." << ""
                                   << 0u;
    QTest::newRow("location, high") << NameMode::LocationCode << "100000"
                                    << "Please enter an integer between 1000 and 99999." << ""
                                    << 0u;
    // The lowest allowed number is accepted, and its text is padded to five digits: 1000 gives
    // "01000", while the number stays 1000.
    QTest::newRow("location, lowest") << NameMode::LocationCode << "1000" << "" << "01000"
                                      << 1000u;
}

void NameDialogTest::OkRunsTheModesChecks() {
    QFETCH(NameMode, mode);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QFETCH(uint, number);
    CNameDialog dialog(mode);
    // Shows the dialog without blocking, so the test can call accept itself and then see whether
    // the dialog is still visible. With exec the test would stop here.
    dialog.open();
    dialog.Edit()->setText(typed);
    dialog.accept();
    if (message.isEmpty()) {
        QVERIFY(mPrompt->messages.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(dialog.mText), text);
        QCOMPARE(dialog.mNumber, number);
        return;
    }
    // Comparing the whole list also proves that a refusal gives one message, not a second one from
    // a later check.
    QCOMPARE(mPrompt->Texts(), QStringList{message});
    QCOMPARE(mPrompt->messages.front().caption, std::string(kAppName));
    QVERIFY(dialog.isVisible());
    // The focus must be back in the field so that the user can correct the entry at once.
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.Edit()));
}

void NameDialogTest::TypedLettersBecomeCapitalsAndStopAtTwelve() {
    CNameDialog dialog(NameMode::FilterName);
    dialog.open();
    // Real key clicks are used because the change to capitals and the limit are about typing. Of
    // the twenty characters, the first twelve are kept: eleven for "COUNTY-WIDE" and the space
    // after it.
    QTest::keyClicks(dialog.Edit(), QStringLiteral("county-wide warnings"));
    QCOMPARE(dialog.Edit()->text(), QStringLiteral("COUNTY-WIDE "));
    dialog.accept();
    // The trailing space is part of the result; accept does not trim it.
    QCOMPARE(dialog.mText, std::string("COUNTY-WIDE "));
}

void NameDialogTest::HelpOnTheFieldCarriesTheModesContext() {
    // The two handlers below record their calls here. It is declared before the dialog, so it
    // outlives the lambdas that refer to it.
    struct Asked {
        int controlId = 0;
        int context = 0;
        bool other = false;
    } asked;
    CNameDialog dialog(NameMode::LocationCode);
    // The first handler receives the control's id and the context; the second gets neither and
    // just notes that it was called. Both return true to say the request was dealt with.
    dialog.SetHelpHandlers(
        [&asked](QWidget*, const QPoint&, int controlId, int context) {
            asked.controlId = controlId;
            asked.context = context;
            return true;
        },
        [&asked](QWidget*, const QPoint&) {
            asked.other = true;
            return true;
        });
    QHelpEvent onEdit(QEvent::WhatsThis, QPoint(1, 1), dialog.Edit()->mapToGlobal(QPoint(1, 1)));
    // sendEvent delivers at once, so the recorded values can be read on the next line.
    QCoreApplication::sendEvent(dialog.Edit(), &onEdit);
    QCOMPARE(asked.controlId, kNameEditId);
    // The id of the location code mode, the same number by which the help collection finds the
    // topic for that mode.
    QCOMPARE(asked.context, 6003);
    // The group around the field reports its own control id, so help can tell the two apart.
    QHelpEvent onGroup(QEvent::WhatsThis, QPoint(1, 1), dialog.Group()->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(dialog.Group(), &onGroup);
    QCOMPARE(asked.controlId, kNameGroupId);
    // Neither request may go to the second handler, since both controls have an id of their own.
    QVERIFY(!asked.other);
}

QTEST_MAIN(NameDialogTest)
#include "NameDialogTest.moc"
