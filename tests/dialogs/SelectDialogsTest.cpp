// The Select Location, Select Originator and Select Event dialogs over the shipped location
// data: presets, the wildcard modes, the lists refilled by a choice, and what OK gives.
#include "dialogs/SelectDialogs.h"

#include "GuiTestSupport.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "refdata/LocationCatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Needed for the LocationWildcards column of WildcardModes, and placed at file scope for the same
// reason as any metatype declaration.
Q_DECLARE_METATYPE(quentaro::LocationWildcards)

namespace {

// The macro has to expand to a string literal, as it is joined to the rest by the compiler. The
// closing slash matters because file names are appended directly.
std::string DataDirectory() {
    return QUENTARO_SOURCE_DIR "/data/";
}

// The list as the dialog shows it.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Gives -1 when the text isn't in the list. Passed on to setCurrentIndex, that clears the choice,
// and the comparisons that follow then fail.
int IndexOfText(const QComboBox* list, const QString& text) {
    return list->findText(text, Qt::MatchExactly);
}

} // namespace

// The tests set a dialog's public members, call OnInitDialog to fill the lists from them, choose
// something, and call accept, which writes the result back to the same members.
class SelectDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void LocationPresetShowsStateCountyAndSubdivision();
    void LocationWithoutPresetGivesTheFirstStateWhole();
    void ChoosingAStateRefillsTheCountiesAndResetsTheSubdivision();
    void WildcardModes_data();
    void WildcardModes();
    void NoUsableCountyKeepsTheDialogOpen();
    void OriginatorPresetAndTypedText_data();
    void OriginatorPresetAndTypedText();
    void OriginatorTakesOneEnter();
    void EventListWithNewEventsAndPreset();
    void HelpRequestsReachTheHandlerWithTheControl();

private:
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    // The settings that the catalog and the event list are built from. Being made anew in init, an
    // event added by one test is not seen by the next.
    SettingsImage mImage{};
    std::unique_ptr<LocationCatalog> mCatalog;
};

void SelectDialogsTest::init() {
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mImage = MakeMinimalImage(2);
    mCatalog = std::make_unique<LocationCatalog>(DataDirectory());
    // Must succeed before any location dialog is built. When it fails in init, Qt Test skips the
    // test function.
    QVERIFY(mCatalog->LoadCatalogs(kConfigVersionNew, mImage));
}

void SelectDialogsTest::cleanup() {
    mCatalog.reset();
    mPrompt.reset();
}

void SelectDialogsTest::LocationPresetShowsStateCountyAndSubdivision() {
    CSelectLocationDialog dialog(*mCatalog);
    // The code is subdivision, state and county in one number: 3 * 100000 + 48 * 1000 + 453. It
    // has to be set before OnInitDialog, which chooses the three lists' items from it.
    dialog.mLocationCode = 348453;
    dialog.OnInitDialog();
    QCOMPARE(dialog.StateList()->currentText(), QStringLiteral("Texas"));
    QCOMPARE(dialog.CountyList()->currentText(), QStringLiteral("Travis County, TX"));
    QCOMPARE(dialog.SubdivisionList()->currentText(), QStringLiteral("Northeast"));
    QCOMPARE(dialog.CountyList()->itemText(0), QStringLiteral("\"All of State\""));
    // No wildcard mode was set, so this also fixes the default: both boxes can be used.
    QVERIFY(dialog.LocalAreaBox()->isEnabled());
    QVERIFY(dialog.AllLocationsBox()->isEnabled());
    // Every list is reachable by the name of its group.
    QCOMPARE(dialog.StateList()->accessibleName(), QStringLiteral("State"));
    QCOMPARE(dialog.CountyList()->accessibleName(), QStringLiteral("County"));
    QCOMPARE(dialog.SubdivisionList()->accessibleName(), QStringLiteral("Sub Division"));

    dialog.open();
    // Nothing was changed, so OK must give back the preset code, along with the word and text that
    // belong to it.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mLocationCode, 348453);
    // The word is that of the county without its subdivision, 48453, plus the subdivision in the
    // top four bits: 3 * 0x1000 = 0x3000.
    QCOMPARE(dialog.mLocationWord, std::uint16_t(mCatalog->CodeToLocationWord(48453) + 0x3000));
    QCOMPARE(dialog.mLocationText, std::string("Northeast Travis County, TX"));
    QVERIFY(mPrompt->messages.empty());
}

