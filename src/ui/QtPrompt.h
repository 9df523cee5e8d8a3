// The editor's side of the prompt door: message boxes with Qt, status texts into the main
// window's status bar.
#pragma once

#include "model/UserPrompt.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace quentaro {

class QtUserPrompt : public UserPrompt {
public:
    // Each message box is owned by the modal dialog that is up, else by `owner` (the main
    // window once it exists); status texts go to `status`, and are dropped while it is empty.
    void SetOwner(QWidget* owner) { mOwner = owner; }
    void SetStatusSink(std::function<void(const std::string&)> status) {
        mStatus = std::move(status);
    }

    MsgAnswer ShowMessage(const Message& message) override;
    void SetStatusText(const std::string& text) override;

    // The text as the box shows it: "\n\r" and "\r\n" line ends become one line break.
    static QString DisplayText(const std::string& text);

private:
    QPointer<QWidget> mOwner;
    std::function<void(const std::string&)> mStatus;
};

// True when a display is there to show windows: a platform other than the offscreen and
// minimal ones is chosen, or DISPLAY or WAYLAND_DISPLAY names one.
bool DisplayAvailable();

} // namespace quentaro
