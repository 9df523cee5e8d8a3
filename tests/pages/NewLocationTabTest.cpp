// The New Locations page: the "all of" rule, a location added and saved through its controls
// and named at once by the location catalog, a delete seen on the Local Area page through the
// reload, and the accessible names and popup texts of its controls.
#include "pages/NewLocationTab.h"

#include "ListPageTestHost.h"
#include "lists/NewLocationEditor.h"
#include "model/ProgramPaths.h"
#include "ui/ControlIds.h"
#include "pages/LocalAreaTab.h"
#include "ui/HelpIdMap.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace quentaro;
using namespace quentaro::test;

// Drives the page through its own widgets, with clicks and typed text, while scripted objects give
// the answers a user would. A picked code or a message answer has to be queued before the click
// that asks for it. Each test starts the page on an image of its own, then checks the outcome
// beyond the page as well: the prompt's texts, the host's reload count, the location catalog or
// the stored records. Added locations get catalog words from 0xF00 up in stored order, and much of
// the checking rests on that numbering.
class NewLocationTabTest : public ListTabTest<CNewLocationTab> {
    Q_OBJECT
private slots:
    void CountyNeedsItsStateAndSavingNamesItAtOnce();
    void DeleteIsSeenOnTheLocalAreaPage();
    void BuiltInCodeIsRefusedAndNamesAreStoredAsTyped();
    void AccessibleNamesAndPopupTexts();

};

void NewLocationTabTest::CountyNeedsItsStateAndSavingNamesItAtOnce() {
    Start(GoodImage());
    // No state 03 in the location data.
    QCOMPARE(CodeToLocationWord(3000), kNoLocationWord);
    // A location code is state * 1000 + county: 3123 is county 123 of state 3, so the page wants
    // 3000, the code for the whole state, to exist first.
    mPicks->names.push_back(NamePick{"03123", 3123});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(),
             QStringList{QStringLiteral("This state or marine area does not exist.\nYou must "
                                        "first build an \"all of\" location, for example, 03000")});
    QCOMPARE(mPage->ItemList()->count(), 0);

    mPicks->names.push_back(NamePick{"03000", 3000});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    // An accepted pick fills in the code and opens the name for typing; nothing counts as saved
    // until Save is clicked.
    QCOMPARE(mPage->CodeField()->text(), QStringLiteral("03000"));
    QVERIFY(mPage->NameField()->isEnabled());
    QTest::keyClicks(mPage->NameField(), "Atlantis");
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("New Location Saved"));
    // Exactly one reload: neither the refused pick nor the accepted Add may cause one, only the
    // save.
    QCOMPARE(mHost.reloads, 1);
    // The program's catalog knows it at once.
    QCOMPARE(CodeToLocationWord(3000), std::uint16_t{0xF00});
    // Only "Atlantis" was typed; the catalog puts "All of" before it because the county part of
    // the code is 000.
    QCOMPARE(LocationName(0xF00), std::string("All of Atlantis"));

    // Drops the earlier refusal, so the empty check below speaks for this Add alone.
    mPrompt->Clear();
    mPicks->names.push_back(NamePick{"03123", 3123});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QVERIFY(mPrompt->messages.empty());
    QTest::keyClicks(mPage->NameField(), "Poseidonia");
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QCOMPARE(CodeToLocationWord(3123), std::uint16_t{0xF01});
    QCOMPARE(mPage->ItemList()->count(), 2);
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("03123"));
    // The refused pick counts too: 03123, 03000 and 03123 again make three requests to the picker.
    QCOMPARE(mPicks->nameModes.size(), 3u);
    QCOMPARE(mPicks->nameModes[0], NameMode::LocationCode);
}

void NewLocationTabTest::DeleteIsSeenOnTheLocalAreaPage() {
    SettingsImage image = GoodImage();
    // Stored order sets the words: 48998 comes first and gets 0xF00, 48997 gets 0xF01. The page's
    // list shows 48997 first all the same.
    for (const auto& [code, name] :
         {std::pair<std::uint32_t, const char*>{48998, "Lake Shore"}, {48997, "Hill Country"}}) {
        NewLocationRecord location;
        location.code = code;
        location.name = name;
        QCOMPARE(AddNewLocation(image, location), ListAddResult::Stored);
    }
    LocalAreaRecord area;
    // Refers to Hill Country by its word, not its code, which is why deleting another location can
    // affect this record.
    area.locations = {0xF01};
    QCOMPARE(RecordStore(image).AddRecord(EncodeLocalArea(area).data()), 0);
    Start(image);
    CLocalAreaTab localArea;
    localArea.SetHost(&mHost);
    localArea.OnSetActive();
    QVERIFY(localArea.OnKillActive());
    // Passes the host's reload on to the second page; without this its list would keep the old
    // words after the delete.
    mHost.onReload = [&] { localArea.ReloadList(); };
    QCOMPARE(localArea.LocationList()->item(0)->text(), QStringLiteral("Hill Country, TX"));
    QCOMPARE(localArea.LocationList()->item(0)->data(Qt::UserRole).toInt(), 0xF01);

    // Hill Country is used by the local area: refused.
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("48997"));
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    // The refusal is the last text, since the delete question answered with Yes is recorded before
    // it.
    QCOMPARE(mPrompt->Texts().back(),
             QStringLiteral("Local Area uses this location, can't delete\n"));

    mPage->ItemList()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a user's choice, so the
    // signal is sent by hand to make the page load the record.
    emit mPage->ItemList()->activated(1);
    QCOMPARE(mPage->NameField()->text(), QStringLiteral("Lake Shore"));
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Location 48998 deleted"));
    // One reload for two delete attempts: the refused one must not cause any.
    QCOMPARE(mHost.reloads, 1);
    // The local area page shows the same place under its new number.
    QCOMPARE(localArea.LocationList()->count(), 1);
    QCOMPARE(localArea.LocationList()->item(0)->text(), QStringLiteral("Hill Country, TX"));
    // Removing 0xF00 moves Hill Country down from 0xF01, and the area's stored reference has to
    // move with it. Left at 0xF01 it would no longer point to a location.
    QCOMPARE(localArea.LocationList()->item(0)->data(Qt::UserRole).toInt(), 0xF00);
    QCOMPARE(CodeToLocationWord(48998), kNoLocationWord);
    QCOMPARE(mPage->ItemList()->count(), 1);
}