void SelectDialogsTest::LocationWithoutPresetGivesTheFirstStateWhole() {
    CSelectLocationDialog dialog(*mCatalog);
    dialog.OnInitDialog();
    // The states sorted by name, "All of State" and "All" chosen.
    QStringList sorted = Items(dialog.StateList());
    // Sorts a copy and compares it with the list as shown, so no state names are written into the
    // test. The stable sort keeps names that compare equal in the dialog's own order and so can't
    // cause a false difference.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(Items(dialog.StateList()), sorted);
    QCOMPARE(dialog.StateList()->currentIndex(), 0);
    QCOMPARE(dialog.CountyList()->currentText(), QStringLiteral("\"All of State\""));
    QCOMPARE(dialog.SubdivisionList()->currentText(), QStringLiteral("All"));
    dialog.accept();
    // The item's data holds the state's number, which has nothing to do with its row.
    const std::int32_t state = dialog.StateList()->itemData(0).toInt();
    // With no county and no subdivision the last three digits and the leading one are zero, so
    // state 48, for example, would give 48000.
    QCOMPARE(dialog.mLocationCode, state * 1000);
    QCOMPARE(dialog.mLocationText,
             "All of " + dialog.StateList()->itemText(0).toStdString());
}

void SelectDialogsTest::ChoosingAStateRefillsTheCountiesAndResetsTheSubdivision() {
    CSelectLocationDialog dialog(*mCatalog);
    dialog.mLocationCode = 348453;
    dialog.OnInitDialog();
    // A choice made from code emits currentIndexChanged but not activated, so refilling the
    // counties has to follow the former for this to work.
    dialog.StateList()->setCurrentIndex(IndexOfText(dialog.StateList(), QStringLiteral("Florida")));
    QCOMPARE(dialog.CountyList()->itemText(0), QStringLiteral("\"All of State\""));
    QCOMPARE(dialog.CountyList()->currentIndex(), 0);
    QVERIFY(Items(dialog.CountyList()).contains(QStringLiteral("Miami-Dade County, FL")));
    QVERIFY(!Items(dialog.CountyList()).contains(QStringLiteral("Travis County, TX")));
    // The Northeast of the preset belonged to a Texas county and must not be carried over to
    // another state.
    QCOMPARE(dialog.SubdivisionList()->currentText(), QStringLiteral("All"));

    // The order counts: the state comes first because it refills the counties and resets the
    // subdivision, so anything picked earlier would be lost.
    dialog.CountyList()->setCurrentIndex(
        IndexOfText(dialog.CountyList(), QStringLiteral("Miami-Dade County, FL")));
    dialog.SubdivisionList()->setCurrentIndex(
        IndexOfText(dialog.SubdivisionList(), QStringLiteral("South")));
    dialog.accept();
    // Subdivision 8, state 12, county 86: 800000 + 12000 + 86.
    QCOMPARE(dialog.mLocationCode, 812086);
    QCOMPARE(dialog.mLocationText, std::string("South Miami-Dade County, FL"));
}

// Each mode says which of the two wildcard boxes can be used; the lists themselves stay enabled in
// all three.
void SelectDialogsTest::WildcardModes_data() {
    QTest::addColumn<LocationWildcards>("mode");
    QTest::addColumn<bool>("localEnabled");
    QTest::addColumn<bool>("allEnabled");
    QTest::newRow("header: Local Area only") << LocationWildcards::LocalAreaOnly << true << false;
    QTest::newRow("filter: both") << LocationWildcards::Both << true << true;
    QTest::newRow("local area page: neither") << LocationWildcards::None << false << false;
}

void SelectDialogsTest::WildcardModes() {
    QFETCH(LocationWildcards, mode);
    QFETCH(bool, localEnabled);
    QFETCH(bool, allEnabled);
    CSelectLocationDialog dialog(*mCatalog);
    // Set before OnInitDialog, which enables or disables the boxes by it.
    dialog.mWildcardMode = mode;
    dialog.OnInitDialog();
    QCOMPARE(dialog.LocalAreaBox()->isEnabled(), localEnabled);
    QCOMPARE(dialog.AllLocationsBox()->isEnabled(), allEnabled);
    QVERIFY(dialog.StateList()->isEnabled());

    if (allEnabled) {
        // All Locations stands for every place, so the three lists have nothing to add and are
        // switched off.
        QTest::mouseClick(dialog.AllLocationsBox(), Qt::LeftButton);
        QVERIFY(dialog.AllLocationsBox()->isChecked());
        QVERIFY(!dialog.StateList()->isEnabled());
        QVERIFY(!dialog.CountyList()->isEnabled());
        QVERIFY(!dialog.SubdivisionList()->isEnabled());
    }
    // In the mode with both boxes, All Locations is still ticked from the block above, which is
    // what makes the check for clearing it count.
    if (localEnabled) {
        // Ticking one box clears the other.
        QTest::mouseClick(dialog.LocalAreaBox(), Qt::LeftButton);
        QVERIFY(dialog.LocalAreaBox()->isChecked());
        QVERIFY(!dialog.AllLocationsBox()->isChecked());
        QVERIFY(!dialog.CountyList()->isEnabled());
        dialog.accept();
        // Local Area has no code of its own in the state and county scheme, so the result is a
        // reserved word, 0xFFFD, with -2 as its code.
        QCOMPARE(dialog.mLocationWord, std::uint16_t(0xFFFD));
        QCOMPARE(dialog.mLocationCode, -2);
        QCOMPARE(dialog.mLocationText, std::string("\"Local Area\""));
        // The dialog was never opened, so it can still be used after accept. Clearing the box must
        // give the lists back.
        QTest::mouseClick(dialog.LocalAreaBox(), Qt::LeftButton);
        QVERIFY(dialog.CountyList()->isEnabled());
    } else {
        // A mouse click would not reach a disabled box, so the tick is set from code to show that
        // the dialog ignores it.
        dialog.LocalAreaBox()->setChecked(true); // a disabled box is not taken
        QVERIFY(dialog.CountyList()->isEnabled());
        dialog.accept();
        // The Local Area word 0xFFFD lies above this bound, so the result must come from the
        // lists.
        QVERIFY(dialog.mLocationWord < 0xF000);
    }
}

