/*
 * Shows the help collection in a window with contents, index and search panes beside a topic
 * browser. The constructor first brings a per-user copy of the installed collection up to date,
 * then opens the help engine on that copy; mReady records whether both steps worked. Links from
 * the three panes end in OpenUrl, which sets the browser's source, and the browser fetches help
 * pages from the engine. The Show methods choose a pane through Present and load the start topic
 * where one is needed.
 */
#include "dialogs/HelpWindow.h"

#include "app/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quentaro {

namespace {

// Shows the pages of the help collection.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), mEngine(engine) {}

    // Pages in the collection aren't files on disk, so the engine must supply their data; other
    // schemes keep the text browser's own loading.
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == QLatin1String("qthelp"))
            return mEngine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine* mEngine;
};

// Brings the per-user copy up to date with the installed collection.
bool PrepareUserCollection(const QString& installed, const QString& user) {
    const QFileInfo source(installed);
    // Without an installed collection the user's copy is left untouched and the window counts as
    // not ready.
    if (!source.exists())
        return false;
    QDir().mkpath(QFileInfo(user).absolutePath());
    const QFileInfo copy(user);
    if (!copy.exists() || copy.lastModified() < source.lastModified()) {
        // copyCollectionFile refuses to write over an existing file, so an outdated copy has to go
        // first.
        QFile::remove(user);
        QHelpEngineCore engine(installed);
        engine.setReadOnly(true);
        if (!engine.setupData() || !engine.copyCollectionFile(user))
            return false;
    }
    // The documentation must be registered from where it is installed now.
    QHelpEngineCore engine(user);
    engine.setReadOnly(false);
    if (!engine.setupData())
        return false;
    const QString documentation = source.absolutePath() + QStringLiteral("/quentaro.qch");
    const QString ns = QString::fromLatin1(kHelpNamespace);
    // The copy remembers where its documentation file was when registered. After the program moves
    // to another directory that path is gone or differs, and the documentation is registered anew.
    // Canonical paths are compared so that a symbolic link to the same file doesn't count as a
    // move.
    const QString registered = engine.documentationFileName(ns);
    if (registered.isEmpty() || !QFileInfo::exists(registered) ||
        QFileInfo(registered).canonicalFilePath() != QFileInfo(documentation).canonicalFilePath()) {
        // A namespace can be registered once, so the old entry must be dropped before the new one
        // goes in.
        if (!registered.isEmpty())
            engine.unregisterDocumentation(ns);
        if (!engine.registerDocumentation(documentation))
            return false;
    }
    return true;
}

} // namespace

QString CHelpWindow::UserCollectionPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Halvex/QuentaroS/help/quentaro.qhc");
}

CHelpWindow::CHelpWindow(const QString& installedCollection, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Quentaro Help"));
    setWindowIcon(AppIcon());
    setObjectName(QStringLiteral("helpWindow"));
    resize(900, 620);

    const QString user = UserCollectionPath();
    mReady = PrepareUserCollection(installedCollection, user);
    // Created even when the preparation failed, because the panes and the browser below take their
    // widgets and data from it.
    mEngine = new QHelpEngine(user, this);
    // Read-write: the search index and the registration live in the user's copy.
    mEngine->setReadOnly(false);
    if (mReady)
        mReady = mEngine->setupData();

    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    mPanes = new QTabWidget(splitter);
    mPanes->setObjectName(QStringLiteral("helpPanes"));
    mBrowser = new HelpBrowser(mEngine, splitter);
    mBrowser->setObjectName(QStringLiteral("helpTopic"));
    splitter->addWidget(mPanes);
    splitter->addWidget(mBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    layout->addWidget(splitter);

    QHelpContentWidget* contents = mEngine->contentWidget();
    mPanes->addTab(contents, QStringLiteral("Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &CHelpWindow::OpenUrl);

    QHelpIndexWidget* index = mEngine->indexWidget();
    mPanes->addTab(index, QStringLiteral("Index"));
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { OpenUrl(link.url); });
    // A keyword with several topics arrives here rather than in the signal above; the first topic
    // is opened without asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty())
                    OpenUrl(links.constFirst().url);
            });

    auto* search = new QWidget(mPanes);
    auto* searchLayout = new QVBoxLayout(search);
    QHelpSearchEngine* engine = mEngine->searchEngine();
    searchLayout->addWidget(engine->queryWidget());
    searchLayout->addWidget(engine->resultWidget(), 1);
    mPanes->addTab(search, QStringLiteral("Search"));
    connect(engine->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [engine] { engine->search(engine->queryWidget()->searchInput()); });
    connect(engine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &CHelpWindow::OpenUrl);
    // Queries are blocked while the index is being built, as they would search an unfinished one.
    connect(engine, &QHelpSearchEngine::indexingStarted, this,
            [engine] { engine->queryWidget()->setEnabled(false); });
    connect(engine, &QHelpSearchEngine::indexingFinished, this,
            [engine] { engine->queryWidget()->setEnabled(true); });

    // Links inside a topic stay in the help.
    mBrowser->setOpenLinks(true);
}

void CHelpWindow::OpenUrl(const QUrl& url) {
    mBrowser->setSource(url);
}

// The number is the tab's position, so it depends on the order of the addTab calls in the
// constructor: 0 contents, 1 index, 2 search.
void CHelpWindow::Present(int pane) {
    mPanes->setCurrentIndex(pane);
    show();
    raise();
    activateWindow();
}

void CHelpWindow::ShowContents() {
    Present(0);
    ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpWindow::ShowIndex() {
    Present(1);
    // A topic already open stays in place; the start topic just fills an empty browser.
    if (CurrentTopic().isEmpty())
        ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpWindow::ShowSearch() {
    Present(2);
    // The index is built on the first visit to the search pane, once per window, which spares
    // readers who never search the work.
    if (!mIndexed && mReady) {
        mIndexed = true;
        mEngine->searchEngine()->reindexDocumentation();
    }
    if (CurrentTopic().isEmpty())
        ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpWindow::ShowTopic(const QString& topicFile) {
    // A hidden window comes up on the pane it last had; a visible one keeps its place and isn't
    // raised.
    if (!isVisible())
        Present(mPanes->currentIndex());
    OpenUrl(QUrl(
        QStringLiteral("qthelp://%1/doc/%2").arg(QString::fromLatin1(kHelpNamespace), topicFile)));
}

// Empty until a first topic is loaded, which ShowIndex and ShowSearch rely on.
QString CHelpWindow::CurrentTopic() const {
    return mBrowser->source().fileName();
}

} // namespace quentaro
