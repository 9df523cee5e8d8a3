// The help window: the compiled help with its Contents, Index and Search panes beside the
// topic. It works on a per-user copy of the help collection (the search index is written
// beside the collection, and the installed one may not be writable).
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace quentaro {

inline constexpr const char* kHelpNamespace = "halvex.quentaro.2.0";
inline constexpr const char* kHelpStartTopic = "quentaro.htm";

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // installedCollection: the compiled collection (quentaro.qhc) with quentaro.qch beside it.
    explicit CHelpWindow(const QString& installedCollection, QWidget* parent = nullptr);

    // False when the help could not be set up; the window then shows nothing.
    bool IsReady() const { return mReady; }
    void ShowContents();
    void ShowIndex();
    void ShowSearch();
    // Opens a topic by its file name ("levels.htm").
    void ShowTopic(const QString& topicFile);
    // The file name of the topic shown, empty for none.
    QString CurrentTopic() const;
    QHelpEngine* Engine() const { return mEngine; }
    // Where the per-user collection lives.
    static QString UserCollectionPath();

private:
    bool mPlaced = false;
    void OpenUrl(const QUrl& url);
    void Present(int pane);
    // The Search tab's caption and note while the search index is built.
    void SetIndexing(bool indexing);
    // Makes the topic shown the current entry of the Contents tree.
    void MarkTopicInContents();

    QHelpEngine* mEngine = nullptr;
    QTabWidget* mPanes = nullptr;
    QTextBrowser* mBrowser = nullptr;
    QPushButton* mBackButton = nullptr;
    QPushButton* mForwardButton = nullptr;
    QLabel* mIndexingNote = nullptr;
    bool mReady = false;
};

} // namespace quentaro
