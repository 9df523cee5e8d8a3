// The New Events page: an event added, typed and saved through its controls, the question
// when it is left with unsaved edits, a delete that makes the other list pages reload, and
// the accessible names and popup texts of its controls.
#include "pages/NewEventTab.h"

#include "ListPageTestHost.h"
#include "dialogs/NameDialog.h"
#include "lists/NewEventEditor.h"
#include "model/ProgramPaths.h"
#include "model/Text.h"
#include "ui/ControlIds.h"
#include "ui/HelpIdMap.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace quentaro;
using namespace quentaro::test;

// The page asks its questions while a click is being handled, so a test queues the replies
// beforehand: names for the Name dialog in mPicks, answers to messages in mPrompt. The results are
// then read from the document's image, the messages shown and the host's reload count, besides the
// controls themselves.
class NewEventTabTest : public ListTabTest<CNewEventTab> {
    Q_OBJECT
private slots:
    void AddTypeAndSaveStoresTheEvent();
    void LeavingWithUnsavedEditsAsks();
    void DeleteMakesTheListPagesReload();
    void StoredTextAndSeverityStayAsStored();
    void TypedTextsAreStoredAsTyped_data();
    void TypedTextsAreStoredAsTyped();
    void BuiltInCodeIsRefused();
    void SaveAndDeleteWithNothingSelectedSayWhy();
    void NameDialogHelpReachesTheMainWindow();
    void AccessibleNamesAndPopupTexts();

private:
    std::vector<NewEventRecord> StoredEvents();
};

// Decodes the document's image afresh on each call, so it tells what was really stored and not
// what the page's fields show. A list taken before a save does not follow later changes.
std::vector<NewEventRecord> NewEventTabTest::StoredEvents() {
    std::vector<NewEventRecord> events;
    ForEachDecoded<NewEventRecord>(mDocument->Image(),
                                   [&](const NewEventRecord& e) { events.push_back(e); });
    return events;
}

// Follows one event from an empty list to the stored record. Add only puts it in the list and
// opens the fields; the image changes at Save, which also raises the event counter, shows a status
// text and makes the host reload once.
void NewEventTabTest::AddTypeAndSaveStoresTheEvent() {
    Start(GoodImage());
    QCOMPARE(mPage->ItemList()->count(), 0);
    QVERIFY(!mPage->EnglishField()->isEnabled());
    QVERIFY(mPage->AddButton()->isEnabled());

    // Must be queued before the click, as the page asks for the name while it handles it.
    mPicks->names.push_back(NamePick{"ABC"});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPicks->nameModes, std::vector<NameMode>{NameMode::EventCode});
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("ABC"));
    QCOMPARE(mPage->CodeField()->text(), QStringLiteral("ABC"));
    QVERIFY(mPage->EnglishField()->isEnabled());
    // A new event starts with severity 2. Button 0 is clicked below, so the stored 0 proves that
    // the choice was saved and not the starting value.
    QVERIFY(mPage->SeverityButton(2)->isChecked());
    // The event is in the list and selected, yet nothing is in the image before Save.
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
    // The first event has number 0 and the counter is 1 afterwards: it stands one above the
    // highest number used.
    QCOMPARE(ReadHighCounters(mDocument->Image()).eventCounter, 1);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("New Event Saved"));
    QVERIFY(mHost.statusTexts.contains(QStringLiteral("Ready")));
    QCOMPARE(mHost.reloads, 1);
    QCOMPARE(mPage->ItemList()->count(), 1);
    QVERIFY(mPage->OnKillActive()); // saved: leaving asks nothing
    QVERIFY(mPrompt->messages.empty());
}

// Retry keeps the user on the page with the edit untouched. Cancel lets the page go, but drops the
// edit: the field shows the stored text again and the image is unchanged.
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
    // Removes the earlier questions so that the next comparison sees only new messages. The only
    // one expected is the text rule's, so a bad text is refused without the question about unsaved
    // edits being asked first.
    mPrompt->Clear();
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts(), QStringList{QStringLiteral("text must not contain '~'")});
}

