// A field holding a value its check will refuse is marked as the user types (a warning
// colour, the check's message as tooltip and accessible description), several at once, and
// the mark goes when the value is mended. Leaving the page still refuses the first one with
// the same message, as before.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "lists/HeaderEditor.h"
#include "lists/NameRules.h"
#include "model/ConfigFields.h"
#include "model/FieldChecks.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "ui/ControlIds.h"
#include "pages/FieldMark.h"
#include "pages/FieldPage.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class FieldMarksTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void FixedPageFields_data();
    void FixedPageFields();
    void SeveralFieldsAtOnce();
    void HeaderNameAndKey_data();
    void HeaderNameAndKey();

private:
    // Types into a field as a user does (the text selected first is replaced).
    static void Type(QLineEdit* field, const QString& text);

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void FieldMarksTest::init() {
    mFix = std::make_unique<SheetFixture>();
    // One stored header, so that the header page's fields are open for typing.
    SettingsImage image = GoodImage();
    HeaderRecord header;
    header.name = "WEEKLY";
    header.event = 5;
    header.locations = {0xFFFD};
    QCOMPARE(RecordStore(image).AddRecord(EncodeHeader(header).data()), 0);
    QVERIFY(WriteSettings(mFix->file, image));
    StartupOptions options;
    options.mFileName = mFix->file;
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(started);
}

void FieldMarksTest::cleanup() {
    mSheet.reset();
    mFix.reset();
}

void FieldMarksTest::Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

void FieldMarksTest::FixedPageFields_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: not marked
    using namespace config_id;
    QTest::newRow("in range") << kMenuTimeout << "60" << "";
    QTest::newRow("below the range") << kMenuTimeout << "9"
                                     << "Please enter an integer between 10 and 255.";
    QTest::newRow("above the range") << kAttnDecode << "256"
                                     << "Please enter an integer between 1 and 255.";
    QTest::newRow("no number") << kAttnDecode << "x" << "Please enter a positive integer.";
    QTest::newRow("empty") << kAttnDecode << "" << "Please enter a positive integer.";
    QTest::newRow("call sign, good") << kCallSign << "WXYZ/FM" << "";
    QTest::newRow("call sign, bad character") << kCallSign << "WX-Z"
                                              << QString::fromLatin1(kCallSignCharactersText);
}

void FieldMarksTest::FixedPageFields() {
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto* page = qobject_cast<CFieldPage*>(mSheet->Page(0));
    QVERIFY(page != nullptr);
    QLineEdit* field = page->EditOf(id);
    QVERIFY(field != nullptr);
    QWidget* control = FindControl(page, id);
    QCOMPARE(FieldRefusal(control), QString()); // nothing marked as loaded
    const QColor plain = field->palette().color(QPalette::Base);

    Type(field, typed);
    QCOMPARE(FieldRefusal(control), message);
    QVERIFY(message.isEmpty() || control->toolTip() == message);
    QCOMPARE(field->palette().color(QPalette::Base) != plain, !message.isEmpty());
    QCOMPARE(control->accessibleDescription(), message);
    if (message.isEmpty())
        return;
    // Leaving refuses it with the same message, as ever.
    QVERIFY(!mSheet->ApplyPages());
    QCOMPARE(mFix->prompt->Texts().back(), message);
    // Mended, the mark goes.
    Type(field, id == config_id::kCallSign ? QStringLiteral("WXYZ") : QStringLiteral("100"));
    QCOMPARE(FieldRefusal(control), QString());
    QCOMPARE(field->palette().color(QPalette::Base), plain);
    QVERIFY(mSheet->ApplyPages());
}

// Five bad fields show as five marks before anything is refused.
void FieldMarksTest::SeveralFieldsAtOnce() {
    auto* page = qobject_cast<CFieldPage*>(mSheet->Page(0));
    using namespace config_id;
    const int ids[] = {kAttnDecode, kMenuTimeout, kNwsHuntTime, kProcessorLead, kCallSign};
    for (const int id : ids)
        Type(page->EditOf(id), id == kCallSign ? QStringLiteral("a-b") : QStringLiteral("99999"));
    for (const int id : ids)
        QVERIFY2(!FieldRefusal(FindControl(page, id)).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(mFix->prompt->messages.empty());
}

void FieldMarksTest::HeaderNameAndKey_data() {
    QTest::addColumn<bool>("key"); // the key field, else the name field
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString badKey = QString::fromLatin1(kBadKeyText);
    QTest::newRow("key e") << true << "e" << "";
    QTest::newRow("key V") << true << "V" << "";
    QTest::newRow("key space") << true << " " << "";
    QTest::newRow("key i") << true << "i" << badKey;
    QTest::newRow("key U") << true << "U" << badKey;
    QTest::newRow("key 1") << true << "1" << badKey;
    QTest::newRow("name") << false << "WEEKLY-TEST" << "";
    QTest::newRow("name with a digit") << false << "TEST1" << "";
    QTest::newRow("name with a dot") << false << "A.B" << QString::fromLatin1(kNameCharactersText);
}

void FieldMarksTest::HeaderNameAndKey() {
    QFETCH(bool, key);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const int index = mSheet->PageIndexOf("Outgoing Header");
    QVERIFY(mSheet->SetActivePage(index));
    auto* field = qobject_cast<QLineEdit*>(
        FindControl(mSheet->Page(index), key ? headerids::kKey : headerids::kName));
    QVERIFY(field != nullptr);
    QVERIFY(field->isEnabled());
    Type(field, typed);
    QCOMPARE(FieldRefusal(field), message);
    QVERIFY(message.isEmpty() || field->toolTip() == message);
}

QTEST_MAIN(FieldMarksTest)
#include "FieldMarksTest.moc"
