#include "app/StoredSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace quentaro {

namespace {

QSettings OpenSettings() {
    return QSettings(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
}

// INI files give every value back as a string: take it as a decimal number. Missing, or not
// a number: nothing.
std::optional<std::int32_t> ReadStoredNumber(const QSettings& settings, const QString& key) {
    const QVariant stored = settings.value(key);
    if (!stored.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = stored.toString().trimmed().toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

std::int32_t ReadNumber(const QSettings& settings, const QString& key, std::int32_t fallback) {
    return ReadStoredNumber(settings, key).value_or(fallback);
}

bool WriteNumber(QSettings& settings, const QString& key, std::int32_t value) {
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QPoint NormalPosition(const QWidget* window) {
    if (window->isMaximized() || window->isMinimized() || window->isFullScreen()) {
        // The frame's offset from the client area is the same in the normal state.
        const QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
        return window->normalGeometry().topLeft() - frameOffset;
    }
    return window->frameGeometry().topLeft();
}

QList<QRect> AvailableScreenAreas() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}

// A window placed before it was shown was kept on a screen with its size alone. Once the
// window manager has framed it, the whole frame is checked again, and the window moved
// once more if the frame's borders stick out.
class FramedPlacementCheck : public QObject {
public:
    explicit FramedPlacementCheck(QWidget* window) : QObject(window), mWindow(window) {
        window->installEventFilter(this);
        // A window manager that never frames the window leaves nothing to check.
        QTimer::singleShot(5000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mWindow &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show) &&
            mWindow->isVisible() && mWindow->frameGeometry() != mWindow->geometry()) {
            const QRect frame = mWindow->frameGeometry();
            const QPoint corner = KeepOnScreens(frame, AvailableScreenAreas());
            mWindow->removeEventFilter(this);
            if (corner != frame.topLeft())
                mWindow->move(corner);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* mWindow;
};

} // namespace

SerialSettings ReadSerialSettings() {
    SerialSettings serial;
    QSettings settings = OpenSettings();
    if (settings.status() != QSettings::NoError)
        return serial;
    settings.beginGroup(QStringLiteral("Settings"));
    serial.port = ReadNumber(settings, QStringLiteral("OvrinPort"), serial.port);
    serial.baud = ReadNumber(settings, QStringLiteral("OvrinBaud"), serial.baud);
    return serial;
}

void WriteSerialSettings(std::int32_t port, std::int32_t baud) {
    QSettings settings = OpenSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    if (WriteNumber(settings, QStringLiteral("OvrinPort"), port))
        WriteNumber(settings, QStringLiteral("OvrinBaud"), baud);
}

QPoint KeepOnScreens(const QRect& frame, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return frame.topLeft();
    for (const QRect& screen : screens)
        if (screen.contains(frame))
            return frame.topLeft();
    // The screen that shows most of the frame; showing none of it, the nearest.
    const QRect* best = nullptr;
    long long bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(frame);
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    if (best == nullptr) {
        long long bestDistance = -1;
        for (const QRect& screen : screens) {
            const long long dx =
                std::max({screen.left() - frame.right(), frame.left() - screen.right(), 0});
            const long long dy =
                std::max({screen.top() - frame.bottom(), frame.top() - screen.bottom(), 0});
            const long long distance = dx * dx + dy * dy;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = &screen;
            }
        }
    }
    const QRect& area = *best;
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

void RestoreWindowPosition(QWidget* window) {
    QSettings settings = OpenSettings();
    if (settings.status() != QSettings::NoError)
        return;
    settings.beginGroup(QStringLiteral("Pos"));
    const std::optional<std::int32_t> top = ReadStoredNumber(settings, QStringLiteral("Top"));
    const std::optional<std::int32_t> left = ReadStoredNumber(settings, QStringLiteral("Left"));
    if (!top && !left)
        return; // where the window manager puts it

    // Before the window is shown its frame is not known yet: the window's own size stands
    // for it, and its own place is the middle of the primary screen. The size is settled
    // first, as showing the window would.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect frame = window->isVisible() ? window->frameGeometry() : QRect(QPoint(), window->size());
    if (window->isVisible()) {
        frame.moveTopLeft(NormalPosition(window));
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        frame.moveCenter(primary->availableGeometry().center());
    }
    frame.moveTopLeft(QPoint(left.value_or(frame.left()), top.value_or(frame.top())));

    const QPoint corner = KeepOnScreens(frame, AvailableScreenAreas());
    window->move(corner);
    if (!window->isVisible()) {
        new FramedPlacementCheck(window);
        // A window never shown has no frame yet, and move() alone would put its client
        // area at the corner. Its native window asks the window manager to put the frame
        // there instead.
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setFramePosition(corner);
    }
}

void SaveWindowPosition(const QWidget* window) {
    QSettings settings = OpenSettings();
    settings.beginGroup(QStringLiteral("Pos"));
    const QPoint position = NormalPosition(window);
    // Every write of the file waits for the disk, and closing the window stores the
    // position twice: a position already stored is left as it is.
    if (ReadStoredNumber(settings, QStringLiteral("Top")) == position.y() &&
        ReadStoredNumber(settings, QStringLiteral("Left")) == position.x())
        return;
    // Both in one write of the file.
    settings.setValue(QStringLiteral("Top"), position.y());
    settings.setValue(QStringLiteral("Left"), position.x());
    settings.sync();
}

} // namespace quentaro
