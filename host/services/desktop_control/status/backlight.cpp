/*
 * Reads a backlight's state from sysfs and sets its brightness either through logind or by writing
 * the device's file. The device found first supplies the name that logind needs and the path that
 * the file write needs. Neither setter compares the value with the device's maximum, so the caller
 * must keep it in range.
 */
#include "host/services/desktop_control/status/backlight.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

namespace zivo::host::desktop_control {
namespace {

// Reads a small text file as a decimal integer: "937\n" is trimmed and gives 937, while a missing
// file or other text gives none.
std::optional<long long> number(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const long long value = QString::fromLatin1(file.read(64)).trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<BacklightDevice> firstBacklight(const QString& sysfsRoot) {
    const QDir backlights(sysfsRoot + QStringLiteral("/class/backlight"));
    // Sorting by name keeps the choice the same from call to call when there are several devices.
    for (const QString& name : backlights.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString folder = backlights.filePath(name);
        const auto brightness = number(folder + QStringLiteral("/brightness"));
        const auto max = number(folder + QStringLiteral("/max_brightness"));
        // A device that cannot be read is passed over for the next, and a returned maximum is at
        // least 1.
        if (!brightness || !max || *max < 1) continue;
        return BacklightDevice{name, folder, *brightness, *max};
    }
    return std::nullopt;
}

bool setBrightnessThroughLogind(const BacklightDevice& device, long long value) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetBrightness"));
    // SetBrightness takes an unsigned 32-bit value, and D-Bus matches argument types exactly,
    // hence the cast.
    call << QStringLiteral("backlight") << device.name << static_cast<uint>(value);
    // Blocks the calling thread for up to two seconds; a timeout or a refusal comes back as an
    // error message, hence false.
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool setBrightnessInFile(const BacklightDevice& device, long long value) {
    QFile file(device.path + QStringLiteral("/brightness"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray text = QByteArray::number(value) + '\n';
    return file.write(text) == text.size();
}

}  // namespace zivo::host::desktop_control
