#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

namespace zivo::platform {

// The desktop's display settings the app follows.
struct AppearanceSettings {
    bool dark = false;
    bool reducedMotion = false;

    bool operator==(const AppearanceSettings&) const = default;
};

// Where the app reads them; light and motion when the desktop says nothing.
// Every view that follows them connects to `changed`, so one change reaches
// all of them (a view's connection ends with the view).
class PlatformAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AppearanceSettings current() const = 0;

Q_SIGNALS:
    // Emitted on the event loop whenever the settings change.
    void changed();
};

// Settings set by hand: the app's stand-in when no desktop is asked (tests,
// probes). `set` tells the listeners only of a real change.
class ManualAppearance final : public PlatformAppearance {
    Q_OBJECT
public:
    explicit ManualAppearance(AppearanceSettings settings = {}, QObject* parent = nullptr)
        : PlatformAppearance(parent), settings_(settings) {}

    AppearanceSettings current() const override { return settings_; }
    void set(AppearanceSettings settings);

private:
    AppearanceSettings settings_;
};

// The freedesktop colour scheme (1 prefers dark) and GNOME's animation switch
// as the settings portal answers them; anything else counts as unsaid.
std::optional<bool> prefersDark(const QVariant& colorScheme);
std::optional<bool> animationsEnabled(const QVariant& enableAnimations);

}  // namespace zivo::platform
