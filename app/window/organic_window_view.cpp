/*
 * Shows the home window as stacked widgets that follow one animated frame. The display ticker
 * drives the state, the state calls `onFrame`, and `onFrame` hands rectangles, opacities,
 * callbacks and the clip mask to the child widgets and asks for a repaint. The children keep a
 * reference to the state's frame and read it when they paint. A new config also goes through
 * `onFrame`. Clicks and keys run the callbacks of the last config, while drags go straight to the
 * bridge.
 */
#include "app/window/organic_window_view.h"

#include "app/ui/fonts.h"
#include "app/ui/room_glyphs.h"
#include "app/window/organic_painters.h"
#include "app/window/round_button_layout.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zivo::window {

namespace {

// Spoken as part of the orb's accessible name. With no default case, compilers that check enum
// switches can report a state without a label.
QString orbStateLabel(ZivoVoiceState state) {
    switch (state) {
        case ZivoVoiceState::idle:
            return QStringLiteral("idle");
        case ZivoVoiceState::listening:
            return QStringLiteral("listening");
        case ZivoVoiceState::processing:
            return QStringLiteral("thinking");
        case ZivoVoiceState::speaking:
            return QStringLiteral("speaking");
        case ZivoVoiceState::done:
            return QStringLiteral("done");
        case ZivoVoiceState::failed:
            return QStringLiteral("something went wrong");
    }
    return {};
}

// Draws nothing without an icon font. The size becomes a whole pixel count of at least 1, as Qt
// rejects zero: 20.8 gives 21, 0.3 gives 1.
void drawIcon(QPainter& painter, const QRectF& box, char16_t glyph, double size) {
    const QString family = ui::materialIconFamily();
    if (family.isEmpty()) return;
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
}

// The keyboard focus on a round control of the window: a white ring on a
// band of the blob's own colour, which reads on the light and the dark blob.
void paintFocusCircle(QPainter& painter, QPointF centre, double radius, const ui::FrameColours& palette) {
    // Both rings share one radius, so the 4 wide band shows 1 unit of its colour on each side of
    // the 2 wide white line. Save and restore keep the pen and the empty brush out of the caller's
    // drawing.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(palette.gradientStart), 4));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// Space and Enter press a control of the window that has the focus.
bool pressesKey(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key counts once; its repeats are treated like a key the control does not use.
            return !event->isAutoRepeat();
        default:
            return false;
    }
}

// Starts a window drag on a left press; a drag is the host's, not ours.
bool pressStartsDrag(QMouseEvent* event) {
    return event->button() == Qt::LeftButton;
}

}  // namespace

