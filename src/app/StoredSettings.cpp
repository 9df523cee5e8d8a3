#include "app/StoredSettings.h"

#include <QSettings>
#include <QWidget>

namespace quentaro {

namespace {

QSettings OpenSettings() {
    return QSettings(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
}

// INI files give every value back as a string: take it as a decimal number. A value that
// is not one keeps the fallback.
std::int32_t ReadNumber(const QSettings& settings, const QString& key, std::int32_t fallback) {
    const QVariant stored = settings.value(key);
    if (!stored.isValid())
        return fallback;
    bool ok = false;
    const qlonglong number = stored.toString().trimmed().toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return fallback;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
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

void RestoreWindowPosition(QWidget* window) {
    QPoint position = NormalPosition(window);
    QSettings settings = OpenSettings();
    if (settings.status() != QSettings::NoError)
        return;
    settings.beginGroup(QStringLiteral("Pos"));
    position.setY(ReadNumber(settings, QStringLiteral("Top"), position.y()));
    position.setX(ReadNumber(settings, QStringLiteral("Left"), position.x()));
    window->move(position);
}

void SaveWindowPosition(const QWidget* window) {
    QSettings settings = OpenSettings();
    settings.beginGroup(QStringLiteral("Pos"));
    const QPoint position = NormalPosition(window);
    if (WriteNumber(settings, QStringLiteral("Top"), position.y()))
        WriteNumber(settings, QStringLiteral("Left"), position.x());
}

} // namespace quentaro
