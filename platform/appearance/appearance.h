#pragma once

#include <QVariant>

#include <functional>
#include <optional>

namespace zivo::platform {

// The desktop's display settings the app follows.
struct AppearanceSettings {
    bool dark = false;
    bool reducedMotion = false;

    bool operator==(const AppearanceSettings&) const = default;
};

// Where the app reads them; light and motion when the desktop says nothing.
class PlatformAppearance {
public:
    virtual ~PlatformAppearance() = default;
    virtual AppearanceSettings current() const = 0;
    // Called on the event loop whenever the settings change.
    virtual void setOnChanged(std::function<void()> onChanged) = 0;
};

// The freedesktop colour scheme (1 prefers dark) and GNOME's animation switch
// as the settings portal answers them; anything else counts as unsaid.
std::optional<bool> prefersDark(const QVariant& colorScheme);
std::optional<bool> animationsEnabled(const QVariant& enableAnimations);

}  // namespace zivo::platform
