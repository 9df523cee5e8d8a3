// The main window builds a page's controls on the page's first visit. A page never visited
// still takes part in everything through its members: the change test, Save and the file
// commands see what the members hold, and the page shows it once it is visited.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "model/PageMembers.h"
#include "ui/SettingsPage.h"

#include <QLineEdit>
#include <QTabBar>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// The indices of the pages built so far.
QList<int> BuiltPages(const CMainSheet& sheet) {
    QList<int> built;
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (sheet.BuiltPage(i) != nullptr)
            built.append(i);
    return built;
}

// True when some field of the page shows `text`.
bool ShowsText(QWidget* page, const QString& text) {
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (edit->text() == text)
            return true;
    return false;
}

} // namespace

class LazyPagesTest : public QObject {
    Q_OBJECT
private slots:
    void OnlyVisitedPagesAreBuilt_data();
    void OnlyVisitedPagesAreBuilt();
    void UnvisitedPagesWorkThroughTheirMembers();
};

void LazyPagesTest::OnlyVisitedPagesAreBuilt_data() {
    QTest::addColumn<QString>("caption");
    for (const char* caption :
         {"CGEN", "Device", "Levels", "MHZ Sub Alert", "Monitor", "MSRP", "Relay", "RWT",
          "Internal", "Incoming Filter", "Outgoing Header", "Local Area", "New Events",
          "New Locations"})
        QTest::newRow(caption) << QString::fromLatin1(caption);
}

void LazyPagesTest::OnlyVisitedPagesAreBuilt() {
    QFETCH(QString, caption);
    SheetFixture fixture;
    {
        auto sheet = StartSheet({}, fixture.defaultFile);
        QCOMPARE(sheet->TabBar()->count(), 15);
        QCOMPARE(BuiltPages(*sheet), QList<int>{0});
        const int index = sheet->PageIndexOf(caption.toStdString());
        QVERIFY(index > 0);
        QCOMPARE(sheet->TabBar()->tabText(index), caption);

        QVERIFY(sheet->SetActivePage(index));
        CSettingsPage* page = sheet->BuiltPage(index);
        QVERIFY(page != nullptr);
        QVERIFY(page->IsInitialised());
        QVERIFY(page->isVisible());
        QCOMPARE(page->Caption(), caption);
        QCOMPARE(BuiltPages(*sheet), (QList<int>{0, index}));

        // Leaving and coming back shows the same page, not a second one.
        if (caption == QLatin1String("Local Area"))
            fixture.prompt->Answer(MsgAnswer::Yes); // going on without a local area location
        QVERIFY(sheet->SetActivePage(0));
        QVERIFY(sheet->SetActivePage(index));
        QCOMPARE(sheet->BuiltPage(index), page);
        QCOMPARE(BuiltPages(*sheet), (QList<int>{0, index}));
    }
    QCOMPARE(fixture.Unanswered(), std::string());
}

void LazyPagesTest::UnvisitedPagesWorkThroughTheirMembers() {
    SheetFixture fixture;
    StartupOptions options;
    options.mFileName = fixture.file;
    {
        auto sheet = StartSheet(options, fixture.defaultFile);
        const int levels = sheet->PageIndexOf("Levels");
        QCOMPARE(sheet->Members().mLevels.mLevel[0], 20); // Speaker, from the file
        QVERIFY(!sheet->IsModified());

        // A change that reached the members (as a report or an import would make it) is
        // a change of the document although the page was never built.
        sheet->Members().mLevels.mLevel[0] = 44;
        QVERIFY(sheet->IsModified());
        sheet->OnFileSave();
        QVERIFY(!sheet->IsModified());
        const std::vector<std::uint8_t> saved = ReadBytes(fixture.file);
        QCOMPARE(saved.size(), std::size_t{8193});
        QCOMPARE(int(saved[6]) | int(saved[7]) << 8, 44);
        QCOMPARE(BuiltPages(*sheet), QList<int>{0});

        // Opening a file reloads the members; still nothing else is built.
        sheet->OnFileNew();
        QCOMPARE(sheet->Members().mLevels.mLevel[0], 30);
        QCOMPARE(BuiltPages(*sheet), QList<int>{0});

        // The first visit shows what the members hold now.
        QVERIFY(sheet->SetActivePage(levels));
        QVERIFY(ShowsText(sheet->BuiltPage(levels), QStringLiteral("30")));
    }
    QCOMPARE(fixture.Unanswered(), std::string());
}

QTEST_MAIN(LazyPagesTest)
#include "LazyPagesTest.moc"
