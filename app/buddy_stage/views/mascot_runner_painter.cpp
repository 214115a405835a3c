#include "app/buddy_stage/views/mascot_runner_painter.h"

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sticky_note.h"
#include "app/buddy/paint/text_layout_cache.h"
#include "app/buddy/sprite/renderer_for_character.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

using buddy::MascotLayout;

namespace {

constexpr double kUnit = 0.48;
const QSizeF kBox(MascotRunnerModel::kBoxWidth, MascotRunnerModel::kBoxHeight);
constexpr double kNoteBounds = 80.64;
constexpr double kNoteSize = 40.32;
constexpr double kNoteTextWidth = 34;
constexpr double kNoteTextScale = 1.008;
// How far a long word may shrink the text, and the room a word's measured
// advance gets so that rounding does not push its last letter to a new line.
constexpr double kNoteTextMinScale = 0.7;
constexpr double kWordSlack = 0.5;
constexpr double kNoteTextDrop = 2;
// A note fades out over its last 0.8 s.
constexpr double kNoteFade = 0.8;
// Hats, held things, moods and flying hair reach this far beyond his box.
constexpr double kReach = 40 * kUnit;
constexpr double kLiftTime = 0.18;
const QPointF kLiftHand(21.8, -51.2);

QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

// The notes' texts, shared by every runner's painter.
buddy::paint::TextLayoutCache& noteTexts() {
    static buddy::paint::TextLayoutCache cache(16);
    return cache;
}

// Set so that no word is broken: a word wider than the note's text width
// widens the layout, which is then drawn smaller to fit; only a word too long
// even at the smallest scale is broken.
const buddy::paint::PlainTextLayout& noteText(const QString& text) {
    return noteTexts().get(text, [](const QString& t) {
        const buddy::paint::TextStyle style{.size = 9,
                                            .weight = QFont::ExtraBold,
                                            .lineHeight = 1.0,
                                            .color = buddy::paint::color(buddy::paint::palette::ink)};
        const double words =
            std::min(buddy::paint::widestWord(t, style) + kWordSlack, kNoteTextWidth / kNoteTextMinScale);
        return std::make_unique<buddy::paint::PlainTextLayout>(t, style, std::max(kNoteTextWidth, words), 3);
    });
}

// Standing upright, facing the viewer: the still buddy and a held pose.
bool upright(const MascotRunnerModel& model) {
    return model.reduceMotion() || model.heldState().has_value();
}

// Band points of his box's top-left corner, with the lean he is drawn with.
QTransform boxPlacement(const MascotRunnerModel& model, const MascotRunnerLook& look) {
    const QPointF ground = buddy::groundFor(MascotLayout::character, kBox);
    QTransform placement;
    if (model.lifted()) {
        const double t = easeOut(std::clamp(model.actor().stateTime() / kLiftTime, 0.0, 1.0));
        const QPointF hand = lerp(kLiftHand, look.dangleHand, t);
        const QPointF feet = lerp(model.liftStart(), model.carryLocal() - kUnit * hand, t);
        placement.translate((feet - ground).x(), (feet - ground).y());
        return placement;
    }
    const double x = model.motion().x().value_or(0);
    const double top = MascotRunnerModel::kStripHeight - MascotRunnerModel::kBoxHeight;
    const double lean = model.motion().lean();
    if (!upright(model) && std::abs(lean) > MascotRunnerModel::kLeanShown) {
        const QPointF feet(x, top + ground.y());
        placement.translate(feet.x(), feet.y());
        placement.rotate(lean * 180 / std::numbers::pi);
        placement.translate(-feet.x(), -feet.y());
    }
    placement.translate(x - MascotRunnerModel::kBoxWidth / 2, top);
    return placement;
}

QRectF noteBounds(const RunnerNote& note) {
    return {note.x - kNoteBounds / 2, note.y - kNoteBounds / 2, kNoteBounds, kNoteBounds};
}

}  // namespace