// A code the built-in list already names is refused, naming that place; a name with a
// letter beyond ASCII is stored one byte per letter and shown as typed.
void NewLocationTabTest::BuiltInCodeIsRefusedAndNamesAreStoredAsTyped() {
    Start(GoodImage());
    // Beside the name: lists add ", ST" to it.
    QCOMPARE(mPage->NameNote()->parentWidget(), mPage->NameField()->parentWidget());
    QVERIFY(mPage->NameNote()->isVisible());
    QVERIFY(mPage->NameNote()->text().contains(QStringLiteral(", TX")));
    // Looked up before the Add, to give the expected message its name and to show afterwards that
    // the code still leads to the same word.
    const std::uint16_t franklin = CodeToLocationWord(39049);
    QVERIFY(franklin != kNoLocationWord);
    const std::string name = LocationName(franklin);
    mPicks->names.push_back(NamePick{"39049", 39049});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(),
             QStringList{QStringLiteral("Location code 39049 is already in the built-in location "
                                        "list as %1").arg(QString::fromStdString(name))});
    QCOMPARE(mPage->ItemList()->count(), 0);
    QCOMPARE(CodeToLocationWord(39049), franklin);

    mPrompt->Clear();
    mPicks->names.push_back(NamePick{"48998", 48998});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    mPage->NameField()->setText(QString::fromUtf8("Añasco"));
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("New Location Saved"));
    std::vector<NewLocationRecord> stored;
    // Reads the records back from the document's image, so the check covers the stored bytes and
    // not just what the page shows.
    ForEachDecoded<NewLocationRecord>(mDocument->Image(),
                                      [&](const NewLocationRecord& l) { stored.push_back(l); });
    QCOMPARE(stored.size(), 1u);
    // ñ is the single byte F1 here, against two bytes in UTF-8. The literal is split because a hex
    // escape takes in every hex digit that follows, and the "a" of "asco" is one.
    QCOMPARE(stored[0].name, std::string("A\xF1" "asco"));
    QCOMPARE(mPage->NameField()->text(), QString::fromUtf8("Añasco"));
    QVERIFY(mPage->OnKillActive());
}

void NewLocationTabTest::AccessibleNamesAndPopupTexts() {
    Start(GoodImage());
    const std::pair<int, const char*> names[] = {
        {newlocationids::kCodeList, "Select New Location"},
        {newlocationids::kAddNew, "Add New Location"},
        {newlocationids::kDelete, "Delete This Location"},
        {newlocationids::kSave, "Save This Location"},
        {newlocationids::kCode, "FIPS Code"},
        {newlocationids::kName, "Name"},
    };
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    HelpIdMap map;
    // Looks each control up by id; the null check comes first so that a missing control fails
    // under its expected name.
    for (const auto& [id, name] : names) {
        QWidget* control = FindControl(mPage.get(), id);
        QVERIFY2(control != nullptr, name);
        QCOMPARE(AccessibleNameOf(control), QString::fromLatin1(name));
    }
    // The group boxes answer help like the controls they hold.
    for (const int id : {1349, 1346, 1347, 1348, 1350, 1351, 1503, 1504, 1505}) {
        QVERIFY(FindControl(mPage.get(), id) != nullptr);
        // Help takes two steps: the control id gives a context number, and that number must have a
        // text in the popup file that is not empty.
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        QVERIFY2(answer.kind == ContextHelpAnswer::Kind::Popup, qPrintable(QString::number(id)));
        const auto text = texts.find(answer.context);
        QVERIFY2(text != texts.end() && !text->second.empty(), qPrintable(QString::number(id)));
    }
    // at() throws if context 5014 has no text, so a missing entry cannot pass as a finished one.
    QVERIFY(!QString::fromStdString(texts.at(5014)).contains("not built yet"));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(NewLocationTabTest)
#include "NewLocationTabTest.moc"
