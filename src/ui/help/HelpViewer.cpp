/*
 * Runs the help window on a per-user copy of the installed collection. The constructor first
 * brings that copy up to date, then opens a QHelpEngine on it, whose content, index and search
 * widgets become the three tabs beside the topic browser. Links from those panes go through
 * OpenUrl to the browser, whose signals in turn mark the topic in the Contents tree. The tab order
 * Contents, Index, Search is fixed, because Present and SetIndexing address the tabs by number.
 */
#include "ui/help/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace quentaro {

namespace {

// Shows the pages of the help collection.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), mEngine(engine) {}

    // Pages and the pictures and style sheets they name by qthelp URL come out of the engine's
    // compiled documentation; other schemes take the ordinary route of QTextBrowser.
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
    if (!source.exists())
        return false;
    QDir().mkpath(QFileInfo(user).absolutePath());
    const QFileInfo copy(user);
    // A copy older than the installed file is replaced whole, so a newly installed collection
    // takes effect at the next opening.
    if (!copy.exists() || copy.lastModified() < source.lastModified()) {
        // copyCollectionFile creates its target and fails when the file already exists, so the old
        // copy has to go first.
        QFile::remove(user);
        QHelpEngineCore engine(installed);
        engine.setReadOnly(true);
        if (!engine.setupData() || !engine.copyCollectionFile(user))
            return false;
    }
    // The documentation must be registered from where it is installed now.
    QHelpEngineCore engine(user);
    // Registering and unregistering write to the collection file.
    engine.setReadOnly(false);
    if (!engine.setupData())
        return false;
    const QString documentation = source.absolutePath() + QStringLiteral("/quentaro.qch");
    const QString ns = QString::fromLatin1(kHelpNamespace);
    const QString registered = engine.documentationFileName(ns);
    // Canonical paths make two routes to one file, such as a symbolic link, count as equal. The
    // path of a missing file is empty, so without the existence test two missing files would look
    // the same and pass as registered.
    if (registered.isEmpty() || !QFileInfo::exists(registered) ||
        QFileInfo(registered).canonicalFilePath() != QFileInfo(documentation).canonicalFilePath()) {
        // A namespace can be registered only once, so the old entry must be removed before the new
        // path is accepted.
        if (!registered.isEmpty())
            engine.unregisterDocumentation(ns);
        if (!engine.registerDocumentation(documentation))
            return false;
    }
    return true;
}

} // namespace

QString CHelpViewer::UserCollectionPath() {
    // The copy sits in the cache because it can be lost without harm: PrepareUserCollection makes
    // it again when it is missing.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Halvex/QuentaroS/help/quentaro.qhc");
}

