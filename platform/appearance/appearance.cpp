/*
 * Keeps hand-set appearance settings and turns the loosely typed values of the desktop's settings
 * into optional booleans. Both converters unwrap the value first and accept exact types, so an
 * unexpected answer becomes nullopt and the caller picks the default.
 */
#include "platform/appearance/appearance.h"

#include <QDBusVariant>

namespace zivo::platform {

namespace {

// The portal's older Read wraps the value in one more variant.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace

void ManualAppearance::set(AppearanceSettings settings) {
    if (settings == settings_) return;
    // Stored before the signal, so a listener that calls current() sees the new settings.
    settings_ = settings;
    Q_EMIT changed();
}

std::optional<bool> prefersDark(const QVariant& colorScheme) {
    const QVariant value = unwrap(colorScheme);
    // The type is checked because toInt would turn a text such as "dark" into 0, which reads as
    // light.
    if (value.metaType() != QMetaType::fromType<uint>() && value.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    const int scheme = value.toInt();
    if (scheme == 1) return true;
    if (scheme == 0 || scheme == 2) return false;
    return std::nullopt;
}

std::optional<bool> animationsEnabled(const QVariant& enableAnimations) {
    const QVariant value = unwrap(enableAnimations);
    if (value.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return value.toBool();
}

}  // namespace zivo::platform
