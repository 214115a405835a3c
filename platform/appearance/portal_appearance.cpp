/*
 * Follows the desktop portal's colour scheme and animation switch over the session bus. The
 * constructor subscribes to changes and sends two asynchronous reads; replies and change signals
 * both end in apply, which updates the settings and emits changed. Until the replies arrive,
 * current() gives the defaults.
 */
#include "platform/appearance/portal_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace zivo::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

}  // namespace

PortalAppearance::PortalAppearance(QObject* parent) : PlatformAppearance(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the reads, so a change made while they are under way is not missed. The
    // slot is matched by its text at run time, so a new signature for settingChanged must be
    // repeated here.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(kAppearanceGroup, kColorScheme);
    read(kGnomeInterface, kEnableAnimations);
}

void PortalAppearance::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A failed or timed-out read leaves its setting as it was.
        if (reply.isError()) return;
        // This takes off one variant layer; the converters called by apply remove a further one
        // where Read added it.
        apply(group, key, reply.value().variant());
    });
}

void PortalAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    apply(group, key, value.variant());
}

void PortalAppearance::apply(const QString& group, const QString& key, const QVariant& value) {
    const AppearanceSettings before = settings_;
    if (group == kAppearanceGroup && key == kColorScheme) settings_.dark = prefersDark(value).value_or(false);
    if (group == kGnomeInterface && key == kEnableAnimations)
        settings_.reducedMotion = !animationsEnabled(value).value_or(true);
    // Compared after conversion, so a scheme going from 0 to 2, both light, emits nothing.
    if (settings_ != before) Q_EMIT changed();
}

}  // namespace zivo::platform
