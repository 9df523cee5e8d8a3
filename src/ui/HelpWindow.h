// The help window as the editor knows it. The window itself, on the compiled help with its
// Contents, Index and Search panes, lives in the help module (quentaro-help.so), which is
// loaded the first time help is asked for: the editor starts without the help libraries.
#pragma once

#include <QString>
#include <QWidget>

namespace quentaro {

class CHelpWindow : public QWidget {
public:
    explicit CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

    // False when the help could not be set up; the window then shows nothing.
    virtual bool IsReady() const = 0;
    virtual void ShowContents() = 0;
    virtual void ShowIndex() = 0;
    virtual void ShowSearch() = 0;
    // Opens a topic by its file name ("levels.htm").
    virtual void ShowTopic(const QString& topicFile) = 0;
    // The file name of the topic shown, empty for none.
    virtual QString CurrentTopic() const = 0;
};

// The help module and its one export, which makes the window on the compiled collection
// `installedCollection` (quentaro.qhc with quentaro.qch beside it), owned by `parent`.
inline constexpr const char* kHelpModuleFile = "quentaro-help.so";
inline constexpr const char* kHelpWindowFactory = "QuentaroCreateHelpWindow";
using HelpWindowFactory = CHelpWindow* (*)(const QString& installedCollection, QWidget* parent);

} // namespace quentaro