// New events are numbered from 0, and the filter names them by codes from 53 on: AAA is 53 and BBB
// is 54. Deleting AAA moves BBB down to 53, so the filter's 54 must be lowered with it, or it
// would no longer name BBB.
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
    // Refers to BBB only, so AAA is free to be deleted.
    filter.events = {54};
    QCOMPARE(RecordStore(image).AddRecord(EncodeFilter(filter).data()), 0);
    Start(image);
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("AAA"));
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(), QStringList{QStringLiteral("Are you sure you want to delete AAA?")});
    // The numbers of the events have changed, so the other list pages must load again; one delete
    // asks for this once.
    QCOMPARE(mHost.reloads, 1);
    QCOMPARE(mPage->ItemList()->count(), 1);
    QCOMPARE(mPage->ItemList()->currentText(), QStringLiteral("BBB"));
    FilterRecord renumbered;
    ForEachDecoded<FilterRecord>(mDocument->Image(),
                                 [&](const FilterRecord& f) { renumbered = f; });
    // The stored filter has followed its event from 54 to 53.
    QCOMPARE(renumbered.events, std::vector<std::uint8_t>{53});
    // The name is built from the English text without its article, followed by the code: "a Test"
    // of BBB gives "Test (BBB)".
    QCOMPARE(EventName(53, mDocument->Image()), std::string("Test (BBB)"));

    // BBB is in use now: refused with the filter's name.
    mPrompt->Clear();
    // The answer is Yes, so it is the filter's use of the event that prevents the delete, not the
    // user.
    mPrompt->Answer(MsgAnswer::Yes);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts().back(),
             QStringLiteral("Filter USES BBB uses this event, can't delete\n"));
    // Still the one reload of the first delete: a refused delete changes nothing, so the host is
    // not asked again.
    QCOMPARE(mHost.reloads, 1);
}

// A stored text with letters beyond ASCII and a severity no button stands for: shown as
// stored, not an edit when left, and kept byte for byte when another field is saved.
void NewEventTabTest::StoredTextAndSeverityStayAsStored() {
    SettingsImage image = GoodImage();
    NewEventRecord stored;
    stored.code = "ABC";
    stored.english = "an Alert";
    // The byte F1 is ñ in Latin-1. The escape ends by itself here because the 'o' after it is no
    // hexadecimal digit.
    stored.spanish = "un a\xF1o";
    stored.severity = 7;
    QCOMPARE(AddNewEvent(image, stored), ListAddResult::Stored);
    Start(image);
    QCOMPARE(mPage->SpanishField()->text(), QString::fromUtf8("un año"));
    // The buttons stand for 0, 1 and 2. With 7 stored none may be checked, or the page would show
    // a severity the event does not have.
    for (int severity = 0; severity < 3; ++severity)
        QVERIFY(!mPage->SeverityButton(severity)->isChecked());
    // Taken before leaving, so the comparison shows that a visit without edits writes nothing at
    // all.
    const SettingsImage before = mDocument->Image();
    QVERIFY(mPage->OnKillActive());
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    QVERIFY(mDocument->Image() == before);

    // A save stores the whole event, not just the edited field. The Spanish text must therefore
    // come back from its field as the same byte, and the 7 must be kept although no button is
    // checked.
    mPage->EnglishField()->setText(QStringLiteral("an Edited Alert"));
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    const auto events = StoredEvents();
    QCOMPARE(events.size(), 1u);
    QCOMPARE(events[0].english, std::string("an Edited Alert"));
    QCOMPARE(events[0].spanish, std::string("un a\xF1o"));
    QCOMPARE(events[0].severity, 7);
}