void SelectDialogsTest::NoUsableCountyKeepsTheDialogOpen() {
    // A state named in the state file with no locations at all.
    QTemporaryDir data;
    // QFile::copy doesn't create directories, so the subdirectory has to be there first.
    QDir(data.path()).mkpath(QStringLiteral("6"));
    // These four files are copied unchanged; 6/FIPSST.DAT is written below with one more state.
    for (const char* name : {"6/FIPS.DAT", "6/marine.bin", "FIPS.DAT", "FIPSST.DAT"})
        QVERIFY(QFile::copy(QString::fromStdString(DataDirectory()) + name, data.filePath(name)));
    QFile states(QString::fromStdString(DataDirectory()) + "6/FIPSST.DAT");
    QVERIFY(states.open(QIODevice::ReadOnly));
    QFile changed(data.filePath(QStringLiteral("6/FIPSST.DAT")));
    QVERIFY(changed.open(QIODevice::WriteOnly));
    // State 3 is added without locations. Its name starts with "Aaa" so that it sorts first and is
    // the one chosen when there is no preset.
    changed.write(states.readAll() + "3,\"Aaa Nowhere\",\"NW\"\n");
    // Closing flushes the text to disk; the catalog loaded next would otherwise read an incomplete
    // file.
    changed.close();
    LocationCatalog catalog(data.path().toStdString() + "/");
    QVERIFY(catalog.LoadCatalogs(kConfigVersionNew, mImage));

    CSelectLocationDialog dialog(catalog); // the first state in name order
    // The dialog has to be visible from the start, or the later check that a refused OK leaves it
    // open would mean nothing.
    dialog.open();
    dialog.OnInitDialog();
    // Filling the counties already reports the missing data, once, before OK is pressed.
    QCOMPARE(mPrompt->Texts(), QStringList{QStringLiteral("Fips data inconsistant")});
    QCOMPARE(dialog.StateList()->currentText(), QStringLiteral("Aaa Nowhere"));
    // "All of State" is offered even so, but for this state it is not a usable choice, as the next
    // accept shows.
    QCOMPARE(Items(dialog.CountyList()), QStringList{QStringLiteral("\"All of State\"")});
    // Drops the first message, so that the next comparison sees only what accept reports.
    mPrompt->Clear();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(mPrompt->Texts(), QStringList{QString::fromLatin1(kNoCountyText)});
    // Another state can be taken.
    dialog.StateList()->setCurrentIndex(IndexOfText(dialog.StateList(), QStringLiteral("Texas")));
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Texas as a whole: 48 * 1000, with county and subdivision zero.
    QCOMPARE(dialog.mLocationCode, 48000);
}

// A preset of -1 means none. The value is the originator's number, not its row: National Weather
// Service is 2 but stands fourth in the list, after "All Originators".
void SelectDialogsTest::OriginatorPresetAndTypedText_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // empty: keep the shown item
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // With no preset the dialog shows and returns the entry for all originators, whose value is
    // 63.
    QTest::newRow("no preset") << -1 << "\"All Originators\"" << "" << 63 << "\"All Originators\"";
    QTest::newRow("preset") << 2 << "National Weather Service" << "" << 2
                            << "National Weather Service";
    // Leading spaces and the case of the letters don't matter when typed text is matched, and the
    // result has the spelling of the list.
    QTest::newRow("typed, other case") << -1 << "\"All Originators\"" << "  civil authorities"
                                       << 1 << "Civil Authorities";
    // Text that matches no item still ends the dialog as accepted, but with -1 and an empty text,
    // so a caller has to look at the value as well as the result.
    QTest::newRow("typed, no item") << 3 << "Primary Entry Point" << "Sheriff" << -1 << "";
}

