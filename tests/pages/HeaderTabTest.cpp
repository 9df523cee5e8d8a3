// The Outgoing Header page over the shipped default settings file and location data: a header
// built on the page and saved byte for byte, its originator taken from the Config page, the
// Local Area wildcard, the key of another header refused, and the question about unsaved edits.
#include "pages/HeaderTab.h"

#include "ListPageTestSupport.h"
#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "model/RecordStore.h"
#include "ui/ControlIds.h"
#include "pages/NumberField.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Works the page through its own controls and modal dialogs, then judges the outcome by the
// prompts raised and by the raw record bytes in the settings image. Begin prepares the Config
// page's values and Start builds the page over them and the current image, so a test that needs
// different image contents changes them before Start. AddHeader leaves a new header on the page
// unsaved; the test itself clicks Save, and StoredHeader then reads the record back from the image
// without going through the page.
class HeaderTabTest : public ShippedListTabTest<CHeaderTab> {
    Q_OBJECT
private slots:
    void NewHeaderBuiltOnThePageIsStoredExactly();
    void TheKeyOfAnotherHeaderIsRefused();
    void UnsavedEditsAskWhenTheSelectionChangesOrThePageIsLeft();
    void ControlsAreNamedByTheirLabels();
    void EmptyHeaderListStaysEnabled();

private:
    void Begin() override;
    void Start();
    // Adds a header named `name` with one location (Local Area or Travis county).
    void AddHeader(const QString& name, bool localArea);
    std::vector<std::uint8_t> StoredHeader(char firstLetter, char secondLetter);

    // Handed to the page by address in Start, so it has to stay in place while the page is in use.
    ConfigPageMembers mConfig;
};

// Sets the originator only in the Config page's members. A new header that shows it must therefore
// have taken it from those members and not from the settings image.
void HeaderTabTest::Begin() {
    ShippedListTabTest::Begin();
    mConfig = {};
    mConfig.mOriginator = 1; // Civil Authorities, not yet in the image
}

void HeaderTabTest::Start() {
    Show([this] {
        return std::make_unique<CHeaderTab>(&mConfig, nullptr, &mDocument.CurrentImage(),
                                            mCatalog.get());
    });
}

// Leaves the header unsaved, so callers click Save when they want a record. Both dialogs are
// modal: their answers are set up before the click that opens them, because the click does not
// return until the dialog has closed.
void HeaderTabTest::AddHeader(const QString& name, bool localArea) {
    using namespace headerids;
    {
        // The inner block ends the first dialog's answer before the one for the location dialog is
        // set up.
        ModalAnswer<CNameDialog> dialog([name](CNameDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("New Header Name"));
            d.Edit()->setText(name);
            d.accept();
        });
        Click(kAddNew);
        QVERIFY(dialog.Seen());
    }
    ModalAnswer<CSelectLocationDialog> pick([localArea](CSelectLocationDialog& d) {
        QVERIFY(!d.AllLocationsBox()->isEnabled()); // never for a header
        QVERIFY(d.LocalAreaBox()->isEnabled());
        if (localArea) {
            QTest::mouseClick(d.LocalAreaBox(), Qt::LeftButton);
        } else {
            // The state is chosen first, so the county is looked up in the list as it stands after
            // that choice.
            d.StateList()->setCurrentIndex(d.StateList()->findText(QStringLiteral("Texas")));
            d.CountyList()->setCurrentIndex(d.CountyList()->findText(QStringLiteral("Travis County, TX")));
        }
        d.accept();
    });
    Click(kAddLocation);
    QVERIFY(pick.Seen());
}

// Finds a header by the first two letters of its name and returns its bytes, or an empty vector
// when none matches. If several match, the last one visited wins, so tests use names whose first
// two letters differ from those of other headers.
std::vector<std::uint8_t> HeaderTabTest::StoredHeader(char first, char second) {
    RecordStore store(mDocument.CurrentImage());
    std::vector<std::uint8_t> stored;
    std::uint8_t buffer[100] = {};
    store.ForEachRecord(7, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        // Name letters are stored with the high bit set, so 'W' (0x57) is compared as 0xD7. The
        // name starts at byte 9. The length check matters because the buffer is reused: a short
        // record could otherwise match letters left behind by a longer one.
        if (n > 10 && buffer[9] == (first | 0x80) && buffer[10] == (second | 0x80))
            stored.assign(buffer, buffer + n);
        return true;
    });
    return stored;
}

