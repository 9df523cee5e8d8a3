// The Incoming Filter and Outgoing Header pages in the main window: a filter and a header
// built on the pages and saved with the file come out of `quentaro-cli report` as built; the
// question about unsaved edits when the tab changes and before a file command; the pages
// reload when the list pages are told to and when another file is opened.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "model/RecordStore.h"
#include "ui/ControlIds.h"
#include "pages/FilterTab.h"
#include "pages/HeaderTab.h"
#include "pages/NumberField.h"

#include "../pages/ListPageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Each test drives a real main window on a writable copy of the shipped settings file. Widgets are
// looked up by control id, clicked or filled in, and the results are read back from the widgets,
// the scripted prompt, the file on disk or the command line tool's output. The fixture, the file
// path and the window are made anew for each test and taken down after it. A page has to be shown
// before its controls are used, because pages are built on their first visit.
class ListPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void FilterAndHeaderBuiltOnThePagesReachTheReport();
    void UnsavedEditsAskBeforeTheTabChangesOrTheFileIsSaved();
    void PagesReloadWithTheListsAndWithAnotherFile();

private:
    // Gives null when the id is not found or the widget is not a T. The callers use the result
    // unchecked, so a wrong id or type crashes the test instead of failing it.
    template <class T = QWidget> T* Control(int id) const {
        return qobject_cast<T*>(FindControl(mSheet.get(), id));
    }
    void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
    // A failed QVERIFY here returns from this helper only. The test is marked as failed but its
    // next lines still run.
    void Show(const char* caption) { QVERIFY(mSheet->SetActivePage(mSheet->PageIndexOf(caption))); }
    void AddNew(int button, const QString& name);
    QStringList Items(int listId) const;

    // Members are destroyed in reverse order, so the window goes before the fixture it runs on,
    // just as in cleanup().
    std::unique_ptr<SheetFixture> mFix;
    std::string mFile;
    std::unique_ptr<CMainSheet> mSheet;
};

void ListPagesTest::init() {
    mFix = std::make_unique<SheetFixture>();
    mFile = mFix->env->StdPath("station.qsf");
    QVERIFY(QFile::copy(QString::fromStdString(ShippedDefaultFile()), QString::fromStdString(mFile)));
    // QFile::copy carries the permissions over, so a copy of a read-only installed file could not
    // be saved without this.
    QFile::setPermissions(QString::fromStdString(mFile),
                          QFile::ReadOwner | QFile::WriteOwner);
    StartupOptions options;
    options.mFileName = mFile;
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(started);
    mSheet->show();
}