// The voice orb: its painting, the memory dot and the mute badge. A click
// talks, a drag moves the window.
class OrbView final : public QWidget {
public:
    OrbView(const OrganicFrame& frame, WindowBridge& bridge, QWidget* parent)
        : QWidget(parent), frame_(frame), bridge_(bridge) {
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab only, so a mouse click does not bring up the focus ring.
        setFocusPolicy(Qt::TabFocus);
        badge_.setDuration(200);
        QObject::connect(&badge_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    // Runs on every `onFrame`, mostly with unchanged values; the update that follows there makes
    // the stored opacity and memory flag visible.
    void configure(const OrganicWindowConfig& config, double opacity) {
        onTalk_ = config.onTalk;
        memoryOn_ = config.memoryOn;
        opacity_ = opacity;
        if (config.muted != muted_) {
            muted_ = config.muted;
            badge_.stop();
            badge_.setStartValue(badgeOpacity());
            badge_.setEndValue(muted_ ? 1.0 : 0.0);
            badge_.start();
        }
        // A listening, muted orb with memory on reads "Zivo voice orb, listening, voice muted,
        // Memory on".
        QString name = QStringLiteral("Zivo voice orb, ") + orbStateLabel(config.voice.state);
        if (muted_) name += QStringLiteral(", voice muted");
        if (memoryOn_) name += QStringLiteral(", Memory on");
        setAccessibleName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, width(), height());
        paintOrb(painter, square, frame_);
        const double a = orbRadius(square);
        const QPointF c = square.center();
        if (memoryOn_) {
            // A fifth of the radius, but at least 9 across so that a small orb still shows it:
            // radius 40 gives 9, radius 60 gives 12. The negative y offset puts the dot at the
            // upper right.
            const double d = std::max(0.2 * a, 9.0);
            painter.setBrush(QColor::fromRgba(0xFFF2994A));
            painter.setPen(QPen(QColor::fromRgba(0xE6FFFFFF), 1.2));
            painter.drawEllipse(c + QPointF(0.7 * a, -0.7 * a), d / 2, d / 2);
        }
        const double badge = badgeOpacity();
        if (badge > 0) {
            const double m = std::max(0.5 * a, 16.0);
            const QPointF centre = c + QPointF(0.72 * a, 0.72 * a);
            // Multiplied, so the badge is never more opaque than the orb it sits on.
            painter.setOpacity(opacity_ * badge);
            painter.setBrush(QColor::fromRgba(frame_.colours->gradientStart));
            painter.setPen(QPen(QColor::fromRgba(0xE6FFFFFF), 1.2));
            painter.drawEllipse(centre, m / 2, m / 2);
            drawIcon(painter, QRectF(centre.x() - m / 2, centre.y() - m / 2, m, m), ui::glyph::kVolumeOff, 0.6 * m);
        }
        if (hasFocus()) {
            // Back to the orb's own opacity, which the badge may have changed above.
            painter.setOpacity(opacity_);
            paintFocusCircle(painter, c, 1.36 * a, *frame_.colours);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressesKey(event)) return QWidget::keyPressEvent(event);
        if (onTalk_) onTalk_();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The press is only remembered; the move or release that follows decides between drag and
        // click. Without a call to the base class the event stays accepted, so the content layer
        // below does not start a drag at once.
        if (pressStartsDrag(event)) pressAt_ = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The distance adds both axes: 2 right and 2 down (4) is still a click, 3 and 2 (5) is a
        // drag. Clearing `pressAt_` first keeps the later release from talking and further moves
        // from starting another drag.
        if (pressAt_ && (event->position() - *pressAt_).manhattanLength() > 4) {
            pressAt_.reset();
            bridge_.startDrag();
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // Still set means that the pointer has not passed the drag distance since the press.
        if (pressAt_ && onTalk_) onTalk_();
        pressAt_.reset();
    }

private:
    double badgeOpacity() const {
        return badge_.state() == QAbstractAnimation::Running ? badge_.currentValue().toDouble() : (muted_ ? 1 : 0);
    }

    const OrganicFrame& frame_;
    WindowBridge& bridge_;
    std::function<void()> onTalk_;
    bool muted_ = false;
    bool memoryOn_ = false;
    double opacity_ = 1;
    std::optional<QPointF> pressAt_;
    QVariantAnimation badge_;
};

// A round glass button with a white icon: brighter when highlighted or
// hovered, a little smaller while pressed.
class RoundButton final : public QWidget {
public:
    RoundButton(const OrganicFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt send the hover events that `event` handles.
        setAttribute(Qt::WA_Hover);
        for (QVariantAnimation* animation : {&fill_, &press_}) {
            animation->setEasingCurve(QEasingCurve::OutCubic);
            QObject::connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        }
        fill_.setDuration(160);
        press_.setDuration(120);
    }

    void configure(const RoundButtonPlace& place, char16_t glyph, double opacity, std::function<void()> onTap) {
        glyph_ = glyph;
        opacity_ = opacity;
        onTap_ = std::move(onTap);
        if (label_ != place.label) {
            label_ = place.label;
            setToolTip(label_);
            setAccessibleName(label_);
        }
        // Only a change starts the fade. This runs on every frame, and restarting 160 ms each time
        // would keep the fade from finishing.
        if (highlighted_ != place.highlighted) {
            highlighted_ = place.highlighted;
            animateFill();
        }
        // Faded out, it is no stop for the mouse or the keyboard.
        setAttribute(Qt::WA_TransparentForMouseEvents, opacity < 0.5);
        setFocusPolicy(opacity < 0.5 ? Qt::NoFocus : Qt::TabFocus);
        // Rounds outwards to whole pixels, so the widget covers the whole place it was given.
        setGeometry(place.rect.toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity_);
        const double side = std::min(width(), height());
        const double scale =
            press_.state() == QAbstractAnimation::Running ? press_.currentValue().toDouble() : (pressed_ ? 0.9 : 1.0);
        const double active =
            fill_.state() == QAbstractAnimation::Running ? fill_.currentValue().toDouble() : (lit() ? 1.0 : 0.0);
        const ui::FrameColours& palette = *frame_.colours;
        // From here on `lit` is a colour and hides the method of that name, which is why `active`
        // is worked out above.
        const QColor rest = QColor::fromRgba(palette.button), lit = QColor::fromRgba(palette.buttonActive);
        // Blends each channel, alpha included, in a straight line: 100 to 200 at `active` 0.25
        // gives 125.
        const auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * active)); };
        const QColor fill(mix(rest.red(), lit.red()), mix(rest.green(), lit.green()), mix(rest.blue(), lit.blue()),
                          mix(rest.alpha(), lit.alpha()));
        const QPointF c(width() / 2.0, height() / 2.0);
        // The 0.4 is half the rim's width and keeps the stroke inside the widget. A side of 40
        // gives 19.6 at rest and 17.6 while pressed.
        const double r = side / 2 * scale - 0.4;
        painter.setBrush(fill);
        painter.setPen(QPen(QColor::fromRgba(palette.rim), 0.8));
        painter.drawEllipse(c, r, r);
        drawIcon(painter, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), glyph_, 0.52 * side * scale);
        // Two units further in, so the outer side of the 4 wide band ends at `r` and is not cut
        // off by the widget.
        if (hasFocus()) paintFocusCircle(painter, c, r - 2, palette);
    }
    // Hover and focus both feed `lit()`, so both restart the fill. `hovered_` is set first because
    // `animateFill` reads the new state. The base class must still get the event, as it calls the
    // key, mouse and focus handlers.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            hovered_ = e->type() == QEvent::HoverEnter;
            animateFill();
        }
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) animateFill();
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressesKey(event)) return QWidget::keyPressEvent(event);
        if (onTap_) onTap_();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        setPressed(true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The widget that took the press also gets the release when the pointer has left it, so
        // moving off before letting go cancels the tap.
        const bool inside = rect().contains(event->position().toPoint());
        if (pressed_ && inside && onTap_) onTap_();
        setPressed(false);
    }

