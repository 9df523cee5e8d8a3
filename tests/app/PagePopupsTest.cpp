// What's This on the Relay, MSRP and RWT pages and the Edit Time window: every control with
// an id shows a popup text of its own, taken through the help id map from the popup file.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/EditTimeDialog.h"
#include "ui/ControlIds.h"
#include "ui/SettingsPage.h"

#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class PagePopupsTest : public QObject {
    Q_OBJECT
private slots:
    void EveryControlHasItsPopup_data();
    void EveryControlHasItsPopup();
    void EditTimeControlsHaveTheirPopups();
};

void PagePopupsTest::EveryControlHasItsPopup_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("controls"); // controls with ids on the page
    QTest::newRow("Relay") << "Relay" << 32;
    QTest::newRow("MSRP") << "MSRP" << 40;
    QTest::newRow("RWT") << "RWT" << 11;
}

void PagePopupsTest::EveryControlHasItsPopup() {
    QFETCH(QString, caption);
    QFETCH(int, controls);
    SheetFixture fixture;
    auto sheet = StartSheet({}, fixture.defaultFile);
    const int index = sheet->PageIndexOf(caption.toStdString());
    QVERIFY(sheet->SetActivePage(index));
    int seen = 0;
    for (QWidget* widget : sheet->Page(index)->findChildren<QWidget*>()) {
        const int id = ControlIdOf(widget);
        if (id == 0)
            continue;
        ++seen;
        const QString text = widget->whatsThis();
        QVERIFY2(!text.isEmpty() && text != QString::fromLatin1(kNoPopupText),
                 qPrintable(QStringLiteral("control %1").arg(id)));
    }
    QCOMPARE(seen, controls);
}

// The window the RWT page opens gets its texts from the main window too.
void PagePopupsTest::EditTimeControlsHaveTheirPopups() {
    SheetFixture fixture;
    auto sheet = StartSheet({}, fixture.defaultFile);
    CEditTimeDialog dialog(sheet.get());
    sheet->SetWhatsThisTexts(&dialog);
    for (const int id : {edit_time_id::kDate, edit_time_id::kTime, edit_time_id::kLabel}) {
        const QString text = FindControl(&dialog, id)->whatsThis();
        QVERIFY2(!text.isEmpty() && text != QString::fromLatin1(kNoPopupText),
                 qPrintable(QString::number(id)));
    }
}

QTEST_MAIN(PagePopupsTest)
#include "PagePopupsTest.moc"