void HeaderTabTest::NewHeaderBuiltOnThePageIsStoredExactly() {
    using namespace headerids;
    Start();
    AddHeader(QStringLiteral("WEEKLY"), true);
    // The defaults of a new header: Required Weekly Test, No Audio, the Config page's
    // originator.
    QCOMPARE(Control<QComboBox>(kEvent)->currentText(), QStringLiteral("Required Weekly Test"));
    QCOMPARE(Control<QComboBox>(kAudioSource)->currentText(), QStringLiteral("No Audio"));
    QCOMPARE(Control<QComboBox>(kOriginator)->currentText(), QStringLiteral("Civil Authorities"));
    auto* locations = Control<QListWidget>(kLocations);
    QCOMPARE(locations->count(), 1);
    QCOMPARE(locations->item(0)->text(), QStringLiteral("\"Local Area\""));

    // The audio source may be typed.
    auto* audio = Control<QComboBox>(kAudioSource);
    // Selecting the text first makes the typed words replace "No Audio" instead of being added to
    // it. They are typed in lower case on purpose: after saving, the list shows "Stored Audio" and
    // the record holds its code 1.
    audio->lineEdit()->selectAll();
    QTest::keyClicks(audio->lineEdit(), QStringLiteral("stored audio"));
    Control<CNumberField>(kAttention)->Edit()->setText(QStringLiteral("8"));
    Control<QLineEdit>(kKey)->setText(QStringLiteral("T"));
    Control<QCheckBox>(kCrawlOnly)->setChecked(true);
    Click(kSave);
    // Saving must raise no message; if it does, the failure prints the message texts.
    QVERIFY2(mPrompt->messages.empty(), qPrintable(mPrompt->Texts().join('|')));
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Header WEEKLY saved"));

    // The second byte is the length of the whole record: nine bytes up to the name, seven for the
    // name and its closing zero, two for the location and one final byte make 19.
    const std::vector<std::uint8_t> expected = {
        7, 19, 1,
        'T',      // key
        1,        // Stored Audio
        8,        // attention duration
        1,        // Civil Authorities
        5,        // Required Weekly Test
        0x80,     // crawl only
        'W' | 0x80, 'E' | 0x80, 'E' | 0x80, 'K' | 0x80, 'L' | 0x80, 'Y' | 0x80, 0,
        0xFD, 0xFF}; // Local Area
    const std::vector<std::uint8_t> stored = StoredHeader('W', 'E');
    // The final byte is counted here but left out of the comparison below, so the list above holds
    // 18 bytes and the stored record 19.
    QCOMPARE(stored.size(), expected.size() + 1);
    QCOMPARE(std::vector<std::uint8_t>(stored.begin(), stored.end() - 1), expected);
    QCOMPARE(Control<QComboBox>(kAudioSource)->currentText(), QStringLiteral("Stored Audio"));
    QCOMPARE(Control<QComboBox>(kHeaderList)->currentText(), QStringLiteral("WEEKLY"));
}

// Keys are compared with regard to case: "e" is taken by the first header, while "E" is still
// free. A refused save must store nothing and leave the header on the page, so that it can be
// saved again once the key is changed.
void HeaderTabTest::TheKeyOfAnotherHeaderIsRefused() {
    using namespace headerids;
    Start();
    AddHeader(QStringLiteral("FIRST"), true);
    Control<QLineEdit>(kKey)->setText(QStringLiteral("e"));
    Click(kSave);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Header FIRST saved"));

    AddHeader(QStringLiteral("SECOND"), false);
    Control<QLineEdit>(kKey)->setText(QStringLiteral("e"));
    Click(kSave);
    QCOMPARE(mPrompt->Texts().back(),
             QStringLiteral("Another header exists with this key.  Please choose a different key."));
    QCOMPARE(mPage->focusWidget(), Control(kKey));
    // An empty result shows that the refused header did not reach the image.
    QVERIFY(StoredHeader('S', 'E').empty());
    // "E" is another key.
    Control<QLineEdit>(kKey)->setText(QStringLiteral("E"));
    // Saves the same pending header again, without a second AddHeader, since only its key was
    // corrected.
    Click(kSave);
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Header SECOND saved"));
    const std::vector<std::uint8_t> second = StoredHeader('S', 'E');
    QVERIFY(!second.empty());
    QCOMPARE(second[3], std::uint8_t('E'));
    // Not a key of the hand-held remote.
    Control<QLineEdit>(kKey)->setText(QStringLiteral("M"));
    Click(kSave);
    QCOMPARE(mPrompt->Texts().back(), QString::fromLatin1(kBadKeyText));
}