private:
    bool lit() const { return highlighted_ || hovered_ || hasFocus(); }
    void animateFill() {
        // Call this after the flags have changed, since `lit()` is taken as the new target. In
        // mid-fade it goes on from the current value, for example 0.4 to 0; at rest it starts from
        // the opposite end. The value is read before `stop()`, which ends the running state.
        const double from =
            fill_.state() == QAbstractAnimation::Running ? fill_.currentValue().toDouble() : (lit() ? 0.0 : 1.0);
        fill_.stop();
        fill_.setStartValue(from);
        fill_.setEndValue(lit() ? 1.0 : 0.0);
        fill_.start();
    }
    void setPressed(bool pressed) {
        if (pressed == pressed_) return;
        pressed_ = pressed;
        press_.stop();
        press_.setStartValue(pressed ? 1.0 : 0.9);
        press_.setEndValue(pressed ? 0.9 : 1.0);
        press_.start();
    }

    const OrganicFrame& frame_;
    QString label_;
    char16_t glyph_ = 0;
    double opacity_ = 1;
    bool highlighted_ = false, hovered_ = false, pressed_ = false;
    std::function<void()> onTap_;
    QVariantAnimation fill_, press_;
};

// The content's surface: transparent, clipped to the outline; a press on a
// free part of it moves the window.
class OrganicWindowView::ContentLayer final : public QWidget {
public:
    ContentLayer(WindowBridge& bridge, QWidget* parent) : QWidget(parent), bridge_(bridge) {
        // Child widgets inherit this font unless they set their own, so it reaches the workspace
        // too.
        setFont(QFont(ui::kZivoRoundedFamily));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Presses that a child accepts do not arrive here, which is what makes the rest a free
        // part.
        if (pressStartsDrag(event)) bridge_.startDrag();
    }

private:
    WindowBridge& bridge_;
};