CHelpViewer::CHelpViewer(const QString& installedCollection, QWidget* parent)
    : CHelpWindow(parent) {
    // The editor gives the window its icon.
    setWindowTitle(QStringLiteral("Quentaro Help"));
    setObjectName(QStringLiteral("helpWindow"));
    resize(900, 620);

    const QString user = UserCollectionPath();
    // This must come before mEngine is made, since it may delete and rewrite the file that mEngine
    // opens. On failure the window is still built, but IsReady returns false and no indexing is
    // started.
    mReady = PrepareUserCollection(installedCollection, user);
    mEngine = new QHelpEngine(user, this);
    // Read-write: the search index and the registration live in the user's copy.
    mEngine->setReadOnly(false);
    if (mReady)
        mReady = mEngine->setupData();

    auto* layout = new QVBoxLayout(this);
    // Back and Forward through the topics shown, as in a web browser (Alt+Left, Alt+Right).
    auto* history = new QHBoxLayout;
    mBackButton = new QPushButton(QStringLiteral("&Back"), this);
    mBackButton->setObjectName(QStringLiteral("helpBack"));
    mBackButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    mBackButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    mBackButton->setToolTip(QStringLiteral("Back to the topic shown before (Alt+Left)"));
    mForwardButton = new QPushButton(QStringLiteral("&Forward"), this);
    mForwardButton->setObjectName(QStringLiteral("helpForward"));
    mForwardButton->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    mForwardButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    mForwardButton->setToolTip(QStringLiteral("Forward to the next topic (Alt+Right)"));
    // Both buttons start disabled because there is no history yet; the browser's backwardAvailable
    // and forwardAvailable signals switch them from then on.
    for (QPushButton* button : {mBackButton, mForwardButton}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
        history->addWidget(button);
    }
    history->addStretch(1);
    layout->addLayout(history);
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
    connect(contents, &QHelpContentWidget::linkActivated, this, &CHelpViewer::OpenUrl);
    // The tree opens expanded and marks the topic shown.
    connect(mEngine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        // The contents are built in the background, so a topic may be on show before the tree has
        // any entries; it is marked here once they exist.
        mEngine->contentWidget()->expandAll();
        MarkTopicInContents();
    });

    QHelpIndexWidget* index = mEngine->indexWidget();
    mPanes->addTab(index, QStringLiteral("Index"));
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { OpenUrl(link.url); });
    // A keyword with several topics opens the first of them, without asking which.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty())
                    OpenUrl(links.constFirst().url);
            });

    auto* search = new QWidget(mPanes);
    auto* searchLayout = new QVBoxLayout(search);
    QHelpSearchEngine* engine = mEngine->searchEngine();
    mIndexingNote = new QLabel(
        QStringLiteral("Preparing the help for searching; this takes a few seconds."), search);
    mIndexingNote->setObjectName(QStringLiteral("helpIndexing"));
    mIndexingNote->setWordWrap(true);
    mIndexingNote->hide();
    searchLayout->addWidget(mIndexingNote);
    searchLayout->addWidget(engine->queryWidget());
    searchLayout->addWidget(engine->resultWidget(), 1);
    mPanes->addTab(search, QStringLiteral("Search"));
    connect(engine->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [engine] { engine->search(engine->queryWidget()->searchInput()); });
    connect(engine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &CHelpViewer::OpenUrl);
    connect(engine, &QHelpSearchEngine::indexingStarted, this, [this] { SetIndexing(true); });
    connect(engine, &QHelpSearchEngine::indexingFinished, this, [this] { SetIndexing(false); });

    // Links inside a topic stay in the help.
    mBrowser->setOpenLinks(true);
    connect(mBrowser, &QTextBrowser::backwardAvailable, mBackButton, &QWidget::setEnabled);
    connect(mBrowser, &QTextBrowser::forwardAvailable, mForwardButton, &QWidget::setEnabled);
    connect(mBackButton, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
    connect(mForwardButton, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
    // Each topic shown (a link, Back, Forward) is marked in the contents.
    connect(mBrowser, &QTextBrowser::sourceChanged, this, &CHelpViewer::MarkTopicInContents);
    connect(mBrowser, &QTextBrowser::historyChanged, this, &CHelpViewer::MarkTopicInContents);

    // The search index is built now, in the background, so that the first search finds
    // what it should.
    if (mReady) {
        // Set by hand so that the query is already disabled before the engine reports
        // indexingStarted; indexingFinished enables it again.
        SetIndexing(true);
        engine->reindexDocumentation();
    }
}

void CHelpViewer::SetIndexing(bool indexing) {
    mPanes->setTabText(2, indexing ? QStringLiteral("Search (indexing...)")
                                   : QStringLiteral("Search"));
    mIndexingNote->setVisible(indexing);
    mEngine->searchEngine()->queryWidget()->setEnabled(!indexing);
}

// A topic that the contents do not list leaves the previous mark in place.
void CHelpViewer::MarkTopicInContents() {
    QHelpContentWidget* tree = mEngine->contentWidget();
    const QModelIndex topic = tree->indexOf(mBrowser->source());
    if (topic.isValid() && topic != tree->currentIndex()) {
        // The move only follows the browser, so listeners to the selection are not told of it.
        // That includes the tree view itself, which is why scrollTo is called explicitly.
        const QSignalBlocker quiet(tree->selectionModel());
        tree->setCurrentIndex(topic);
        tree->scrollTo(topic);
    }
}

void CHelpViewer::OpenUrl(const QUrl& url) {
    mBrowser->setSource(url);
}

// Size and position are worked out only at the first call; later calls keep wherever the user has
// put the window and just bring it forward.
void CHelpViewer::Present(int pane) {
    mPanes->setCurrentIndex(pane);
    if (!mPlaced) {
        // The first time: on the screen of the window it helps with, all of it, title bar
        // and bottom edge included, in the middle of that screen.
        mPlaced = true;
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            const QSize frameExtra(16, 48); // the window manager's border and title bar
            // On an 800 by 600 area the 900 by 620 window is cut to 784 by 552, which with the
            // frame fills the area exactly. On 1920 by 1040 it keeps its size.
            resize(size().boundedTo(area.size() - frameExtra));
            QRect frame(QPoint(), size() + frameExtra);
            frame.moveCenter(area.center());
            // If the window's minimum size keeps it larger than the area, centring would push its
            // top left corner outside; this holds the title bar within reach.
            frame.moveTopLeft(QPoint(std::max(area.left(), frame.left()),
                                     std::max(area.top(), frame.top())));
            move(frame.topLeft());
            // Creates the native window, without which windowHandle() is null before the first
            // show. Its setFramePosition places the outer frame rather than the contents.
            winId();
            if (QWindow* handle = windowHandle())
                handle->setFramePosition(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void CHelpViewer::ShowContents() {
    // Shown before the topic is set, so that ShowTopic finds the window visible and does not
    // present it again.
    Present(0);
    ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpViewer::ShowIndex() {
    Present(1);
    // A topic already being read stays; the start topic only fills an empty browser.
    if (CurrentTopic().isEmpty())
        ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpViewer::ShowSearch() {
    Present(2);
    if (CurrentTopic().isEmpty())
        ShowTopic(QString::fromLatin1(kHelpStartTopic));
}

void CHelpViewer::ShowTopic(const QString& topicFile) {
    if (!isVisible())
        Present(mPanes->currentIndex());
    OpenUrl(QUrl(
        QStringLiteral("qthelp://%1/doc/%2").arg(QString::fromLatin1(kHelpNamespace), topicFile)));
}

QString CHelpViewer::CurrentTopic() const {
    // The file name alone, without folder or anchor; empty until a topic has been set.
    return mBrowser->source().fileName();
}

} // namespace quentaro
