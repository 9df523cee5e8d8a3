// The help window on the compiled help: topics by file and by context id, the three panes,
// and the per-user copy of the collection that searching writes beside.
#include "ui/help/HelpViewer.h"

#include "GuiTestSupport.h"
#include "model/ProgramPaths.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Opens CHelpViewer on the installed collection and watches it through its child widgets, found by
// object name, and through its help engine. Contents, index and search data arrive while the event
// loop runs, so the tests wait for them with QTRY macros or signal spies and do not compare at
// once.
class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test and cleanup after it. A new environment gives each test
    // its own cache folder, so no test finds a collection copy or search index made by an earlier
    // one.
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    void cleanup() { mEnv.reset(); }

    void TopicsOpenFromUserCopy();
    void ContextIdsNameTopics();
    void PanesShowContentsIndexAndSearch();
    void MissingHelpLeavesWindowEmpty();
    void FirstSearchWorksAfterIndexingOnOpen();
    void ContentsExpandedAndFollowingTheTopic();
    void BackAndForward();
    void ControlNotesAreOnShiftF1();

private:
    // The installed collection, which the viewer takes as the source of the user's copy.
    // HelpDirectory must end with a separator here too.
    static QString Installed() {
        return QString::fromStdString(HelpDirectory()) + QStringLiteral("quentaro.qhc");
    }
    std::unique_ptr<TestEnvironment> mEnv;
};

void HelpWindowTest::TopicsOpenFromUserCopy() {
    CHelpViewer help(Installed());
    QVERIFY(help.IsReady());
    // The collection the window works on is the user's copy, not the installed one.
    QVERIFY(CHelpViewer::UserCollectionPath().startsWith(mEnv->Path("cache")));
    QVERIFY(QFileInfo::exists(CHelpViewer::UserCollectionPath()));

    help.ShowTopic(QStringLiteral("page_levels.htm"));
    QCOMPARE(help.CurrentTopic(), QStringLiteral("page_levels.htm"));
    auto* browser = help.findChild<QTextBrowser*>("helpTopic");
    QVERIFY(browser->toPlainText().contains("Level must be a number between 0 and"));

    // The same browser widget is used again, so its text has to change with the topic.
    help.ShowTopic(QStringLiteral("Outgoing_Header_RC.htm"));
    QVERIFY(browser->toPlainText().contains("Key"));
}

void HelpWindowTest::ContextIdsNameTopics() {
    CHelpViewer help(Installed());
    QVERIFY(help.IsReady());
    // The order is the rule: the entry at position i belongs to context 5000 + i. Position 3, for
    // example, is page_levels.htm and answers to 5003, so a new page must go where its tab index
    // puts it.
    const QStringList expected = {"page_config.htm",
                                  "page_cgen.htm",
                                  "page_device.htm",
                                  "page_levels.htm",
                                  "page_mhz_sub_alert.htm",
                                  "page_monitor.htm",
                                  "page_msrp.htm",
                                  "page_relay.htm",
                                  "page_rwt.htm",
                                  "page_internal.htm",
                                  "page_incoming_filter.htm",
                                  "page_outgoing_header.htm",
                                  "page_local_area.htm",
                                  "page_new_events.htm",
                                  "page_new_locations.htm"};
    for (int i = 0; i < 15; ++i) {
        const auto links = help.Engine()->documentsForIdentifier(QString::number(5000 + i));
        // Exactly one link is wanted: none would leave the context without a topic, and two would
        // make the choice ambiguous.
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.front().url.fileName(), expected[i]);
    }
    for (int mode = 0; mode < 4; ++mode) {
        const auto links = help.Engine()->documentsForIdentifier(QString::number(6000 + mode));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.front().url.fileName(),
                 QStringLiteral("name_dialog_%1.htm").arg(6000 + mode));
    }
}

void HelpWindowTest::PanesShowContentsIndexAndSearch() {
    CHelpViewer help(Installed());
    auto* panes = help.findChild<QTabWidget*>("helpPanes");
    help.ShowContents();
    QCOMPARE(panes->currentIndex(), 0);
    // With no topic opened before, showing the contents also brings up the start page.
    QCOMPARE(help.CurrentTopic(), QStringLiteral("quentaro.htm"));
    QHelpContentModel* contents = help.Engine()->contentModel();
    // The content model is filled in the background, so its row count may still be zero right
    // after the call.
    QTRY_VERIFY(contents->rowCount() > 0);

    help.ShowIndex();
    QCOMPARE(panes->currentIndex(), 1);
    QHelpIndexModel* index = help.Engine()->indexModel();
    QTRY_VERIFY(index->stringList().contains("Option -a"));
    QVERIFY(index->stringList().contains("Levels page"));

    help.ShowSearch();
    QCOMPARE(panes->currentIndex(), 2);
    // The label loses its indexing note when the index is complete. Searching earlier could miss
    // topics that are not indexed yet, hence the wait of up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(panes->tabText(2), QStringLiteral("Search"), 30000);
    // The spy is set up before the search starts, so the finishing signal cannot slip by.
    QSignalSpy found(help.Engine()->searchEngine(), &QHelpSearchEngine::searchingFinished);
    help.Engine()->searchEngine()->search(QStringLiteral("backup"));
    QVERIFY(found.wait(30000));
    QVERIFY(help.Engine()->searchEngine()->searchResultCount() > 0);
}

