#pragma once

#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/plain_text.h"
#include "app/buddy/paint/text_layout_cache.h"
#include "app/buddy/pose/pose.h"

#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QPainter;

namespace zivo::buddy::paint {

// The pieces drawn around the figure rather than on it: the ground shadow,
// the dust puffs, the speech-bubble word, the sign board with its text and
// the confetti. A renderer owns one (its text layouts are cached here for
// its lifetime) and calls each in the frame its order names. Each reads only
// the pose fields it needs. Texts are the user's: always plain text.
class MascotOverlays {
public:
    // Sign texts kept before the oldest is dropped for a new one: at most 13.
    static constexpr int kSignTextsKept = 12;
    // Longer sign texts are laid out from their start only: four lines at the
    // smallest size never show more, and a huge text would stall the frame.
    static constexpr int kMaxSignText = 2000;

    MascotOverlays();
    MascotOverlays(const MascotOverlays&) = delete;
    MascotOverlays& operator=(const MascotOverlays&) = delete;

    // In the ground frame: smaller the higher the body jumps.
    void paintShadow(QPainter& canvas, const Pose& pose) const;
    // In the figure frame: three puffs trailing behind the feet.
    void paintDust(QPainter& canvas, const Pose& pose) const;
    // In the ground frame: the bubble's word beside the head, popping in.
    void paintBubble(QPainter& canvas, const Pose& pose);
    // In the upper-body frame: the board on its stick, held at `hand`, with
    // the text (none draws an empty board) and the alarm badges.
    void paintSign(QPainter& canvas, const Pose& pose, QPointF hand, const std::optional<QString>& text);
    // In the ground frame: 24 pieces raining around the buddy.
    void paintConfetti(QPainter& canvas, const Pose& pose) const;

    // The text's layout fitted to the board; cached per text.
    const PlainTextLayout& signLayout(const QString& text);
    const TextLayoutCache& signCache() const { return signCache_; }

private:
    void paintBadges(QPainter& canvas, const Pose& pose);

    MascotInk ink_;
    std::array<std::unique_ptr<PlainTextLayout>, 5> bubbleCache_;
    TextLayoutCache signCache_{kSignTextsKept};
    std::unique_ptr<PlainTextLayout> badgeText_;
};

}  // namespace zivo::buddy::paint
