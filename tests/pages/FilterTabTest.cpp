// The Incoming Filter page over the shipped default settings file and location data: a filter
// built with the dialogs and saved byte for byte, the question about unsaved edits when the
// selection changes and when the page is left, and the page with no filter at all.
#include "pages/FilterTab.h"

#include "ListPageTestSupport.h"
#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "model/ImageBuilder.h"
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

// Runs the page on the document's own image, so what Save stores can be read back from the
// document. Start puts an image in place and shows the page; the tests then type, pick and click
// like a user, answering modal dialogs through ModalAnswer and questions through answers laid out
// beforehand on the prompt. Edits stay in the controls until Save, and the tests compare the image
// with an earlier copy to prove it. Each answer has to be ready before the action that asks for
// it, because the question comes up inside that call.
class FilterTabTest : public ShippedListTabTest<CFilterTab> {
    Q_OBJECT
private slots:
    void NewFilterBuiltWithTheDialogsIsStoredExactly();
    void UnsavedEditsAskWhenTheSelectionChangesOrThePageIsLeft();
    void AnAbandonedNewFilterLeavesNothingSelected();
    void WithoutFiltersOnlyAddNewFilterWorks();
    void ControlsAreNamedByTheirLabels();

private:
    void Start(const SettingsImage& image);
    void Type(int id, const QString& text) { Control<CNumberField>(id)->Edit()->setText(text); }
    QString Text(int id) { return Control<CNumberField>(id)->Edit()->text(); }
    // Picks entry `text` of the filter list as the user does.
    void Pick(const QString& text);
    QStringList Entries(int listId) const;
};

void FilterTabTest::Start(const SettingsImage& image) {
    // The page gets a pointer to the document's image, so the content must be in place before the
    // page is built. A test that passes the document's own image leaves it as it is.
    mDocument.CurrentImage() = image;
    Show([this] {
        return std::make_unique<CFilterTab>(nullptr, &mDocument.CurrentImage(), mCatalog.get());
    });
}

// Covers both halves of a user's choice: the list shows the new entry, and the page hears about
// it.
void FilterTabTest::Pick(const QString& text) {
    auto* list = Control<QComboBox>(filterids::kFilterList);
    const int index = list->findText(text);
    QVERIFY(index >= 0);
    list->setCurrentIndex(index);
    // Changing the index from code does not emit activated, which Qt reserves for the user, so the
    // signal is sent by hand.
    emit list->activated(index);
}

