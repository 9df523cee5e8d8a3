// The New Events page: an event added, typed and saved through its controls, the question
// when it is left with unsaved edits, a delete that makes the other list pages reload, and
// the accessible names and popup texts of its controls.
#include "pages/NewEventTab.h"

#include "ListPageTestHost.h"
#include "lists/NewEventEditor.h"
#include "model/ProgramPaths.h"
#include "pages/ControlIds.h"
#include "widgets/HelpIdMap.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace quentaro;
using namespace quentaro::test;

class NewEventTabTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void AddTypeAndSaveStoresTheEvent();
    void LeavingWithUnsavedEditsAsks();
    void DeleteMakesTheListPagesReload();
    void AccessibleNamesAndPopupTexts();

private:
    void Start(const SettingsImage& image);
    std::vector<NewEventRecord> StoredEvents();

    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<OpenDocument> mDocument;
    std::unique_ptr<ScriptedPicks> mPicks;
    RecordingPageHost mHost;
    std::unique_ptr<CNewEventTab> mPage;
};

void NewEventTabTest::init() {
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mPicks = std::make_unique<ScriptedPicks>();
    mHost = {};
}

void NewEventTabTest::cleanup() {
    mPage.reset();
    mDocument.reset();
    QCOMPARE(mPicks->unscripted, 0);
    mPicks.reset();
    QVERIFY2(mPrompt->unanswered.empty(),
             mPrompt->unanswered.empty() ? "" : mPrompt->unanswered.front().c_str());
    mPrompt.reset();
}

void NewEventTabTest::Start(const SettingsImage& image) {
    mDocument = std::make_unique<OpenDocument>(image);
    QVERIFY(mDocument->loaded);
    mPage = std::make_unique<CNewEventTab>();
    mPage->SetHost(&mHost);
    mPage->show();
    mPage->OnSetActive();
}

std::vector<NewEventRecord> NewEventTabTest::StoredEvents() {
    std::vector<NewEventRecord> events;
    ForEachDecoded<NewEventRecord>(mDocument->Image(),
                                   [&](const NewEventRecord& e) { events.push_back(e); });
    return events;
}

void NewEventTabTest::AddTypeAndSaveStoresTheEvent() {
    Start(GoodImage());
    QCOMPARE(mPage->ItemList()->count(), 0);
    QVERIFY(!mPage->EnglishField()->isEnabled());
    QVERIFY(mPage->AddButton()->isEnabled());

    mPicks->names.push_back(NamePick{"ABC"});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPicks->nameModes, std::vector<NameMode>{NameMode::EventCode});
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("ABC"));
    QCOMPARE(mPage->CodeField()->text(), QStringLiteral("ABC"));
    QVERIFY(mPage->EnglishField()->isEnabled());
    QVERIFY(mPage->SeverityButton(2)->isChecked());
    QVERIFY(StoredEvents().empty());

    QTest::keyClicks(mPage->EnglishField(), "an Asteroid Warning");
    QTest::keyClicks(mPage->SpanishField(), "un aviso");
    QTest::mouseClick(mPage->SeverityButton(0), Qt::LeftButton);
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    const auto events = StoredEvents();
    QCOMPARE(events.size(), 1u);
    QCOMPARE(events[0].number, 0);
    QCOMPARE(events[0].code, std::string("ABC"));
    QCOMPARE(events[0].severity, 0);
    QCOMPARE(events[0].english, std::string("an Asteroid Warning"));
    QCOMPARE(events[0].spanish, std::string("un aviso"));
    QCOMPARE(ReadHighCounters(mDocument->Image()).eventCounter, 1);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("New Event Saved"));
    QVERIFY(mHost.statusTexts.contains(QStringLiteral("Ready")));
    QCOMPARE(mHost.reloads, 1);
    QCOMPARE(mPage->ItemList()->count(), 1);
    QVERIFY(mPage->OnKillActive()); // saved: leaving asks nothing
    QVERIFY(mPrompt->messages.empty());
}