void ListPagesTest::cleanup() {
    // The window goes first, so that a question raised while it closes is still counted by
    // Unanswered().
    mSheet.reset();
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    // Checked last because a failing QVERIFY2 returns at once, which would otherwise leave the
    // fixture alive.
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

void ListPagesTest::AddNew(int button, const QString& name) {
    // The answer is in place before the click that opens the dialog; Seen() afterwards proves that
    // the dialog came up at all.
    ModalAnswer<CNameDialog> dialog([name](CNameDialog& d) {
        d.Edit()->setText(name);
        d.accept();
    });
    Click(button);
    QVERIFY(dialog.Seen());
}

QStringList ListPagesTest::Items(int listId) const {
    QStringList items;
    const auto* list = Control<QComboBox>(listId);
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

void ListPagesTest::FilterAndHeaderBuiltOnThePagesReachTheReport() {
    Show("Incoming Filter");
    {
        using namespace filterids;
        AddNew(kAddNew, QStringLiteral("STORMS"));
        auto* action = Control<QComboBox>(kAction);
        // findText gives -1 for a text that is not in the list, which clears the selection of a
        // plain combo box; a wrong text here therefore shows up in the report check.
        action->setCurrentIndex(action->findText(QStringLiteral("Manual Relay")));
        Control<CNumberField>(kPriority)->Edit()->setText(QStringLiteral("40"));
        Control<CNumberField>(kHoldTime)->Edit()->setText(QStringLiteral("60"));
        Control<QCheckBox>(kCrawlOnly)->setChecked(true);
        // The originators are added in the opposite order to the one the report prints. The answer
        // object lives for one pass, so each click gets its own.
        for (const char* originator : {"National Weather Service", "Civil Authorities"}) {
            ModalAnswer<CSelectOriginatorDialog> pick([originator](CSelectOriginatorDialog& d) {
                d.List()->setEditText(QString::fromLatin1(originator));
                d.accept();
            });
            Click(kAddOriginator);
        }
        ModalAnswer<CSelectEventDialog> event([](CSelectEventDialog& d) {
            d.List()->setCurrentIndex(d.List()->findText(QStringLiteral("Severe Thunderstorm Warning")));
            d.accept();
        });
        Click(kAddEvent);
        ModalAnswer<CSelectLocationDialog> where([](CSelectLocationDialog& d) {
            QTest::mouseClick(d.LocalAreaBox(), Qt::LeftButton);
            d.accept();
        });
        Click(kAddLocation);
        Click(kSave);
        QCOMPARE(mFix->prompt->statusTexts.back(), std::string("Filter STORMS saved"));
    }
    Show("Outgoing Header");
    {
        using namespace headerids;
        AddNew(kAddNew, QStringLiteral("MONTHLY"));
        auto* event = Control<QComboBox>(kEvent);
        event->setCurrentIndex(event->findText(QStringLiteral("Required Monthly Test")));
        auto* audio = Control<QComboBox>(kAudioSource);
        audio->setCurrentIndex(audio->findText(QStringLiteral("Microphone")));
        Control<CNumberField>(kHighRelay)->Edit()->setText(QStringLiteral("2"));
        Control<QCheckBox>(kNvLeadIn)->setChecked(true);
        Control<QLineEdit>(kKey)->setText(QStringLiteral("t"));
        ModalAnswer<CSelectLocationDialog> where([](CSelectLocationDialog& d) {
            d.StateList()->setCurrentIndex(d.StateList()->findText(QStringLiteral("Texas")));
            d.CountyList()->setCurrentIndex(d.CountyList()->findText(QStringLiteral("Travis County, TX")));
            d.SubdivisionList()->setCurrentIndex(d.SubdivisionList()->findText(QStringLiteral("North")));
            d.accept();
        });
        Click(kAddLocation);
        Click(kSave);
        QCOMPARE(mFix->prompt->statusTexts.back(), std::string("Header MONTHLY saved"));
    }
    // The tool reads the file from disk, so both records must be written before it starts.
    mSheet->OnFileSave();
    QVERIFY(!mSheet->IsModified());

    QProcess cli;
    cli.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro-cli"),
              {QStringLiteral("report"), QString::fromStdString(mFile)});
    // Also false when the tool could not be started, not only after 30 seconds.
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QString report = QString::fromLatin1(cli.readAllStandardOutput());
    // The text must match to the character, trailing blanks and tabs included. ATTN Duration and
    // High Relay were not touched on the page and are expected as 0.
    const QString filter = QStringLiteral(
        "Incoming\t: \n"
        "\tname\t: STORMS\n"
        "\toriginator\t: Civil Authorities\n"
        "\toriginator\t: National Weather Service\n"
        "\tevent\t: Severe Thunderstorm Warning (SVR) \n"
        "(-00002)  location\t: \"Local Area\"\n"
        "\tpriority\t: 40 \n"
        "\taction\t: Manual Relay\n"
        "\tATTN Duration\t: 0     \n"
        "\tHold Time\t: 60    \n"
        "\tNV lead in\t: N  \n"
        "\tcrawl only\t: Y  \n"
        "\tHigh Relay\t: 0\n");
    // The originator was not chosen on the page, so the expected line covers the value a new
    // header starts with. The location number joins the three picks: 2 for North, 48 for Texas,
    // 453 for Travis County.
    const QString header = QStringLiteral(
        "Outgoing\t: \n"
        "\tname\t: MONTHLY\n"
        "\toriginator\t: Broadcast or Cable\n"
        "\tevent\t: Required Monthly Test (RMT) \n"
        "\tATTN Duration\t: 0\n"
        "\tAudio\t: Microphone \n"
        "\tHigh Relay\t: 2\n"
        "\tNV lead in\t: Y  \n"
        "\tcrawl only\t: N  \n"
        "\t(248453)  location\t: North Travis County, TX\n"
        "\tkey\t: t\n");
    // A search for the block, not a comparison of the whole report, since the shipped file brings
    // records of its own.
    QVERIFY2(report.contains(filter), qPrintable(report));
    QVERIFY2(report.contains(header), qPrintable(report));
}

void ListPagesTest::UnsavedEditsAskBeforeTheTabChangesOrTheFileIsSaved() {
    using namespace filterids;
    const int filters = mSheet->PageIndexOf("Incoming Filter");
    Show("Incoming Filter");
    const std::vector<std::uint8_t> onDisk = ReadBytes(mFile);
    auto* hold = Control<CNumberField>(kHoldTime)->Edit();
    // Kept to prove later that Cancel brings back the stored value, whatever the shipped file
    // holds.
    const QString stored = hold->text();
    hold->setText(QStringLiteral("33"));

    // Another tab, Retry: the page stays.
    mFix->prompt->Answer(MsgAnswer::Retry);
    mSheet->SetActivePage(mSheet->PageIndexOf("Config"));
    QCOMPARE(mSheet->ActivePageIndex(), filters);
    QCOMPARE(hold->text(), QStringLiteral("33"));

    // Save, Retry: nothing is written.
    mFix->prompt->Answer(MsgAnswer::Retry);
    mSheet->OnFileSave();
    QCOMPARE(ReadBytes(mFile), onDisk);
    // One question for the tab change and one for the save; a second question from either would
    // make the count too high.
    QCOMPARE(mFix->prompt->messages.size(), std::size_t(2));
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("Filter Changed"));

    // Save, Cancel: the edit is dropped and there is nothing to save.
    mFix->prompt->Answer(MsgAnswer::Cancel);
    mSheet->OnFileSave();
    QCOMPARE(hold->text(), stored);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("No changes have been made, file was not saved"));
    QCOMPARE(ReadBytes(mFile), onDisk);
    // No answer is scripted for this change: with the edit dropped, the page has nothing left to
    // ask about.
    QVERIFY(mSheet->SetActivePage(mSheet->PageIndexOf("Config")));
}

