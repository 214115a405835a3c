#pragma once

#include "app/buddy/model/outfit_items.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/pose/body_context.h"

#include <optional>

class QPainter;

namespace zivo::buddy::paint {

// The colours and cuts a top gives the whole figure: the arm and leg drawing
// reads them for sleeves, trousers, socks and shoes.
struct TopLook {
    Argb torsoColor;
    Argb sleeveColor;
    bool longSleeves;  // to the wrist; otherwise short sleeves over bare arms
    std::optional<Argb> cuffColor;
    Argb legColor;
    bool longLegs;  // covered to the ankle; otherwise shorts over bare legs
    std::optional<Argb> sockColor;
    Argb shoeColor;
    Argb soleColor;
    std::optional<Argb> skirtColor;     // the girl wears a skirt instead of shorts
    std::optional<Argb> girlSockColor;  // the girl's socks, before sockColor
};

// Dresses the vector figure. Besides its colours a top draws at four points
// of the renderer's layer order: on the back, over the hips, over the torso
// and behind the head. Coordinates are the body frame (origin at the ground
// point, the neck at (0, -74)); `paintBehindHead` draws in the head frame.
// Every painter is a constant without state.
class TopPainter {
public:
    constexpr explicit TopPainter(const TopLook& look) : look_(look) {}
    TopPainter(const TopPainter&) = delete;
    TopPainter& operator=(const TopPainter&) = delete;

    const TopLook& look() const { return look_; }

    // The first layer of the upper body; nothing by default.
    virtual void paintBack(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // Over the legs: the skirt for the girl when the top has one, else shorts.
    virtual void paintHips(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // The shirt in its colour, then its motif.
    virtual void paintTorso(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // The shirt's motif; nothing by default.
    virtual void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;
    // Before the back hair, the ears and the head; nothing by default.
    virtual void paintBehindHead(QPainter& canvas, MascotInk& ink) const;

protected:
    ~TopPainter() = default;

private:
    TopLook look_;
};

// The painter of a top; total over the enumeration.
const TopPainter& topPainter(MascotTop top);

// The shapes the tops share, built once.
const QPainterPath& torsoPath();
const QPainterPath& shortsPath();
const QPainterPath& skirtPath();

}  // namespace zivo::buddy::paint
