#pragma once

#include "platform/appearance/appearance.h"

#include <QDBusVariant>
#include <QString>

namespace zivo::platform {

// The desktop portal's settings on the session bus, read once at start and
// followed through its change signal. Without a portal (or a bus) the
// settings stay light with motion.
class PortalAppearance final : public PlatformAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject* parent = nullptr);

    AppearanceSettings current() const override { return settings_; }

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    AppearanceSettings settings_;
};

}  // namespace zivo::platform
