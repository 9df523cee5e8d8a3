// The main window as it first opens: the tab strip shows all fifteen tabs without scroll
// arrows, and every page fits without being squeezed below its smallest size.
#include "app/MainSheet.h"

#include "GuiTestSupport.h"
#include "ui/ControlIds.h"
#include "ui/SettingsPage.h"

#include <QComboBox>
#include <QStyleOptionComboBox>

#include <QTabBar>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class DefaultWindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void AllTabsAndPagesFit();
    void ChoiceListsShowTheirWholeEntries();
};

void DefaultWindowSizeTest::AllTabsAndPagesFit() {
    SheetFixture fix;
    {
        std::unique_ptr<CMainSheet> sheet = StartSheet({}, fix.defaultFile);
        QVERIFY(sheet->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        QTabBar* bar = sheet->TabBar();
        QCOMPARE(bar->count(), 15);
        QCOMPARE(CrampedTabsAndPages(*sheet), QString());
    }
    QCOMPARE(fix.Unanswered(), std::string());
}

// A choice list shows the whole of whichever entry is chosen ("Required Weekly Test", not
// "Required Weekly Tes").
void DefaultWindowSizeTest::ChoiceListsShowTheirWholeEntries() {
    SheetFixture fix;
    {
        std::unique_ptr<CMainSheet> sheet = StartSheet({}, fix.defaultFile);
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        const int header = sheet->PageIndexOf("Outgoing Header");
        QVERIFY(sheet->SetActivePage(header));
        auto* event = qobject_cast<QComboBox*>(FindControl(sheet->Page(header), 1126));
        QVERIFY(event != nullptr);
        QVERIFY(event->count() > 50);
        QStyleOptionComboBox option;
        option.initFrom(event);
        option.editable = event->isEditable();
        const QRect field = event->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, event);
        for (int i = 0; i < event->count(); ++i)
            QVERIFY2(event->fontMetrics().horizontalAdvance(event->itemText(i)) <= field.width(),
                     qPrintable(event->itemText(i)));
    }
    QCOMPARE(fix.Unanswered(), std::string());
}

QTEST_MAIN(DefaultWindowSizeTest)
#include "DefaultWindowSizeTest.moc"