void MascotRunnerPainter::paint(QPainter& canvas, const MascotRunnerModel& model, const MascotRunnerLook& look,
                                std::optional<buddy::MouthShape> mouth) {
    if (model.hidden()) return;
    for (const RunnerNote& note : model.notes()) paintNote(canvas, note);

    const bool still = model.reduceMotion();
    if (still && mouth) mouth->openness /= 2;
    const MascotActor& actor = model.actor();
    buddy::MascotRenderer& renderer = buddy::rendererForCharacter(look.character);
    if (model.lifted()) {
        actor.frameInto(frame_, look.character, look.outfit,
                        {.emotion = model.emotionNow(), .emotionTime = model.emotionTime()});
    } else {
        actor.frameInto(frame_, look.character, look.outfit,
                        {.drawSlappedNote = false,
                         .emotion = model.emotionNow(),
                         .emotionTime = model.emotionTime(),
                         .facing = upright(model) ? 1 : model.motion().facing(),
                         .mouth = mouth,
                         .runPhase = model.motion().runPhase()});
    }
    canvas.save();
    canvas.setTransform(boxPlacement(model, look), true);
    renderer.paint(canvas, kBox, frame_);
    canvas.restore();
}

QRectF MascotRunnerPainter::paintedArea(const MascotRunnerModel& model, const MascotRunnerLook& look) {
    if (model.hidden()) return {};
    QRectF area = boxPlacement(model, look).mapRect(QRectF(QPointF(), kBox).adjusted(-kReach, -kReach, kReach, kReach));
    for (const RunnerNote& note : model.notes()) area |= noteBounds(note);
    return area;
}

void MascotRunnerPainter::paintNote(QPainter& canvas, const RunnerNote& note) {
    const double pop = std::clamp(note.age / MascotRunnerModel::kNotePop, 0.0, 1.0);
    const double fade = std::clamp((note.age - MascotRunnerModel::kNoteFadeFrom) / kNoteFade, 0.0, 1.0);
    const double opacity = 1 - fade;
    if (opacity <= 0) return;
    if (fade <= 0) {
        canvas.save();
        canvas.translate(note.x, note.y);
        paintNoteFace(canvas, note, pop);
        canvas.restore();
        return;
    }
    // Fading as one layer, so the writing does not show the note through it.
    const double dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    const int side = int(std::ceil(kNoteBounds * dpr));
    if (noteLayer_.width() != side) {
        noteLayer_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        noteLayer_.setDevicePixelRatio(dpr);
    }
    noteLayer_.fill(Qt::transparent);
    {
        QPainter layer(&noteLayer_);
        layer.setRenderHints(canvas.renderHints());
        layer.translate(kNoteBounds / 2, kNoteBounds / 2);
        paintNoteFace(layer, note, pop);
    }
    canvas.save();
    canvas.setOpacity(canvas.opacity() * opacity);
    canvas.drawImage(noteBounds(note), noteLayer_);
    canvas.restore();
}

void MascotRunnerPainter::paintNoteFace(QPainter& canvas, const RunnerNote& note, double pop) {
    canvas.rotate(note.rotation * 180 / std::numbers::pi);
    canvas.scale(0.6 + 0.4 * pop, 0.6 + 0.4 * pop);
    // In the buddy's own units, so the note's lines weigh what his do.
    canvas.save();
    canvas.scale(kUnit, kUnit);
    buddy::paint::paintStickyNote(canvas, ink_, kNoteSize / kUnit);
    canvas.restore();
    if (note.text.isEmpty()) return;
    const buddy::paint::PlainTextLayout& text = noteText(note.text);
    const double scale = kNoteTextScale * text.scaleToFit(kNoteTextWidth);
    canvas.translate(0, kNoteTextDrop);
    canvas.scale(scale, scale);
    text.drawCentred(canvas, QPointF(0, 0));
}

}  // namespace zivo::buddy_stage