// A row with an empty refusal must be saved with the bytes given; otherwise the refusal is the
// only message expected and the byte columns stay empty. Letters beyond ASCII are used for the
// length rows because they take two bytes in UTF-8, so a count of UTF-8 bytes would reach the
// limits too early.
void NewEventTabTest::TypedTextsAreStoredAsTyped_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QByteArray>("storedEnglish");
    QTest::addColumn<QByteArray>("storedSpanish");
    const QString n = QString::fromUtf8("ñ");
    const QString q = QString::fromUtf8("¿");
    // The expected literal is split after the escape: the 'a' of "asco" is a hexadecimal digit and
    // would otherwise be read as part of it.
    QTest::newRow("Latin-1 letters") << QString::fromUtf8("an Añasco Alert") << QString()
                                     << QString() << QByteArray("an A\xF1" "asco Alert")
                                     << QByteArray();
    // "an " and 77 letters make 80 characters. With the Spanish text empty this is accepted,
    // although two texts together may have only 78.
    QTest::newRow("80 characters, all kept")
        << "an " + n.repeated(77) << QString() << QString()
        << QByteArray("an ") + QByteArray(77, '\xF1') << QByteArray();
    // 3 + 37 is 40 and 3 + 35 is 38, together exactly the 78 allowed. The same texts would take
    // 150 bytes in UTF-8.
    QTest::newRow("78 characters in total")
        << "an " + n.repeated(37) << "un " + q.repeated(35) << QString()
        << QByteArray("an ") + QByteArray(37, '\xF1') << QByteArray("un ") + QByteArray(35, '\xBF');
    // One ñ more than the row before: 41 + 38 is 79, the first total that is refused.
    QTest::newRow("79 characters in total")
        << "an " + n.repeated(38) << "un " + q.repeated(35)
        << "Total length of English and Spanish text can not exceed 78" << QByteArray()
        << QByteArray();
    // The expected message comes from UnstorableCharacterText, so this row checks which character
    // is named and leaves the wording to that function.
    QTest::newRow("a character beyond Latin-1")
        << QString::fromUtf8("an € Alert") << QString()
        << QString::fromStdString(UnstorableCharacterText("€")) << QByteArray() << QByteArray();
    QTest::newRow("beyond Latin-1 in Spanish")
        << QStringLiteral("an Alert") << QString::fromUtf8("una alerta ✓")
        << QString::fromStdString(UnstorableCharacterText("✓")) << QByteArray() << QByteArray();
}

// Texts are stored one byte per character: what was typed is stored whole, the limits count
// characters, and a character the unit cannot hold is refused by name with nothing stored
// and the typed text left in its field.
void NewEventTabTest::TypedTextsAreStoredAsTyped() {
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    QFETCH(QString, refusal);
    QFETCH(QByteArray, storedEnglish);
    QFETCH(QByteArray, storedSpanish);
    Start(GoodImage());
    // The event is added through the page, so the texts go the same way as a user's: from the
    // fields through Save into the image.
    mPicks->names.push_back(NamePick{"ABC"});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    mPage->EnglishField()->setText(english);
    mPage->SpanishField()->setText(spanish);
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    // The refused rows end inside this branch; what follows it holds only for texts that were
    // saved.
    if (!refusal.isEmpty()) {
        QCOMPARE(mPrompt->Texts(), QStringList{refusal});
        QVERIFY(StoredEvents().empty());
        QCOMPARE(mPage->EnglishField()->text(), english);
        QCOMPARE(mPage->SpanishField()->text(), spanish);
        return;
    }
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('\n')));
    const auto events = StoredEvents();
    QCOMPARE(events.size(), 1u);
    QCOMPARE(QByteArray::fromStdString(events[0].english), storedEnglish);
    QCOMPARE(QByteArray::fromStdString(events[0].spanish), storedSpanish);
    QCOMPARE(mPage->EnglishField()->text(), english); // shown back as typed
    QCOMPARE(mPage->SpanishField()->text(), spanish);
    // Leaving without a question proves that the page counts the saved texts as unchanged, even
    // with letters beyond ASCII.
    QVERIFY(mPage->OnKillActive());
    QVERIFY(mPrompt->messages.empty());
}