void NewEventTabTest::LeavingWithUnsavedEditsAsks() {
    SettingsImage image = GoodImage();
    NewEventRecord stored;
    stored.code = "ABC";
    stored.english = "an Alert";
    QCOMPARE(AddNewEvent(image, stored), ListAddResult::Stored);
    Start(image);
    QCOMPARE(mPage->EnglishField()->text(), QStringLiteral("an Alert"));
    mPage->EnglishField()->setText(QStringLiteral("an Edited Alert"));

    mPrompt->Answer(MsgAnswer::Retry);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->messages.size(), 1u);
    QCOMPARE(mPrompt->messages[0].caption, std::string("Event Changed"));
    QCOMPARE(mPage->EnglishField()->text(), QStringLiteral("an Edited Alert"));

    mPrompt->Answer(MsgAnswer::Cancel);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(mPage->EnglishField()->text(), QStringLiteral("an Alert"));
    QCOMPARE(StoredEvents()[0].english, std::string("an Alert"));

    // The texts' rules are checked on leaving too.
    mPage->SpanishField()->setText(QStringLiteral("un~aviso"));
    mPrompt->Clear();
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{QStringLiteral("text must not contain '~'")});
}

void NewEventTabTest::DeleteMakesTheListPagesReload() {
    SettingsImage image = GoodImage();
    for (const char* code : {"AAA", "BBB"}) {
        NewEventRecord event;
        event.code = code;
        event.english = "a Test";
        QCOMPARE(AddNewEvent(image, event), ListAddResult::Stored);
    }
    FilterRecord filter;
    filter.name = "USES BBB";
    filter.originators = {kAllOriginators};
    filter.events = {54};
    QCOMPARE(RecordStore(image).AddRecord(EncodeFilter(filter).data()), 0);
    Start(image);
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("AAA"));
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(), QStringList{QStringLiteral("Are you sure you want to delete AAA?")});
    QCOMPARE(mHost.reloads, 1);
    QCOMPARE(mPage->ItemList()->count(), 1);
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("BBB"));
    FilterRecord renumbered;
    ForEachDecoded<FilterRecord>(mDocument->Image(),
                                 [&](const FilterRecord& f) { renumbered = f; });
    QCOMPARE(renumbered.events, std::vector<std::uint8_t>{53});
    QCOMPARE(EventName(53, mDocument->Image()), std::string("Test (BBB)"));

    // BBB is in use now: refused with the filter's name.
    mPrompt->Clear();
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts().back(),
             QStringLiteral("Filter USES BBB uses this event, can't delete\n"));
    QCOMPARE(mHost.reloads, 1);
}

void NewEventTabTest::AccessibleNamesAndPopupTexts() {
    Start(GoodImage());
    const std::pair<int, const char*> names[] = {
        {neweventids::kCodeList, "Select New Event"},
        {neweventids::kAddNew, "Add New Event"},
        {neweventids::kDelete, "Delete This Event"},
        {neweventids::kSave, "Save This Event"},
        {neweventids::kCode, "Event Code"},
        {neweventids::kEnglish, "English"},
        {neweventids::kSpanish, "Spanish"},
        {1334, "Warning (red)"},
        {1335, "Watch (yellow)"},
        {1336, "Test (green)"},
    };
    QFile file(QString::fromStdString(HelpDirectory() + "pophelp.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto texts = ParsePopupTexts(file.readAll().toStdString());
    HelpIdMap map;
    for (const auto& [id, name] : names) {
        QWidget* control = FindControl(mPage.get(), id);
        QVERIFY2(control != nullptr, name);
        QCOMPARE(AccessibleNameOf(control), QString::fromLatin1(name));
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        QVERIFY2(answer.kind == ContextHelpAnswer::Kind::Popup, name);
        const auto text = texts.find(answer.context);
        QVERIFY2(text != texts.end() && !text->second.empty(), name);
    }
    QVERIFY(!QString::fromStdString(texts.at(5013)).contains("not built yet"));
}

QTEST_MAIN(NewEventTabTest)
#include "NewEventTabTest.moc"