void SelectDialogsTest::OriginatorPresetAndTypedText() {
    QFETCH(int, preset);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, text);
    CSelectOriginatorDialog dialog;
    dialog.mValue = preset;
    dialog.OnInitDialog();
    QCOMPARE(Items(dialog.List()),
             (QStringList{"\"All Originators\"", "Broadcast or Cable", "Civil Authorities",
                          "National Weather Service", "Primary Entry Point"}));
    QCOMPARE(dialog.List()->currentText(), shown);
    QVERIFY(dialog.List()->isEditable());
    QCOMPARE(dialog.List()->accessibleName(), QStringLiteral("Originator"));
    if (!typed.isEmpty()) {
        // Selects the shown item so that the typing replaces it and is not added to it.
        dialog.List()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.List()->lineEdit(), typed);
    }
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mValue, value);
    QCOMPARE(QString::fromStdString(dialog.mText), text);
    QCOMPARE(dialog.List()->count(), 5); // typed text never becomes an item
}

// One Enter in the originator's field ends the dialog with what was typed or picked, as
// in every other dialog: the editable field does not keep the first one for itself.
void SelectDialogsTest::OriginatorTakesOneEnter() {
    const QString civil = QStringLiteral("civil authorities");
    // Three cases over a preset of 2: nothing typed keeps 2, a known name gives 1, and an unknown
    // one gives -1. Each pass has its own dialog, as Enter closes it.
    for (const QString& typed : {QString(), civil, QStringLiteral("xyz")}) {
        CSelectOriginatorDialog dialog;
        dialog.mValue = 2;
        dialog.OnInitDialog();
        dialog.show();
        // Key input and focus need an active window, and an exposed one isn't necessarily active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* field = dialog.List()->lineEdit();
        field->setFocus();
        if (!typed.isEmpty()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        // The key goes to the line edit, as it would from the keyboard, so it has to pass through
        // the editable list to reach the dialog.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY2(!dialog.isVisible(), qPrintable(typed));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.mValue, typed.isEmpty() ? 2 : typed == civil ? 1 : -1);
    }
}

void SelectDialogsTest::EventListWithNewEventsAndPreset() {
    NewEventRecord event;
    event.code = "ZZZ";
    event.english = "a Zebra Stampede";
    // The event must be stored before the dialog is built, as the dialog's list is taken from the
    // image.
    QCOMPARE(AddNewEvent(mImage, event), ListAddResult::Stored);

    CSelectEventDialog dialog(mImage);
    // The built in events have the numbers 0 to 52, so the first added one is 53.
    dialog.mValue = 53;
    dialog.OnInitDialog();
    QVERIFY(!dialog.List()->isEditable());
    QCOMPARE(dialog.List()->count(), 55); // 53 built in, the new one, "All Events"
    QCOMPARE(dialog.List()->itemText(0), QStringLiteral("\"All Events\""));
    // The stored English text is "a Zebra Stampede"; the list shows it without the article.
    QCOMPARE(dialog.List()->currentText(), QStringLiteral("Zebra Stampede"));
    dialog.List()->setCurrentIndex(
        IndexOfText(dialog.List(), QStringLiteral("Tornado Warning")));
    dialog.accept();
    // The result is the number kept in the item's data. The row would be wrong, since "All Events"
    // takes the first place.
    QCOMPARE(dialog.mValue, int(dialog.List()->currentData().toInt()));
    QCOMPARE(dialog.mText, std::string("Tornado Warning"));

    // A second dialog without a preset starts on the first row, which is "All Events".
    CSelectEventDialog first(mImage);
    first.OnInitDialog();
    QCOMPARE(first.List()->currentIndex(), 0);
}

void SelectDialogsTest::HelpRequestsReachTheHandlerWithTheControl() {
    CSelectLocationDialog dialog(*mCatalog);
    QWidget* asked = nullptr;
    // Returns true to say the request was handled. The pointer it writes to lives in the test and
    // stays null if the handler is not called.
    dialog.SetHelpHandler([&asked](QWidget* control, const QPoint&) {
        asked = control;
        return true;
    });
    dialog.OnInitDialog();
    // The event goes to the county list itself, and the handler must be given that control, not
    // the dialog around it, to choose the right help.
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), dialog.CountyList()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(dialog.CountyList(), &help);
    QCOMPARE(asked, static_cast<QWidget*>(dialog.CountyList()));
}

QTEST_MAIN(SelectDialogsTest)
#include "SelectDialogsTest.moc"