// A new event may not take the code of a built-in event.
void NewEventTabTest::BuiltInCodeIsRefused() {
    Start(GoodImage());
    mPicks->names.push_back(NamePick{"TOR"});
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(),
             QStringList{QStringLiteral("Event code TOR is already the built-in event \"Tornado Warning\"")});
    QCOMPARE(mPage->ItemList()->count(), 0);
    QVERIFY(StoredEvents().empty());
}

// Both buttons answer with the same text, hence the list of two. Delete gives the reason directly
// and does not ask for confirmation first.
void NewEventTabTest::SaveAndDeleteWithNothingSelectedSayWhy() {
    Start(GoodImage());
    QTest::mouseClick(mPage->SaveButton(), Qt::LeftButton);
    QTest::mouseClick(mPage->DeleteButton(), Qt::LeftButton);
    QCOMPARE(mPrompt->Texts(), QStringList(2, QString::fromLatin1(kNothingSelectedText)));
    QVERIFY(StoredEvents().empty());
}

// The Name dialog run by this page answers help requests (Shift+F1, its help) through the
// main window with its mode's context, as it does on the filter and header pages.
void NewEventTabTest::NameDialogHelpReachesTheMainWindow() {
    struct HelpHost : RecordingPageHost {
        // Records the control and the context and returns true, which reports the request as
        // handled.
        bool ShowDynamicContextHelp(QWidget*, const QPoint&, int controlId, int context) override {
            asked = {controlId, context};
            return true;
        }
        std::pair<int, int> asked{0, 0};
    } host;
    // With the scripted picks gone, Add opens the dialog itself. This has to happen before the
    // click.
    mPicks.reset(); // the program's own Name dialog
    mDocument = std::make_unique<OpenDocument>(GoodImage());
    mPage = std::make_unique<CNewEventTab>();
    mPage->SetHost(&host);
    mPage->show();
    mPage->OnSetActive();
    bool seen = false;
    // Must be in place before the click, since nothing after the click runs until the dialog
    // closes. The callback returns false as long as no Name dialog is active and true once its
    // work is done.
    Probe probe([&] {
        auto* dialog = qobject_cast<CNameDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return false;
        seen = true;
        // The event carries a position inside the edit and the matching screen position, as a help
        // request made on that field would.
        QHelpEvent help(QEvent::WhatsThis, QPoint(1, 1), dialog->Edit()->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(dialog->Edit(), &help);
        // Ends the dialog so that the click on Add can return; without it the test would hang.
        dialog->reject();
        return true;
    });
    QTest::mouseClick(mPage->AddButton(), Qt::LeftButton);
    // Guards against a false pass: had no dialog appeared, the callback would not have reached its
    // help request.
    QVERIFY(seen);
    QCOMPARE(host.asked.first, kNameEditId);
    // The expected context is looked up for the EventCode mode, so the test follows a change of
    // that mode's help context.
    QCOMPARE(host.asked.second, NameDialogLookOf(NameMode::EventCode).helpContext);
    // The page holds a pointer to the local host, so it has to go before the host does at the end
    // of this function.
    mPage.reset();
}

// Follows the path of a help request for each control listed: the id is resolved to a popup
// context, and that context must have a text that is not empty in the program's help file. The
// accessible name is checked in the same pass.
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
        // The name is passed along as the failure text, so a failing check tells which control of
        // the list it concerns.
        QVERIFY2(control != nullptr, name);
        QCOMPARE(AccessibleNameOf(control), QString::fromLatin1(name));
        const ContextHelpAnswer answer = ResolveContextHelp(map, id);
        QVERIFY2(answer.kind == ContextHelpAnswer::Kind::Popup, name);
        const auto text = texts.find(answer.context);
        QVERIFY2(text != texts.end() && !text->second.empty(), name);
    }
    // at() throws if there is no entry 5013, so a missing text fails here as well as one that
    // still holds the placeholder words.
    QVERIFY(!QString::fromStdString(texts.at(5013)).contains("not built yet"));
}

QTEST_MAIN(NewEventTabTest)
#include "NewEventTabTest.moc"