void HeaderTabTest::UnsavedEditsAskWhenTheSelectionChangesOrThePageIsLeft() {
    using namespace headerids;
    Start();
    AddHeader(QStringLiteral("ONE"), true);
    Click(kSave);
    AddHeader(QStringLiteral("TWO"), true);
    Click(kSave);
    auto* list = Control<QComboBox>(kHeaderList);
    QCOMPARE(list->currentText(), QStringLiteral("TWO"));
    // Drops what the two saves left behind, so the count of messages at the end covers only the
    // questions asked from here on.
    mPrompt->Clear();

    auto* attention = Control<CNumberField>(kAttention)->Edit();
    attention->setText(QStringLiteral("9"));
    // The answer is queued before the action, because the question is asked and answered while the
    // action is still running.
    mPrompt->Answer(MsgAnswer::Retry);
    const int one = list->findText(QStringLiteral("ONE"));
    list->setCurrentIndex(one);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // signal is sent by hand to imitate that pick.
    emit list->activated(one);
    QCOMPARE(mPrompt->messages.back().caption, std::string("Header Changed"));
    // Retry calls the change off: the list goes back to the edited header, the typed 9 stays and
    // the focus moves to Save.
    QCOMPARE(list->currentText(), QStringLiteral("TWO"));
    QCOMPARE(attention->text(), QStringLiteral("9"));
    QCOMPARE(mPage->focusWidget(), Control(kSave));

    // Cancel lets the page be left but discards the edit, so the field returns to the saved 0.
    mPrompt->Answer(MsgAnswer::Cancel);
    QVERIFY(mPage->OnKillActive());
    QCOMPARE(attention->text(), QStringLiteral("0"));
    QVERIFY(mPage->OnKillActive()); // nothing changed now: no question
    // One question came from the change of selection and one from leaving the page; the second
    // leave added none.
    QCOMPARE(mPrompt->messages.size(), std::size_t(2));
    QVERIFY(mPrompt->unanswered.empty());
}

void HeaderTabTest::ControlsAreNamedByTheirLabels() {
    using namespace headerids;
    Start();
    const std::pair<int, const char*> named[] = {
        {kHeaderList, "Select Header"}, {kName, "Header Name"},     {kEvent, "Event"},
        {kOriginator, "Originator"},    {kLocations, "Locations(s)"}, {kAttention, "Attn Duration"},
        {kAudioSource, "Audio Source"}, {kHighRelay, "High Relay"}, {kKey, "Key"},
        {kNvLeadIn, "NV lead in"},      {kCrawlOnly, "Crawl Only"}, {kAddNew, "Add New Header"},
        {kDelete, "Delete This Header"}, {kSave, "Save This Header"}, {kAddLocation, "Add"},
        {kRemoveLocation, "Remove"},
    };
    // The names are compared exactly, so a label changed on the page has to be changed in this
    // table as well. The name also serves as the failure text when a control is not found.
    for (const auto& [id, name] : named) {
        QWidget* control = Control(id);
        QVERIFY2(control != nullptr, name);
        QCOMPARE(ScreenReaderName(control), QString::fromLatin1(name));
    }
}

// Without any header the list is still there to be used, not greyed out.
void HeaderTabTest::EmptyHeaderListStaysEnabled() {
    RecordStore store(mDocument.CurrentImage());
    // Each search starts again from 0, so the loop never relies on a position found before a
    // deletion. It ends when no header record is left, and only then is the page built.
    for (std::uint16_t at = store.FindRecord(0, kTagHeader); at != kNoRecord;
         at = store.FindRecord(0, kTagHeader))
        store.DeleteRecord(at);
    Start();
    auto* list = Control<QComboBox>(headerids::kHeaderList);
    QCOMPARE(list->count(), 0);
    QVERIFY(list->isEnabled());
    QVERIFY(!Control<QPushButton>(headerids::kSave)->isEnabled());
}

QTEST_MAIN(HeaderTabTest)
#include "HeaderTabTest.moc"
