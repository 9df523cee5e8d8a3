// The help window on the compiled help: topics by file and by context id, the three panes,
// and the per-user copy of the collection that searching writes beside.
#include "dialogs/HelpWindow.h"

#include "GuiTestSupport.h"
#include "model/ProgramPaths.h"

#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

// Each test builds its own window on the help collection. They share no window state, just the
// environment that init makes anew.
class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The environment has to exist before a window is built, because the
    // window puts the user's collection under the environment's cache directory.
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    // The windows are locals of the tests, so they are already gone when their directory is given
    // up here.
    void cleanup() { mEnv.reset(); }

    void TopicsOpenFromUserCopy();
    void ContextIdsNameTopics();
    void PanesShowContentsIndexAndSearch();
    void MissingHelpLeavesWindowEmpty();

private:
    // The file name is appended directly, so HelpDirectory has to end with a separator.
    static QString Installed() {
        return QString::fromStdString(HelpDirectory()) + QStringLiteral("quentaro.qhc");
    }
    std::unique_ptr<TestEnvironment> mEnv;
};

void HelpWindowTest::TopicsOpenFromUserCopy() {
    CHelpWindow help(Installed());
    QVERIFY(help.IsReady());
    // The collection the window works on is the user's copy, not the installed one.
    QVERIFY(CHelpWindow::UserCollectionPath().startsWith(mEnv->Path("cache")));
    // No topic has been asked for yet, so the copy must be made while the window is being
    // constructed.
    QVERIFY(QFileInfo::exists(CHelpWindow::UserCollectionPath()));

    help.ShowTopic(QStringLiteral("page_levels.htm"));
    QCOMPARE(help.CurrentTopic(), QStringLiteral("page_levels.htm"));
    // The topic pane is found by its object name, which therefore has to stay "helpTopic" in the
    // window.
    auto* browser = help.findChild<QTextBrowser*>("helpTopic");
    // CurrentTopic alone would pass on a name that led nowhere; the text proves that the page was
    // really loaded.
    QVERIFY(browser->toPlainText().contains("Level must be a number between 0 and"));

    help.ShowTopic(QStringLiteral("Outgoing_Header_RC.htm"));
    QVERIFY(browser->toPlainText().contains("Key"));
}

void HelpWindowTest::ContextIdsNameTopics() {
    CHelpWindow help(Installed());
    QVERIFY(help.IsReady());
    // The order is the contract: entry i belongs to context id 5000 + i, so page_levels.htm at
    // index 3 must answer to 5003. A new page needs an entry here and a higher loop limit below.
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
        // Exactly one link for an id, so that a help request never has to choose between topics.
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.front().url.fileName(), expected[i]);
    }
    // Ids 6000 to 6003 belong to the Name dialog's modes, and the topic's file name carries the id
    // itself.
    for (int mode = 0; mode < 4; ++mode) {
        const auto links = help.Engine()->documentsForIdentifier(QString::number(6000 + mode));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.front().url.fileName(),
                 QStringLiteral("name_dialog_%1.htm").arg(6000 + mode));
    }
}

void HelpWindowTest::PanesShowContentsIndexAndSearch() {
    CHelpWindow help(Installed());
    auto* panes = help.findChild<QTabWidget*>("helpPanes");
    help.ShowContents();
    QCOMPARE(panes->currentIndex(), 0);
    // No topic was opened before, so showing the contents must also bring up the start page.
    QCOMPARE(help.CurrentTopic(), QStringLiteral("quentaro.htm"));
    QHelpContentModel* contents = help.Engine()->contentModel();
    // The help engine fills its content model in the background, so the rows are polled for
    // instead of being read at once. The index below is treated the same way.
    QTRY_VERIFY(contents->rowCount() > 0);

    help.ShowIndex();
    QCOMPARE(panes->currentIndex(), 1);
    QHelpIndexModel* index = help.Engine()->indexModel();
    QTRY_VERIFY(index->stringList().contains("Option -a"));
    QVERIFY(index->stringList().contains("Levels page"));

    // The spy has to be in place before ShowSearch, which sets the indexing going; a signal sent
    // earlier would be missed and the wait would run out.
    QSignalSpy indexed(help.Engine()->searchEngine(), &QHelpSearchEngine::indexingFinished);
    help.ShowSearch();
    QCOMPARE(panes->currentIndex(), 2);
    QVERIFY(indexed.wait(30000));
    // The search starts after indexing has finished, since it can find only what is already in the
    // index. Again the spy comes before the call it watches.
    QSignalSpy found(help.Engine()->searchEngine(), &QHelpSearchEngine::searchingFinished);
    help.Engine()->searchEngine()->search(QStringLiteral("backup"));
    QVERIFY(found.wait(30000));
    QVERIFY(help.Engine()->searchEngine()->searchResultCount() > 0);
}

void HelpWindowTest::MissingHelpLeavesWindowEmpty() {
    // The path lies in the fresh environment and names a collection that isn't there.
    CHelpWindow help(mEnv->Path("nowhere/quentaro.qhc"));
    QVERIFY(!help.IsReady());
    // Asking for a topic without a collection must be harmless and leave the pane blank.
    help.ShowTopic(QStringLiteral("quentaro.htm"));
    QVERIFY(help.findChild<QTextBrowser*>("helpTopic")->toPlainText().isEmpty());
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