// Keeps the order on screen, so the comparisons also check the sorting.
QStringList FilterTabTest::Entries(int listId) const {
    QStringList texts;
    const auto* list = Control<QListWidget>(listId);
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void FilterTabTest::NewFilterBuiltWithTheDialogsIsStoredExactly() {
    using namespace filterids;
    Start(mDocument.CurrentImage());
    // A copy, taken to prove later that building the filter leaves the image alone until Save.
    const SettingsImage before = mDocument.CurrentImage();
    {
        // Must exist before the click, which does not return until the dialog is closed. The
        // braces end its life before the next dialog is expected.
        ModalAnswer<CNameDialog> name([](CNameDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("New Filter Name"));
            // Typed in small letters on purpose: the filter appears as "WX WARN" in the list and
            // the name field.
            QTest::keyClicks(d.Edit(), QStringLiteral("wx warn"));
            d.accept();
        });
        Click(kAddNew);
        // Without this check a dialog that never opened would go unnoticed, since the lambda with
        // its own checks would not have run.
        QVERIFY(name.Seen());
    }
    auto* list = Control<QComboBox>(kFilterList);
    QCOMPARE(list->currentText(), QStringLiteral("WX WARN"));
    QCOMPARE(Control<QLineEdit>(kName)->text(), QStringLiteral("WX WARN"));
    // A new filter starts with settings of its own, here Timed Relay and priority 59; both are
    // changed below, so the stored values cannot be these defaults.
    QCOMPARE(Control<QComboBox>(kAction)->currentText(), QStringLiteral("Timed Relay"));
    QCOMPARE(Text(kPriority), QStringLiteral("59"));
    QVERIFY(Control(kSave)->isEnabled());

    auto* action = Control<QComboBox>(kAction);
    action->setCurrentIndex(action->findText(QStringLiteral("Automatic Relay")));
    Type(kPriority, QStringLiteral("50"));
    Type(kAttention, QStringLiteral("8"));
    Type(kHoldTime, QStringLiteral("15"));
    Type(kHighRelay, QStringLiteral("3"));
    Control<QCheckBox>(kNvLeadIn)->setChecked(true);

    {
        ModalAnswer<CSelectOriginatorDialog> pick([](CSelectOriginatorDialog& d) {
            d.List()->setCurrentIndex(d.List()->findText(QStringLiteral("National Weather Service")));
            d.accept();
        });
        Click(kAddOriginator);
        QVERIFY(pick.Seen());
    }
    // Added with Tornado Warning first, so the sorted list below must put Flash Flood Warning
    // ahead of it.
    for (const char* event : {"Tornado Warning", "Flash Flood Warning"}) {
        ModalAnswer<CSelectEventDialog> pick([event](CSelectEventDialog& d) {
            d.List()->setCurrentIndex(d.List()->findText(QString::fromLatin1(event)));
            d.accept();
        });
        Click(kAddEvent);
        QVERIFY(pick.Seen());
    }
    {
        ModalAnswer<CSelectLocationDialog> pick([](CSelectLocationDialog& d) {
            QVERIFY(d.AllLocationsBox()->isEnabled()); // both wildcards on this page
            // Goes from the widest choice to the narrowest: the county is looked up once the state
            // is set, and the subdivision once the county is.
            d.StateList()->setCurrentIndex(d.StateList()->findText(QStringLiteral("Texas")));
            d.CountyList()->setCurrentIndex(d.CountyList()->findText(QStringLiteral("Travis County, TX")));
            d.SubdivisionList()->setCurrentIndex(
                d.SubdivisionList()->findText(QStringLiteral("Northeast")));
            d.accept();
        });
        Click(kAddLocation);
        QVERIFY(pick.Seen());
    }
    QCOMPARE(Entries(kOriginators), QStringList{QStringLiteral("National Weather Service")});
    // Entries show the text of the dialog's list, in sorted order.
    QCOMPARE(Entries(kEvents), (QStringList{QStringLiteral("Flash Flood Warning"),
                                            QStringLiteral("Tornado Warning")}));
    QCOMPARE(Entries(kLocations), QStringList{QStringLiteral("Northeast Travis County, TX")});
    // The user's choices survive the redraws between the picks.
    QCOMPARE(Text(kPriority), QStringLiteral("50"));
    QCOMPARE(action->currentText(), QStringLiteral("Automatic Relay"));
    // The picks and typed values live only in the page so far; the document changes with Save
    // alone.
    QVERIFY(mDocument.CurrentImage() == before); // nothing stored before Save

    Click(kSave);
    QVERIFY(mPrompt->messages.empty());
    QCOMPARE(mPrompt->statusTexts.back(), std::string("Filter WX WARN saved"));

    SettingsImage& image = mDocument.CurrentImage();
    RecordStore store(image);
    std::vector<std::uint8_t> stored;
    std::uint8_t buffer[200] = {};
    // Goes through the records of type 3, the same number that opens the expected bytes, and keeps
    // the one with the new name.
    store.ForEachRecord(3, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        // The name starts at byte 7, and its characters carry the top bit. The length is tested
        // first so that bytes 7 and 8 belong to this record and not to a longer one read before
        // it.
        if (n > 8 && buffer[7] == ('W' | 0x80) && buffer[8] == ('X' | 0x80))
            stored.assign(buffer, buffer + n);
        return true;
    });
    // Adding 0x3000 to the word of the whole county selects its Northeast part. The word is stored
    // low byte first.
    const std::uint16_t travis = mCatalog->CodeToLocationWord(48453) + 0x3000;
    // The second byte, 20, is the length of the whole record: the 19 bytes listed here and the
    // checksum. Flags mark where lists end: 0x40 on the last originator, 0x80 on the last event.
    const std::vector<std::uint8_t> expected = {
        3, 20, 1,
        8,          // attention duration 8, action 0 (Automatic Relay)
        15,         // hold time
        63 - 50,    // priority, stored inverted
        0x40 | 3,   // NV lead in, high relay 3
        'W' | 0x80, 'X' | 0x80, ' ' | 0x80, 'W' | 0x80, 'A' | 0x80, 'R' | 0x80, 'N' | 0x80,
        2 | 0x40,   // National Weather Service, last originator
        13, 7 | 0x80, // FFW, TOR in the order shown
        static_cast<std::uint8_t>(travis & 0xFF), static_cast<std::uint8_t>(travis >> 8)};
    // Also fails when no record was found, so the next line never steps back from the end of an
    // empty vector.
    QCOMPARE(stored.size(), expected.size() + 1); // and the checksum
    QCOMPARE(std::vector<std::uint8_t>(stored.begin(), stored.end() - 1), expected);
    // Checks the whole store, since adding a record must leave the others and their order intact.
    QCOMPARE(store.ValidateStore(), std::string());
}

