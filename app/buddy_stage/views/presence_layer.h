#pragma once

#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/buddy_stage/presence_bubble_content.h"
#include "app/buddy_stage/presence_fade.h"
#include "app/buddy_stage/presence_geometry.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo::buddy_stage {

// The voice presence over the buddy strip: the speech or thought bubble above
// or beside the running buddy and the listening wave by his ear, faded in and
// out. It lies on top of the strip runner, fills the strip window, never
// takes the pointer, and runs its ticker only while something shows or fades.
class PresenceLayer : public QWidget {
    Q_OBJECT
public:
    // The strip's buddy is drawn 96 high: the bubble aims just above his
    // head, the wave stands on his ground line.
    static constexpr double kHeadAbove = 76.8;
    static constexpr double kGroundAbove = 4.8;
    // Still dots with reduced motion.
    static constexpr double kStillTime = 0.3;

    struct Services {
        engine::FrameTickerProvider& tickers;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
    };

    // `top`: the top of the area bubbles may use, in this view's points.
    PresenceLayer(const Services& services, BuddyPresence& presence, ActiveBuddy& buddy, double top, bool reactsToVoice,
                  QWidget* parent = nullptr);
    ~PresenceLayer() override;

    void setPresence(BuddyPresence& presence);
    void setTop(double top);
    // The user's setting that lets the buddy react to the voice: without it
    // no bubble shows (the wave still does).
    void setReactsToVoice(bool reactsToVoice);
    // Reduced motion is read again; called on every change of the desktop's
    // appearance.
    void appearanceChanged();

    const PresenceFade& fade() const { return fade_; }
    bool ticking() const { return ticker_ && ticker_->isActive(); }
    double animationTime() const { return time_; }
    // The bubble shown or fading out.
    const std::optional<PresenceBubbleContent>& shownContent() const { return content_; }
    // What the last paint drew: the bubble's placement, the wave's rectangle.
    const std::optional<BubblePlacement>& drawnBubble() const { return drawnBubble_; }
    const std::optional<QRectF>& drawnWave() const { return drawnWave_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void subscribe();
    void react();
    void tick(std::chrono::microseconds elapsed);
    bool reduceMotion() const;
    bool bubbleShown();
    bool waveShown() const;

    Services services_;
    BuddyPresence* presence_;
    ActiveBuddy& buddy_;
    double top_;
    bool reactsToVoice_;
    std::unique_ptr<engine::FrameTicker> ticker_;
    std::chrono::microseconds lastElapsed_{0};
    double time_ = 0;
    PresenceFade fade_;
    std::optional<PresenceBubbleContent> content_;
    std::optional<BubblePlacement> drawnBubble_;
    std::optional<QRectF> drawnWave_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection level_;
};

}  // namespace zivo::buddy_stage
