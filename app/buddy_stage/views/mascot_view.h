#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/mascot_actor.h"
#include "app/buddy_stage/mascot_ticking.h"
#include "app/buddy_stage/views/images_loaded_repaint.h"
#include "app/buddy_stage/views/mascot_painter.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zivo::buddy_stage {

// What an in-app buddy shows.
struct MascotViewSettings {
    buddy::MascotState state = buddy::MascotState::idle;
    buddy::MascotCharacter character = buddy::MascotCharacter::girl;
    buddy::Outfit outfit{};
    // The view's height; its width follows from the layout's proportions.
    double height = 120;
    buddy::MascotEmotion emotion = buddy::MascotEmotion::none;
    std::optional<QString> signText{};
    // Makes the view a button.
    std::function<void()> onTap{};
    // Holds the still pose, as with reduced motion.
    bool still = false;
    // None: chosen from the state and the sign.
    std::optional<buddy::MascotLayout> layout{};
    // Replaces the accessibility name.
    std::optional<QString> semanticLabel{};
};

// One animated buddy in the app's own screens (avatars, character cards,
// previews). Every state loops here. While only one buddy may show and he is
// elsewhere, the view keeps its size and shows nothing.
class MascotView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        engine::FrameTickerProvider& tickers;
        ActiveBuddy& buddy;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
    };

    MascotView(const Services& services, MascotViewSettings settings, QWidget* parent = nullptr);
    ~MascotView() override;

    // Rebuilt with new settings: a new state plays with a cross-fade.
    void setSettings(MascotViewSettings settings);
    // Reduced motion is read again; called on every change of the desktop's
    // appearance.
    void appearanceChanged();

    const MascotViewSettings& settings() const { return settings_; }
    buddy::MascotLayout layout() const;
    bool shows() const { return shows_; }
    bool ticking() const { return ticking_.animating(); }
    bool tappable() const { return bool(settings_.onTap); }
    const MascotActor& actor() const { return actor_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applySettings();
    void syncMotion();
    void onPlace();

    Services services_;
    MascotViewSettings settings_;
    MascotActor actor_;
    MascotTicking ticking_;
    MascotPainter painter_;
    bool shows_ = true;
    bool pressed_ = false;
    ImagesLoadedRepaint imagesLoaded_{*this};
};

}  // namespace zivo::buddy_stage
