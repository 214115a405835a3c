#include "app/buddy_stage/views/mascot_runner_painter.h"

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sticky_note.h"
#include "app/buddy/paint/text_layout_cache.h"
#include "app/buddy/sprite/renderer_for_character.h"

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
// The note pops in over this long, and fades out over its last 0.8 s.
constexpr double kNotePop = 0.15;
constexpr double kNoteFadeFrom = 3.2;
constexpr double kNoteFade = 0.8;
constexpr double kLiftTime = 0.18;
constexpr double kLeanShown = 0.0005;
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

}  // namespace

void MascotRunnerPainter::paint(QPainter& canvas, const MascotRunnerModel& model, const MascotRunnerLook& look,
                                std::optional<buddy::MouthShape> mouth) {
    if (model.hidden()) return;
    for (const RunnerNote& note : model.notes()) paintNote(canvas, note);

    const bool still = model.reduceMotion();
    if (still && mouth) mouth->openness /= 2;
    const MascotActor& actor = model.actor();
    const QPointF ground = buddy::groundFor(MascotLayout::character, kBox);
    buddy::MascotRenderer& renderer = buddy::rendererForCharacter(look.character);
    canvas.save();
    if (model.lifted()) {
        const double t = easeOut(std::clamp(actor.stateTime() / kLiftTime, 0.0, 1.0));
        const QPointF hand = lerp(kLiftHand, look.dangleHand, t);
        const QPointF feet = lerp(model.liftStart(), model.carryLocal() - kUnit * hand, t);
        actor.frameInto(frame_, look.character, look.outfit,
                        {.emotion = model.emotionNow(), .emotionTime = model.emotionTime()});
        canvas.translate(feet - ground);
    } else {
        const double x = model.motion().x().value_or(0);
        const double top = MascotRunnerModel::kStripHeight - MascotRunnerModel::kBoxHeight;
        const bool upright = still || model.heldState();
        const double lean = model.motion().lean();
        if (!upright && std::abs(lean) > kLeanShown) {
            const QPointF feet(x, top + ground.y());
            canvas.translate(feet);
            canvas.rotate(lean * 180 / std::numbers::pi);
            canvas.translate(-feet);
        }
        actor.frameInto(frame_, look.character, look.outfit,
                        {.drawSlappedNote = false,
                         .emotion = model.emotionNow(),
                         .emotionTime = model.emotionTime(),
                         .facing = upright ? 1 : model.motion().facing(),
                         .mouth = mouth,
                         .runPhase = model.motion().runPhase()});
        canvas.translate(x - MascotRunnerModel::kBoxWidth / 2, top);
    }
    renderer.paint(canvas, kBox, frame_);
    canvas.restore();
}

void MascotRunnerPainter::paintNote(QPainter& canvas, const RunnerNote& note) {
    const double pop = std::clamp(note.age / kNotePop, 0.0, 1.0);
    const double fade = std::clamp((note.age - kNoteFadeFrom) / kNoteFade, 0.0, 1.0);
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
    canvas.drawImage(QRectF(note.x - kNoteBounds / 2, note.y - kNoteBounds / 2, kNoteBounds, kNoteBounds), noteLayer_);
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
