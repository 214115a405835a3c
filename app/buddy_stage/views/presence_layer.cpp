/*
 * Turns the presence's state into a fading bubble and wave over the buddy strip. A change in the
 * presence leads to react, which starts the ticker if something shows or is still fading; each
 * tick advances the clock and the fades, asks for a repaint and stops the ticker once they settle.
 * The paint reads the buddy's position afresh and places both drawings from it. The last bubble's
 * content is held here, so it can fade out after the presence has dropped it.
 */
#include "app/buddy_stage/views/presence_layer.h"

#include "app/buddy_stage/mascot_reduce_motion.h"
#include "app/buddy_stage/views/presence_drawing.h"

#include <QPainter>

#include <algorithm>

namespace zivo::buddy_stage {

namespace {

constexpr double kMaxStep = 0.1;

}  // namespace

PresenceLayer::PresenceLayer(const Services& services, BuddyPresence& presence, ActiveBuddy& buddy, double top,
                             bool reactsToVoice, QWidget* parent)
    : QWidget(parent),
      services_(services),
      presence_(&presence),
      buddy_(buddy),
      top_(top),
      reactsToVoice_(reactsToVoice) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    // Without a motion source there is nothing to follow, and the setting is read again whenever
    // reduceMotion is called.
    if (services_.motion)
        connect(services_.motion, &platform::PlatformAppearance::changed, this, &PresenceLayer::appearanceChanged);
    subscribe();
}

PresenceLayer::~PresenceLayer() {
    // Qt would cut these connections in QObject's destructor, but by then this class's members are
    // gone and a late signal would reach react without them.
    disconnect(changed_);
    disconnect(level_);
}

// Moves both connections to the current presence. On the first call the handles are empty and
// disconnecting does nothing. The closing react picks up a state that was set before the
// connection existed.
void PresenceLayer::subscribe() {
    disconnect(changed_);
    disconnect(level_);
    changed_ = connect(presence_, &BuddyPresence::changed, this, &PresenceLayer::react);
    level_ = connect(presence_, &BuddyPresence::levelChanged, this, qOverload<>(&QWidget::update));
    react();
}

void PresenceLayer::setPresence(BuddyPresence& presence) {
    if (&presence == presence_) return;
    presence_ = &presence;
    subscribe();
}

void PresenceLayer::setTop(double top) {
    top_ = top;
    update();
}

void PresenceLayer::setReactsToVoice(bool reactsToVoice) {
    reactsToVoice_ = reactsToVoice;
    react();
}

void PresenceLayer::appearanceChanged() {
    react();
}

bool PresenceLayer::reduceMotion() const {
    return mascotReduceMotion(services_.motion, services_.forceReduceMotion);
}

bool PresenceLayer::bubbleShown() {
    return reactsToVoice_ && presence_->bubble().has_value();
}

// Asks the presence's own reactsToVoice, not this view's flag of the same name, which governs the
// bubble alone.
bool PresenceLayer::waveShown() const {
    return presenceWaveShows(presence_->reactsToVoice() ? presence_->shownMood() : PresenceMood::idle);
}

void PresenceLayer::react() {
    const bool shows = presence_->reactsToVoice() && presence_->shownMood() != PresenceMood::idle;
    // The fades count too: when the mood goes idle, the ticker must run on until what is still
    // visible has faded.
    if (shows || fade_.bubble > PresenceFade::kInvisible || fade_.wave > PresenceFade::kInvisible) {
        if (!ticker_)
            ticker_ = services_.tickers.createTicker([this](std::chrono::microseconds elapsed) { tick(elapsed); });
        if (!ticker_->isActive()) {
            // Elapsed time is measured afresh from each start, so the old mark must go. time_ is
            // kept, and the animation goes on from where it stood.
            lastElapsed_ = std::chrono::microseconds(0);
            ticker_->start();
        }
    }
    update();
}

void PresenceLayer::tick(std::chrono::microseconds elapsed) {
    // A late frame counts as 0.1 s at most: if elapsed jumps from 2.0 to 2.5 s, the clock and the
    // fades move by 0.1, not 0.5.
    const double dt = std::clamp(double((elapsed - lastElapsed_).count()) / 1e6, 0.0, kMaxStep);
    lastElapsed_ = elapsed;
    time_ += dt;
    const bool bubble = bubbleShown();
    const bool wave = waveShown();
    fade_.step(dt, bubble, wave, reduceMotion());
    // Waits for the fade to reach zero, since until then the paint still needs the old words.
    if (fade_.bubble == 0 && !bubble) content_.reset();
    if (fade_.settled(bubble, wave)) ticker_->stop();
    update();
}

void PresenceLayer::paintEvent(QPaintEvent*) {
    // Cleared before the early returns, so that the accessors don't report an older paint.
    drawnBubble_.reset();
    drawnWave_.reset();
    const std::optional<double> stripX = buddy_.stripX();
    // The runner has not placed him yet.
    if (!stripX) return;
    const double x = *stripX;
    const double w = width(), h = height();
    const QRectF area(0, top_, w, std::max(0.0, h - top_));
    const bool still = reduceMotion();
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    const BuddyPlace place = buddy_.place();
    if ((place == BuddyPlace::strip || place == BuddyPlace::returning) && reactsToVoice_) {
        // With no bubble in the presence the earlier content stays and is drawn at the falling
        // fade.
        if (auto bubble = presence_->bubble()) content_ = std::move(bubble);
        if (content_ && fade_.bubble > PresenceFade::kInvisible)
            drawnBubble_ = paintPresenceBubble(canvas, *content_, area, QPointF(x, h - kHeadAbove), fade_.bubble,
                                               still ? kStillTime : time_);
    }
    if (fade_.wave <= PresenceFade::kInvisible) return;
    // Bubble and wave never share a side of his head.
    const ListeningEar ear = drawnBubble_ && drawnBubble_->side == BubbleSide::left ? ListeningEar::characterLeft
                                                                                    : ListeningEar::characterRight;
    drawnWave_ = listeningWaveRect(area, ear, x, h - kGroundAbove);
    paintListeningWave(canvas, *drawnWave_, still, presence_->level(), fade_.wave, time_);
}

}  // namespace zivo::buddy_stage