// The blob's edge, above the content; clicks go through it.
class OrganicWindowView::EdgeOverlay final : public QWidget {
public:
    EdgeOverlay(const OrganicFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void invalidate() { cache_.invalidate(); }

protected:
    void paintEvent(QPaintEvent*) override {
        cache_.paint(*this, [this](QPainter& painter) { paintOrganicEdge(painter, frame_); });
    }

private:
    const OrganicFrame& frame_;
    PaintCache cache_;
};

// The initialisers rely on the declaration order in the header: the state needs the ticker, and
// the edge needs the state's frame. The QWidget base deletes the children after `state_` is gone,
// so their destructors must not read the frame. Created after the content, the edge stacks above
// it.
OrganicWindowView::OrganicWindowView(WindowBridge& bridge, QWidget* workspace, QWidget* parent)
    : QWidget(parent),
      bridge_(bridge),
      ticker_([this](double elapsed) { state_.tick(elapsed); }),
      state_(bridge, ticker_, [this] { onFrame(); }),
      content_(new ContentLayer(bridge, this)),
      edge_(new EdgeOverlay(state_.frame(), this)),
      workspace_(workspace) {
    setAttribute(Qt::WA_TranslucentBackground);
    // No outline yet, so no content.
    content_->hide();
    if (workspace_) {
        // Moved in before the orb and the buttons are created, so that these stack above it.
        workspace_->setParent(content_);
        workspace_->setGraphicsEffect(new QGraphicsOpacityEffect(workspace_));
    }
    orb_ = new OrbView(state_.frame(), bridge, content_);
    for (auto& button : buttons_) button = new RoundButton(state_.frame(), content_);
    shownListener_ = bridge_.onWindowShown([this] { state_.windowShown(); });
    closeListener_ = bridge_.onCloseRequested([this] { requestClose(); });
    // Comes last because `onFrame` uses the orb and the buttons without a null check.
    state_.mount();
}

OrganicWindowView::~OrganicWindowView() {
    // The listeners capture `this`, so they must not outlive the view.
    bridge_.cancel(shownListener_);
    bridge_.cancel(closeListener_);
    state_.dispose();
}

void OrganicWindowView::setConfig(OrganicWindowConfig config) {
    config_ = std::move(config);
    // The config is already stored here, as `onFrame` reads it. The direct call below passes on a
    // new mute flag or callback even when the voice is unchanged.
    state_.setVoice(config_.voice);
    onFrame();
}

void OrganicWindowView::setAppearance(bool dark, bool reducedMotion) {
    state_.setAppearance(dark, reducedMotion);
}

void OrganicWindowView::requestClose() {
    // Both the host's close request and the round close button end up here.
    if (config_.onClose) config_.onClose();
    state_.close();
}

void OrganicWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read on each show, since the window may appear on a screen with another rate; the state is
    // started only once.
    if (QScreen* screen = this->screen()) ticker_.setRefreshRate(screen->refreshRate());
    if (started_) return;
    started_ = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, [this] { state_.start(); });
}

void OrganicWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
    edge_->setGeometry(rect());
    state_.setCanvasSize(QSizeF(size()));
}

void OrganicWindowView::paintEvent(QPaintEvent*) {
    body_.paint(*this, [this](QPainter& painter) { paintOrganicBody(painter, state_.frame()); });
}

void OrganicWindowView::onFrame() {
    const OrganicFrame& frame = state_.frame();
    const OrganicZones& zones = frame.zones;
    // The clip follows the outline (painting and pointer alike); without an
    // outline there is no content.
    if (frame.geometry.points != maskedPoints_) {
        // The mask is rebuilt only when the points differ. The list starts empty, so the content
        // stays hidden until a first outline arrives.
        maskedPoints_ = frame.geometry.points;
        content_->setVisible(!frame.geometry.isEmpty());
        if (!frame.geometry.isEmpty())
            content_->setMask(QRegion(frame.geometry.path.toFillPolygon().toPolygon(), Qt::WindingFill));
    }

    if (workspace_) {
        const double opacity = zones.workspaceOpacity;
        // The workspace grows slightly as it fades in: at opacity 0.5 the scale is 0.97, and 800
        // by 600 becomes 776 by 582 around the same centre.
        const double scale = 0.94 + 0.06 * opacity;
        const QRectF r = zones.workspaceRect;
        const QSizeF scaled = r.size() * scale;
        workspace_->setGeometry(
            QRectF(r.center() - QPointF(scaled.width(), scaled.height()) / 2, scaled).toAlignedRect());
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(workspace_->graphicsEffect())) {
            effect->setOpacity(opacity);
            // Switched off at full opacity, so the workspace paints directly and not through an
            // offscreen pixmap.
            effect->setEnabled(opacity < 1);
        }
        // Below half opacity the pointer passes through to the content layer, the same limit as
        // for the round buttons.
        workspace_->setAttribute(Qt::WA_TransparentForMouseEvents, opacity < 0.5);
    }

    orb_->setVisible(zones.orbRect.width() > 1);
    orb_->setGeometry(zones.orbRect.toAlignedRect());
    orb_->configure(config_, zones.orbOpacity);

    const auto places = roundButtonLayout(zones.buttonAnchor, state_.scale(), config_.muted);
    const char16_t glyphs[] = {config_.muted ? ui::glyph::kVolumeOff : ui::glyph::kVolumeUp, ui::glyph::kTune,
                               ui::glyph::kClose};
    // Places, glyphs and callbacks are matched by index: mute, settings, close. Empty callbacks
    // are fine, as the button checks before calling.
    const std::function<void()> taps[] = {config_.onToggleMute, config_.onSettings, [this] { requestClose(); }};
    for (int i = 0; i < 3; ++i) buttons_[i]->configure(places[i], glyphs[i], zones.buttonsOpacity, taps[i]);

    // Invalidated before the updates, so the next paint draws this frame. The children get their
    // own updates because a frame can change their look while their geometry stays the same.
    body_.invalidate();
    edge_->invalidate();
    update();
    orb_->update();
    edge_->update();
    for (RoundButton* button : buttons_) button->update();
}

}  // namespace zivo::window
