// The start-up benchmark's programs watch their first window the same way: "exposed" is
// marked once the window system has put the window on the screen, and `then` runs once the
// window has been painted and the paint has reached the screen.
#pragma once

#include "BenchClock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace quentaro::bench {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then)
        : mWindow(window), mThen(std::move(then)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!mExposed && event->type() == QEvent::Expose &&
            watched == static_cast<QObject*>(mWindow->windowHandle())) {
            mExposed = true;
            Mark("exposed");
        }
        if (!mSeen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == mWindow) {
            mSeen = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, mWindow, mThen);
        }
        return false;
    }

private:
    QWidget* mWindow;
    std::function<void()> mThen;
    bool mExposed = false;
    bool mSeen = false;
};

} // namespace quentaro::bench
