// The New Events, New Locations and Local Area pages in the main window: a delete on the New
// Locations page seen on the Local Area page through ReloadListPages, the question about
// unsaved edits when the New Events page is left by a tab change, and the local-area
// question when a file command leaves the page.
#include "GuiTestSupport.h"
#include "ListPageTestHost.h"
#include "app/MainSheet.h"
#include "app/SettingsCommandLine.h"
#include "pages/LocalAreaTab.h"
#include "pages/NewEventTab.h"
#include "pages/NewLocationTab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class ListPagesSheetTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void LocationDeleteIsSeenOnTheLocalAreaPage();
    void LeavingNewEventsWithUnsavedEditsAsks();
    void SavingFromTheLocalAreaPageAsksAboutAnEmptyList();

private:
    // Opens a file with two new locations (48998 Lake Shore, 48997 Hill Country) and a
    // local area of `localWords`.
    void StartOn(const std::vector<std::uint16_t>& localWords);
    template <class Page> Page* PageNamed(const char* caption) {
        return static_cast<Page*>(mSheet->Page(mSheet->PageIndexOf(caption)));
    }
    int Index(const char* caption) const { return mSheet->PageIndexOf(caption); }

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<ScriptedPicks> mPicks;
    std::unique_ptr<CMainSheet> mSheet;
};

void ListPagesSheetTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mPicks = std::make_unique<ScriptedPicks>();
}

void ListPagesSheetTest::cleanup() {
    mSheet.reset();
    QCOMPARE(mPicks->unscripted, 0);
    mPicks.reset();
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

void ListPagesSheetTest::StartOn(const std::vector<std::uint16_t>& localWords) {
    SettingsImage image = GoodImage();
    for (const auto& [code, name] :
         {std::pair<std::uint32_t, const char*>{48998, "Lake Shore"}, {48997, "Hill Country"}}) {
        NewLocationRecord location;
        location.code = code;
        location.name = name;
        QCOMPARE(AddNewLocation(image, location), ListAddResult::Stored);
    }
    if (!localWords.empty()) {
        LocalAreaRecord area;
        area.locations = localWords;
        QCOMPARE(RecordStore(image).AddRecord(EncodeLocalArea(area).data()), 0);
    }
    QVERIFY(WriteSettings(mFix->file, image));
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    QVERIFY(mSheet != nullptr);
}

void ListPagesSheetTest::LocationDeleteIsSeenOnTheLocalAreaPage() {
    StartOn({0xF01});
    auto* localArea = PageNamed<CLocalAreaTab>("Local Area");
    QVERIFY(mSheet->SetActivePage(Index("Local Area")));
    QCOMPARE(localArea->LocationList()->item(0)->text(), QStringLiteral("Hill Country, TX"));
    QCOMPARE(localArea->LocationList()->item(0)->data(Qt::UserRole).toInt(), 0xF01);

    auto* locations = PageNamed<CNewLocationTab>("New Locations");
    QVERIFY(mSheet->SetActivePage(Index("New Locations")));
    QCOMPARE(locations->ItemList()->count(), 2);
    locations->ItemList()->setCurrentIndex(1);
    emit locations->ItemList()->activated(1);
    QCOMPARE(locations->NameField()->text(), QStringLiteral("Lake Shore"));
    mFix->prompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(locations->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mFix->prompt->statusTexts.back(), std::string("Location 48998 deleted"));

    // The Local Area page reloaded before it is shown again: the same place, renumbered.
    QCOMPARE(localArea->LocationList()->item(0)->data(Qt::UserRole).toInt(), 0xF00);
    QVERIFY(mSheet->SetActivePage(Index("Local Area")));
    QCOMPARE(localArea->LocationList()->count(), 1);
    QCOMPARE(localArea->LocationList()->item(0)->text(), QStringLiteral("Hill Country, TX"));
    QVERIFY(mSheet->IsModified());
}

void ListPagesSheetTest::LeavingNewEventsWithUnsavedEditsAsks() {
    StartOn({0x0005});
    auto* events = PageNamed<CNewEventTab>("New Events");
    QVERIFY(mSheet->SetActivePage(Index("New Events")));
    mPicks->names.push_back(NamePick{"QQQ"});
    QTest::mouseClick(events->AddButton(), Qt::LeftButton);
    QCOMPARE(events->ItemList()->currentText(), QStringLiteral("QQQ"));

    mFix->prompt->Answer(MsgAnswer::Retry);
    QVERIFY(!mSheet->SetActivePage(Index("Levels")));
    QCOMPARE(mSheet->ActivePageIndex(), Index("New Events"));
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("Event Changed"));

    mFix->prompt->Answer(MsgAnswer::Cancel);
    QVERIFY(mSheet->SetActivePage(Index("Levels")));
    QCOMPARE(events->ItemList()->count(), 0); // the unsaved code is gone
    QVERIFY(!mSheet->IsModified());
}

void ListPagesSheetTest::SavingFromTheLocalAreaPageAsksAboutAnEmptyList() {
    StartOn({0x0005});
    auto* localArea = PageNamed<CLocalAreaTab>("Local Area");
    QVERIFY(mSheet->SetActivePage(Index("Local Area")));
    localArea->LocationList()->setCurrentRow(0);
    QTest::mouseClick(localArea->RemoveButton(), Qt::LeftButton);
    const std::vector<std::uint8_t> before = ReadBytes(mFix->file);

    // No: the save stops and the file is as it was.
    mFix->prompt->Answer(MsgAnswer::No);
    mSheet->OnFileSave();
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("No Local Area Locations"));
    QCOMPARE(ReadBytes(mFix->file), before);
    // Saving again in the same visit asks nothing and saves without the local area.
    const std::size_t asked = mFix->prompt->messages.size();
    mSheet->OnFileSave();
    QCOMPARE(mFix->prompt->messages.size(), asked);
    QVERIFY(ReadBytes(mFix->file) != before);
    QVERIFY(!mSheet->IsModified());
    QCOMPARE(RecordStore(mSheet->Document().CurrentImage()).FindRecord(0, kTagLocal), kNoRecord);
}

QTEST_MAIN(ListPagesSheetTest)
#include "ListPagesSheetTest.moc"