void ListPagesTest::PagesReloadWithTheListsAndWithAnotherFile() {
    // Visited only so that the page and its list exist; the last check reads that list while
    // another page is in front.
    Show("Outgoing Header");
    Show("Incoming Filter");
    QVERIFY(Items(filterids::kFilterList).contains(QStringLiteral("REQUIRED RMT")));

    // A record gone from the image behind the page's back (as when another page renumbers
    // the lists): the list pages reload.
    SettingsImage& image = mSheet->Document().CurrentImage();
    RecordStore store(image);
    std::uint16_t rmt = kNoRecord;
    std::uint8_t buffer[200];
    store.ForEachRecord(3, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        // The length test comes first because bytes past n were never filled. The name starts at
        // byte 7, so the M and T of "REQUIRED RMT", its characters 10 and 11, sit at 17 and 18.
        // Characters are stored with the top bit set: M is 0x4D, stored as 0xCD. These two tell
        // RMT from RWT and EAN.
        if (n > 18 && buffer[17] == (0x80 | 'M') && buffer[18] == (0x80 | 'T')) // REQUIRED RMT
            rmt = at;
        // True keeps the walk going, so a later match would replace an earlier one.
        return true;
    });
    // Stops here if nothing matched, so that kNoRecord is not passed to DeleteRecord.
    QVERIFY(rmt != kNoRecord);
    store.DeleteRecord(rmt);
    // The delete went straight to the image, so the pages must be told to read their lists again.
    mSheet->ReloadListPages();
    QCOMPARE(Items(filterids::kFilterList),
             (QStringList{QStringLiteral("REQUIRED EAN"), QStringLiteral("REQUIRED RWT")}));
    // The reload leaves the first remaining filter selected.
    QCOMPARE(Control<QComboBox>(filterids::kFilterList)->currentIndex(), 0);

    // Another file: its lists (the fixture's default file has no filters and no headers).
    QVERIFY(mSheet->OpenSettingsFile(&mFix->defaultFile, false, true));
    QVERIFY(Items(filterids::kFilterList).isEmpty());
    // With no filter in the list there is nothing to save, so the button is off.
    QVERIFY(!Control(filterids::kSave)->isEnabled());
    QVERIFY(Items(headerids::kHeaderList).isEmpty());
}

// Supplies a main() that creates the QApplication the widgets need and runs each test slot between
// init() and cleanup().
QTEST_MAIN(ListPagesTest)
#include "ListPagesTest.moc"