void FilterTabTest::UnsavedEditsAskWhenTheSelectionChangesOrThePageIsLeft() {
    using namespace filterids;
    Start(mDocument.CurrentImage());
    auto* list = Control<QComboBox>(kFilterList);
    Pick(QStringLiteral("REQUIRED RMT"));
    QCOMPARE(Text(kHoldTime), QStringLiteral("15"));
    const SettingsImage before = mDocument.CurrentImage();

    // Another filter, Retry: back on the edited one with the focus on Save.
    Type(kHoldTime, QStringLiteral("30"));
    // Laid out before the pick, because the question is asked while the pick is still being
    // handled.
    mPrompt->Answer(MsgAnswer::Retry);
    Pick(QStringLiteral("REQUIRED RWT"));
    QCOMPARE(mPrompt->messages.back().caption, std::string("Filter Changed"));
    // The list had already moved to the other entry, so Retry has to set it back as well as keep
    // the typed 30.
    QCOMPARE(list->currentText(), QStringLiteral("REQUIRED RMT"));
    QCOMPARE(Text(kHoldTime), QStringLiteral("30"));
    QCOMPARE(mPage->focusWidget(), Control(kSave));

    // Leaving the page, Retry: refused.
    mPrompt->Answer(MsgAnswer::Retry);
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(Text(kHoldTime), QStringLiteral("30"));

    // Leaving the page, Cancel: the edits are dropped, the page may be left.
    mPrompt->Answer(MsgAnswer::Cancel);
    QVERIFY(mPage->OnKillActive());
    // Shows the stored 15 again: Cancel drops the edits and puts the filter's own values back.
    QCOMPARE(Text(kHoldTime), QStringLiteral("15"));
    // One question for the pick and one for each of the two attempts to leave.
    QCOMPARE(mPrompt->messages.size(), std::size_t(3));

    // Unchanged: no question either way.
    QVERIFY(mPage->OnKillActive());
    Pick(QStringLiteral("REQUIRED RWT"));
    QCOMPARE(mPrompt->messages.size(), std::size_t(3));
    QCOMPARE(Control<QComboBox>(kAction)->currentText(), QStringLiteral("Log Only"));
    QVERIFY(mDocument.CurrentImage() == before);

    // A typed value out of range keeps the user on the page with the field focused.
    Type(kPriority, QStringLiteral("64"));
    // Priority is stored as 63 minus the number, so 63 gives 0 and 64 would fall below it.
    QVERIFY(!mPage->OnKillActive());
    QCOMPARE(mPrompt->Texts().back(), QStringLiteral("Please enter an integer between 0 and 63."));
    // The focus may be reported for the number field or for the line edit inside it; both count as
    // being on the field.
    QVERIFY(mPage->focusWidget() == Control(kPriority) ||
            mPage->focusWidget() == Control<CNumberField>(kPriority)->Edit());
    QVERIFY(mPrompt->unanswered.empty());
}

