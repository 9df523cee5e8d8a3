// The help window of the help module: the compiled help with its Contents, Index and
// Search panes beside the topic. It works on a per-user copy of the help collection (the
// search index is written beside the collection, and the installed one may not be
// writable). It needs Qt and nothing of the editor's libraries: the module must hold no
// second copy of their state.
#pragma once

#include "ui/HelpWindow.h"

#include <QString>
#include <QUrl>

class QHelpEngine;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace quentaro {

inline constexpr const char* kHelpNamespace = "halvex.quentaro.2.0";
inline constexpr const char* kHelpStartTopic = "quentaro.htm";

class CHelpViewer : public CHelpWindow {
    Q_OBJECT
public:
    // installedCollection: the compiled collection (quentaro.qhc) with quentaro.qch beside it.
    explicit CHelpViewer(const QString& installedCollection, QWidget* parent = nullptr);

    bool IsReady() const override { return mReady; }
    void ShowContents() override;
    void ShowIndex() override;
    void ShowSearch() override;
    void ShowTopic(const QString& topicFile) override;
    QString CurrentTopic() const override;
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
