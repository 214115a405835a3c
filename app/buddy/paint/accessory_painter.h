#pragma once

#include "app/buddy/model/outfit_items.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/pose/body_context.h"

class QPainter;

namespace zivo::buddy::paint {

// Draws one accessory in whichever of five layers it lives in: behind the
// body, in a hand, on the ground, at the neck (all in the body frame) or on
// the face (in the head frame). The renderers decide when each layer is
// drawn and which hand holds a held item. Every painter is a constant
// without state; its motion comes from the body context alone.
class AccessoryPainter {
public:
    constexpr AccessoryPainter(bool held, bool heldInBack) : held_(held), heldInBack_(heldInBack) {}
    AccessoryPainter(const AccessoryPainter&) = delete;
    AccessoryPainter& operator=(const AccessoryPainter&) = delete;

    // The item is carried in a hand.
    bool held() const { return held_; }
    // A held item that prefers the back hand.
    bool heldInBack() const { return heldInBack_; }

    // Behind the body and both arms.
    virtual void paintBehind(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // In the hand the context's `heldSide` names.
    virtual void paintHeld(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // On the ground, over the legs.
    virtual void paintGround(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // Over the torso, under the head.
    virtual void paintNeck(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // On the face, under the hat (head frame).
    virtual void paintFace(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;

protected:
    ~AccessoryPainter() = default;

private:
    bool held_;
    bool heldInBack_;
};

// The painter of an accessory; total over the enumeration.
const AccessoryPainter& accessoryPainter(MascotAccessory accessory);

}  // namespace zivo::buddy::paint