void HelpWindowTest::MissingHelpLeavesWindowEmpty() {
    // The path names a folder that the test never creates. The viewer must still be built with its
    // widgets, and ShowTopic must do nothing rather than fail.
    CHelpViewer help(mEnv->Path("nowhere/quentaro.qhc"));
    QVERIFY(!help.IsReady());
    help.ShowTopic(QStringLiteral("quentaro.htm"));
    QVERIFY(help.findChild<QTextBrowser*>("helpTopic")->toPlainText().isEmpty());
}

void HelpWindowTest::FirstSearchWorksAfterIndexingOnOpen() {
    // Opened on its contents, never through Help > Search...: the index is built in the
    // background at once, and the Search tab says so until it is done.
    CHelpViewer help(Installed());
    QVERIFY(help.IsReady());
    // Connected before anything runs the event loop, so that the end of the indexing is seen by
    // the wait below.
    QSignalSpy indexed(help.Engine()->searchEngine(), &QHelpSearchEngine::indexingFinished);
    help.ShowContents();
    auto* panes = help.findChild<QTabWidget*>("helpPanes");
    // Compared directly, without waiting: the note has to be there before the event loop gets a
    // chance to finish the index.
    QCOMPARE(panes->tabText(2), QStringLiteral("Search (indexing...)"));
    QVERIFY(indexed.wait(30000));
    QCOMPARE(panes->tabText(2), QStringLiteral("Search"));

    // A word typed into the Search tab, as a user would.
    panes->setCurrentIndex(2);
    // The input line belongs to the search engine's own query widget, so it is found by type and
    // not by an object name.
    auto* query = help.Engine()->searchEngine()->queryWidget()->findChild<QLineEdit*>();
    QVERIFY(query);
    QSignalSpy found(help.Engine()->searchEngine(), &QHelpSearchEngine::searchingFinished);
    QTest::keyClicks(query, QStringLiteral("backup"));
    QTest::keyClick(query, Qt::Key_Return);
    QVERIFY(found.wait(30000));
    QVERIFY(help.Engine()->searchEngine()->searchResultCount() > 0);
}

void HelpWindowTest::ContentsExpandedAndFollowingTheTopic() {
    CHelpViewer help(Installed());
    help.ShowContents();
    QHelpContentWidget* tree = help.Engine()->contentWidget();
    QHelpContentModel* model = help.Engine()->contentModel();
    QTRY_VERIFY(model->rowCount() > 0);
    const QModelIndex root = model->index(0, 0);
    QTRY_VERIFY(tree->isExpanded(root));
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex child = model->index(row, 0, root);
        // Entries without children have nothing to expand and are passed over.
        if (model->rowCount(child) > 0)
            QVERIFY(tree->isExpanded(child));
    }

    // A function and not a stored item, because the tree's current entry changes with each topic
    // shown below.
    const auto current = [&] { return model->contentItemAt(tree->currentIndex()); };
    QTRY_VERIFY(current() != nullptr);
    QCOMPARE(current()->url().fileName(), QStringLiteral("quentaro.htm"));
    help.ShowTopic(QStringLiteral("page_levels.htm"));
    // No waiting here: once the model is filled, ShowTopic has to move the tree's selection before
    // it returns. The same holds for the Back button further down.
    QCOMPARE(current()->url().fileName(), QStringLiteral("page_levels.htm"));
    QCOMPARE(current()->title(), QStringLiteral("Levels page"));
    help.findChild<QAbstractButton*>("helpBack")->click();
    QCOMPARE(current()->url().fileName(), QStringLiteral("quentaro.htm"));
}

void HelpWindowTest::BackAndForward() {
    CHelpViewer help(Installed());
    help.ShowContents();
    auto* back = help.findChild<QAbstractButton*>("helpBack");
    auto* forward = help.findChild<QAbstractButton*>("helpForward");
    QVERIFY(back && forward);
    QCOMPARE(back->text(), QStringLiteral("&Back"));
    QCOMPARE(forward->text(), QStringLiteral("&Forward"));
    // The start page is the first topic in the history, so there is nothing on either side of it.
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    help.ShowTopic(QStringLiteral("page_levels.htm"));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(help.CurrentTopic(), QStringLiteral("quentaro.htm"));
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(help.CurrentTopic(), QStringLiteral("page_levels.htm"));
    // Back at the newest topic, Forward has nowhere to go and must be disabled again.
    QVERIFY(!forward->isEnabled());
}

// F1 opens a page's topic; the short note on one control is Shift+F1. No topic tells users
// to press F1 on a control.
void HelpWindowTest::ControlNotesAreOnShiftF1() {
    // Reads the topic sources in the source tree, not the compiled collection, so a wrong sentence
    // is reported with its file name.
    const QDir sources(QStringLiteral(QUENTARO_SOURCE_DIR "/help"));
    const QStringList topics = sources.entryList({QStringLiteral("*.htm")});
    // Guards the loop below, which would pass without checking anything if the folder were missing
    // or empty.
    QVERIFY(topics.size() > 10);
    // Matches "F1 on a control" and "F1 or Shift+F1 on a control", but not "Shift+F1 on a
    // control", because the lookbehind refuses an F1 that follows "Shift+". The \s+ parts also
    // match line ends, so a phrase broken over two lines is found.
    const QRegularExpression wrong(QStringLiteral("(?<!Shift\\+)F1(\\s+or\\s+Shift\\+F1)?\\s+on\\s+a\\s+control"));
    for (const QString& topic : topics) {
        QFile file(sources.filePath(topic));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(!wrong.match(text).hasMatch(), qPrintable(topic));
    }
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
