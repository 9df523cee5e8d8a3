// The Local Area page: places added through the Select Location dialog and written when the
// page is left, the empty-list question once per visit, and the accessible names and popup
// texts of its controls.
#include "pages/LocalAreaTab.h"

#include "ListPageTestHost.h"
#include "lists/LocalAreaEditor.h"
#include "model/ProgramPaths.h"
#include "ui/ControlIds.h"
#include "ui/HelpIdMap.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace quentaro;
using namespace quentaro::test;

// Runs the page over a document image and follows a place from the pick to the stored record.
// mPicks holds the places that the dialog will return, clicks on Add and Remove change the list,
// and only OnKillActive() writes it. StoredWords() then reads the record back from the document,
// so the tests compare what was stored and not merely what the list shows.
class LocalAreaTabTest : public ListTabTest<CLocalAreaTab> {
    Q_OBJECT
private slots:
    void AddedPlacesAreWrittenWhenThePageIsLeft();
    void AnEmptyListAsksOncePerVisit();
    void AccessibleNamesAndPopupTexts();

private:
    std::vector<std::uint16_t> StoredWords();
};

// Finds the first local area record, reads it into a buffer and decodes its location words. An
// empty result means either that there is no such record or that it lists no locations.
std::vector<std::uint16_t> LocalAreaTabTest::StoredWords() {
    RecordStore store(mDocument->Image());
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (at == kNoRecord)
        return {};
    std::uint8_t buffer[kLocalMax];
    LocalAreaRecord area;
    // The braces pair the buffer with the number of bytes ReadRecord() put there, so decoding
    // stops at the record's end and not at the buffer's.
    DecodeLocalArea({buffer, store.ReadRecord(buffer, at, sizeof buffer)}, area);
    return area.locations;
}

void LocalAreaTabTest::AddedPlacesAreWrittenWhenThePageIsLeft() {
    Start(GoodImage());
    const std::uint16_t travis = CodeToLocationWord(48453);
    const std::uint16_t texas = CodeToLocationWord(48000);
    // Each click on Add uses up one pick, in this order: Travis first, then all of Texas.
    mPicks->locations = {PickOf(travis), PickOf(texas)};
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPicks->locationRequests.size(), 2u);
    QCOMPARE(mPicks->locationRequests[0].second, LocationWildcards::None);
    // The second request starts from the place picked by the first.
    QCOMPARE(mPicks->locationRequests[1].first, 48453);
    QCOMPARE(mPage->LocationList()->count(), 2);
    // The list has its own order, not that of the picks: Texas was added last but stands first,
    // and the stored words below follow the list.
    QCOMPARE(mPage->LocationList()->item(0)->text(), QStringLiteral("All of Texas"));
    QVERIFY(StoredWords().empty()); // not before the page is left

    QVERIFY(mPage->OnKillActive());
    QCOMPARE(StoredWords(), (std::vector<std::uint16_t>{texas, travis}));
    QVERIFY(mPrompt->messages.empty());

    // Remove asks for a selection first.
    mPage->LocationList()->clearSelection();
    // In Qt the current row and the selection are separate, so both are cleared before Remove is
    // tried with nothing chosen.
    mPage->LocationList()->setCurrentRow(-1);
    QTest::mouseClick(mPage->RemoveButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(),
             QStringList{QStringLiteral("Select a location by clicking on it, then click remove")});
    // Row 0 is "All of Texas", so Travis is what must remain.
    mPage->LocationList()->setCurrentRow(0);
    QTest::mouseClick(mPage->RemoveButton(), Qt::LeftButton);
    QCOMPARE(mPage->LocationList()->count(), 1);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(StoredWords(), std::vector<std::uint16_t>{travis});
}

void LocalAreaTabTest::AnEmptyListAsksOncePerVisit() {
    SettingsImage image = GoodImage();
    LocalAreaRecord area;
    // One stored location: removing it empties the list, while the record still shows whether
    // leaving the page has written anything.
    area.locations = {0x0005};
    QCOMPARE(RecordStore(image).AddRecord(EncodeLocalArea(area).data()), 0);
    Start(image);
    mPage->LocationList()->setCurrentRow(0);
    QTest::mouseClick(mPage->RemoveButton(), Qt::LeftButton);

    // The answer is set up before the call that asks. No means staying: OnKillActive() returns
    // false and the record keeps 0x0005.
    mPrompt->Answer(MsgAnswer::No);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->messages.size(), 1u);
    QCOMPARE(mPrompt->messages[0].caption, std::string("No Local Area Locations"));
    QCOMPARE(StoredWords(), std::vector<std::uint16_t>{0x0005});
    QVERIFY(mPage->OnKillActive()); // same visit: no second question
    QCOMPARE(mPrompt->messages.size(), 1u);
    // The second attempt did write: the location is gone from the document.
    QVERIFY(StoredWords().empty());

    mPage->OnSetActive(); // the next visit asks again
    mPrompt->Answer(MsgAnswer::Yes);
    QVERIFY(mPage->OnKillActive());
    // Two questions in all, one for each visit.
    QCOMPARE(mPrompt->messages.size(), 2u);
}

void LocalAreaTabTest::AccessibleNamesAndPopupTexts() {
    Start(GoodImage());
    const std::pair<int, const char*> names[] = {
        {localareaids::kLocations, "Local Area Location(s)"},
        {localareaids::kAdd, "Add"},
        {localareaids::kRemove, "Remove"},
    };
    // The help file is parsed into a map from context number to text, in which each control's help
    // context is looked up below.
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    HelpIdMap map;
    // Each control must pass the whole chain: it exists, has its accessible name, resolves to a
    // popup and has a text that is not empty. The name given to QVERIFY2 tells which control
    // failed.
    for (const auto& [id, name] : names) {
        QWidget* control = FindControl(mPage.get(), id);
        QVERIFY2(control != nullptr, name);
        QCOMPARE(AccessibleNameOf(control), QString::fromLatin1(name));
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        QVERIFY2(answer.kind == ContextHelpAnswer::Kind::Popup, name);
        const auto text = texts.find(answer.context);
        QVERIFY2(text != texts.end() && !text->second.empty(), name);
    }
    // at() throws if context 5012 has no entry, so the text must exist as well as be finished.
    QVERIFY(!QString::fromStdString(texts.at(5012)).contains("not built yet"));
}

QTEST_MAIN(LocalAreaTabTest)
#include "LocalAreaTabTest.moc"