void FilterTabTest::AnAbandonedNewFilterLeavesNothingSelected() {
    using namespace filterids;
    Start(mDocument.CurrentImage());
    {
        ModalAnswer<CNameDialog> name([](CNameDialog& d) {
            d.Edit()->setText(QStringLiteral("DRAFT"));
            d.accept();
        });
        Click(kAddNew);
    }
    // The new filter was never saved, so leaving asks about it, and Cancel gives it up.
    mPrompt->Answer(MsgAnswer::Cancel);
    QVERIFY(mPage->OnKillActive());
    auto* list = Control<QComboBox>(kFilterList);
    QCOMPARE(list->findText(QStringLiteral("DRAFT")), -1);
    // No other filter takes its place, which is why Save is off while the list and Add New stay
    // usable.
    QCOMPARE(list->currentIndex(), -1);
    QVERIFY(list->isEnabled());
    QVERIFY(!Control(kSave)->isEnabled());
    QVERIFY(Control(kAddNew)->isEnabled());
    // The list still leads back to a stored filter.
    Pick(QStringLiteral("REQUIRED EAN"));
    QVERIFY(Control(kSave)->isEnabled());
    // The blank at the end belongs to the entry's text and has to stay for the comparison to
    // match.
    QCOMPARE(Entries(kEvents), QStringList{QStringLiteral("Emergency Action Notification (EAN) ")});
}

void FilterTabTest::WithoutFiltersOnlyAddNewFilterWorks() {
    using namespace filterids;
    Start(MakeMinimalImage(2));
    QCOMPARE(Control<QComboBox>(kFilterList)->count(), 0);
    // A single blank, not an empty text, is what the name field shows when there is no filter.
    QCOMPARE(Control<QLineEdit>(kName)->text(), QStringLiteral(" "));
    for (const int id : kSettingsControls)
        if (QWidget* control = Control(id))
            QVERIFY2(!control->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(Control(kAddNew)->isEnabled());
    // With nothing to save the page can be left without a question.
    QVERIFY(mPage->OnKillActive());
}

void FilterTabTest::ControlsAreNamedByTheirLabels() {
    using namespace filterids;
    Start(mDocument.CurrentImage());
    // Pairs each control with the name a screen reader should speak, spelled exactly as the page
    // shows it.
    const std::pair<int, const char*> named[] = {
        {kFilterList, "Select Filter"}, {kName, "Filter Name"},    {kAction, "Action"},
        {kPriority, "Priority"},        {kAttention, "Attn Duration"}, {kHoldTime, "Hold Time"},
        {kHighRelay, "High Relay"},     {kNvLeadIn, "NV lead in"}, {kCrawlOnly, "Crawl Only"},
        {kOriginators, "Originator(s)"}, {kEvents, "Event(s)"},    {kLocations, "Locations(s)"},
        {kAddNew, "Add New Filter"},    {kDelete, "Delete This Filter"},
        {kSave, "Save This Filter"},    {kAddOriginator, "Add Originator"},
        {kRemoveOriginator, "Remove Originator"}, {kAddEvent, "Add Event"},
        {kRemoveEvent, "Remove Event"}, {kAddLocation, "Add Location"},
        {kRemoveLocation, "Remove Location"},
    };
    for (const auto& [id, name] : named) {
        QWidget* control = Control(id);
        // Names the missing control and stops before the null pointer would be used.
        QVERIFY2(control != nullptr, name);
        QCOMPARE(ScreenReaderName(control), QString::fromLatin1(name));
    }
}

QTEST_MAIN(FilterTabTest)
#include "FilterTabTest.moc"
