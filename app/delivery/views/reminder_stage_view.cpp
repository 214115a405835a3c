/*
 * Performs one delivery on a card made of a mascot stage, a speech bubble and a changing set of
 * buttons. State flows one way: setDelivery(), the snooze chooser and a brightness change all end
 * in refresh(), which feeds the stage, remakes the bubble or buttons where needed, sets the fades
 * going and lays everything out. Clicks go to the controller, and the stage's own signals tell it
 * when the line is delivered and when the exit is done. In the pop-up form each refresh and resize
 * also queues reportRects(), which passes changed rectangles to the callbacks.
 */
#include "app/delivery/views/reminder_stage_view.h"
#include "app/delivery/views/widget_opacity.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/delivery/views/centred_wrap_layout.h"
#include "app/delivery/views/ground_shadow.h"
#include "app/delivery/views/opacity_fade.h"
#include "app/delivery/views/pill_button.h"
#include "app/delivery/views/scale_down_row.h"
#include "app/delivery/views/stage_card_inputs.h"
#include "app/delivery/views/stage_card_text.h"
#include "app/delivery/views/title_pill.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/widgets/snooze_choices.h"
#include "app/reminders/widgets/speech_bubble.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zivo::delivery {

namespace {

using std::chrono::milliseconds;

// The name keeps the alpha as #AARRGGBB, a form Qt style sheets accept; the plain name would drop
// it.
QString colourName(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

// The comparisons are negated so that a NaN edge counts as empty too, as does a zero width or
// height.
bool emptyRect(const QRectF& r) {
    return !(r.left() < r.right()) || !(r.top() < r.bottom());
}

// setParent() hides a widget, hence the show(). The early return spares every layout pass in an
// unchanged arrangement that hiding and showing.
void moveTo(QWidget* widget, QWidget* parent) {
    if (widget->parentWidget() == parent) return;
    widget->setParent(parent);
    widget->show();
}

int heightAt(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

platform::AppearanceSettings lookOf(const platform::PlatformAppearance* appearance) {
    return appearance ? appearance->current() : platform::AppearanceSettings{};
}

ui::ZivoTheme themeFor(const platform::PlatformAppearance* appearance) {
    return ui::ZivoTheme::forDark(lookOf(appearance).dark);
}

}  // namespace

// Order matters here: the stage needs its area, and refresh() at the end uses the stage, the
// `buttons_` holder and the fades, so all of these exist before it. The bubble and the buttons
// themselves are first made by that refresh().
ReminderStageView::ReminderStageView(const Services& services, std::shared_ptr<Delivery> delivery, bool popupForm,
                                     Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      services_(services),
      theme_(themeFor(services.appearance)),
      delivery_(std::move(delivery)),
      popupForm_(popupForm),
      callbacks_(std::move(callbacks)),
      live_(*this, services.announcer ? *services.announcer : ui::Announcer::desktop()) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (!popupForm_) {
        title_ = new TitlePill(this);
        title_->setObjectName(QStringLiteral("stage-title"));
        column_ = new QScrollArea(this);
        column_->setFrameShape(QFrame::NoFrame);
        column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column_->viewport()->setAutoFillBackground(false);
        column_->setWidget(new QWidget);
        // The scroll area paints its content's background; the veil shows through.
        column_->widget()->setAutoFillBackground(false);
        column_->hide();
    }
    stageArea_ = new QWidget(this);
    if (popupForm_) {
        stageArea_->setObjectName(QStringLiteral("popup-stage"));
        shadow_ = new GroundShadow(stageArea_);
    }

    // The look is put together once: refresh() passes new inputs to the stage but no new look, so
    // the character, the outfit and the text on the sign stay as they were when the card was made.
    const BuddySettings settings = services_.store.settings().value();
    buddy_stage::MascotStageLook look{.signText = delivery_->reminder.title(),
                                      .character = buddy::characterFor(settings),
                                      .outfit = buddy::outfitFor(settings, services_.clock.now()),
                                      .targetHeight = stageCardTargetHeight(popupForm_)};
    stage_ = new buddy_stage::MascotStage({.tickers = services_.tickers,
                                           .motion = services_.appearance,
                                           .forceReduceMotion = delivery_->reduceMotion,
                                           .buddy = popupForm_ ? services_.buddy : nullptr},
                                          look, stageCardInputs(*delivery_, popupForm_), stageLabel(), stageArea_);
    connect(stage_, &buddy_stage::MascotStage::delivered, this, [this] { services_.controller.deliveryShown(); });
    connect(stage_, &buddy_stage::MascotStage::exitDone, this, [this] { finished(); });
    buttons_ = new QWidget(this);

    // The fades start at the targets of the moment, so a card made for a delivery that is already
    // past its arrival shows its line at once instead of fading it in.
    const Fades start = fadeTargets();
    // The bubble is looked up at each step because refresh() replaces it while this fade lives on;
    // it is null until the first refresh().
    bubbleFade_ = std::make_unique<OpacityFade>(services_.tickers, start.bubble, [this](double v) {
        if (bubble_) setWidgetOpacity(bubble_, v);
    });
    buttonsFade_ = std::make_unique<OpacityFade>(services_.tickers, start.buttons, [this](double v) {
        setWidgetOpacity(buttons_, v);
        if (popupForm_ && v == 1.0) qInfo().noquote() << "Zivo: the reminder card shows its buttons";
    });
    buttonsShown_ = start.buttons > 0;
    if (shadow_) {
        shadowFade_ = std::make_unique<OpacityFade>(services_.tickers, start.shadow,
                                                    [this](double v) { shadow_->setOpacity(v); });
    }
    // Without motion the pop-up's card fades in once, as a whole, instead;
    // the platform is asked now, as the card shows.
    if (popupForm_ && (delivery_->reduceMotion || lookOf(services_.appearance).reducedMotion)) {
        // This fade multiplies with those of the parts, since it sets the opacity of the whole
        // card. Whether it exists is settled here and not revisited when the motion setting
        // changes later.
        cardFade_ =
            std::make_unique<OpacityFade>(services_.tickers, 0, [this](double v) { setWidgetOpacity(this, v); });
        cardFade_->fadeTo(1, milliseconds(400));
    }
    if (services_.appearance)
        connect(services_.appearance, &platform::PlatformAppearance::changed, this,
                &ReminderStageView::appearanceChanged);
    refresh();
}

// Defined here, where OpacityFade is a complete type. The fades are members and so go before
// QWidget deletes the child widgets their callbacks write to.
ReminderStageView::~ReminderStageView() = default;

// Acts only when the brightness flips; other changes of appearance leave the parts of the card
// alone.
void ReminderStageView::appearanceChanged() {
    ui::ZivoTheme theme = themeFor(services_.appearance);
    if (theme.brightness == theme_.brightness) return;
    theme_ = std::move(theme);
    // The bubble and the buttons take their colours when made: made anew.
    if (bubble_) {
        bubble_->hide();
        bubble_->setParent(nullptr);
        bubble_->deleteLater();
        // A null bubble makes refresh() build one even though the line is the same.
        bubble_ = nullptr;
    }
    // The keys rebuildButtons() works out run from 0 up, so -1 matches none of them and forces new
    // buttons.
    buttonsKey_ = -1;
    refresh();
    update();
}

// Gives the two forms separate object names: "done" becomes "popup-done" or "stage-done".
// reportRects() finds the pop-up's parts by these names, so the two must stay in step.
QString ReminderStageView::key(const char* name) const {
    return (popupForm_ ? QStringLiteral("popup-") : QStringLiteral("stage-")) + QString::fromUtf8(name);
}

// The accessible text holds back the line while the delivery is arriving, so a screen reader does
// not get it ahead of the bubble.
QString ReminderStageView::stageLabel() const {
    QString label = services_.store.settings().value().name() + QStringLiteral(" is holding a sign: ") +
                    delivery_->reminder.title() + QStringLiteral(". ");
    if (delivery_->phase != DeliveryPhase::arriving) label += delivery_->line;
    return label;
}

// Works out the opacities from the delivery alone, apart from the card's. A pop-up with an
// entrance has bubble, buttons and shadow at 0 while arriving. Once the phase moves on, the
// buttons and the shadow go to 1, but the bubble stays at 0 until the delivery has landed as well.
// The in-window buttons show from the start. Closed deliveries keep their buttons in sight, dimmed
// to 0.4.
ReminderStageView::Fades ReminderStageView::fadeTargets() const {
    const Delivery& d = *delivery_;
    const bool delivered = d.phase != DeliveryPhase::arriving;
    const bool shown = !popupForm_ || !d.entrance || delivered;
    return {.bubble = delivered && !(popupForm_ && entering()) ? 1.0 : 0.0,
            .buttons = shown ? (final() ? 0.4 : 1.0) : 0.0,
            .shadow = delivered ? 1.0 : 0.0,
            .card = cardFade_ ? cardFade_->target() : 1.0};
}

// The delivery must not be null: refresh() and the other methods read it without a check.
void ReminderStageView::setDelivery(std::shared_ptr<Delivery> delivery) {
    delivery_ = std::move(delivery);
    refresh();
}

// Brings the card in line with the delivery and may be called at any time after construction. The
// bubble and the buttons are made before relayout(), which reads both without a null check.
void ReminderStageView::refresh() {
    const Delivery& d = *delivery_;
    stage_->setInputs(stageCardInputs(d, popupForm_));
    stage_->setAccessibleName(stageLabel());
    if (title_) title_->setText(StageCardText::title(d));

    if (!bubble_ || shownLine_ != d.line) {
        // A new line is a new bubble.
        if (bubble_) {
            // Taken off the card at once, not just marked for deletion, so that a lookup of
            // "popup-bubble" finds the new bubble and not the old one.
            bubble_->setParent(nullptr);
            bubble_->deleteLater();
        }
        std::optional<QFont> font;
        if (popupForm_) {
            QFont small = this->font();
            small.setPixelSize(14);
            small.setWeight(QFont::ExtraBold);
            font = small;
        }
        bubble_ = new reminders::SpeechBubble(d.line, popupForm_ ? 340 : 520, theme_, font, this);
        bubble_->setObjectName(popupForm_ ? QStringLiteral("popup-bubble") : QStringLiteral("line-") + d.line);
        // The new bubble takes over the opacity the fade has reached; a line that changes halfway
        // through a fade carries on from there without a jump.
        setWidgetOpacity(bubble_, bubbleFade_->opacity());
        bubble_->show();
        shownLine_ = d.line;
    }
    const Fades targets = fadeTargets();
    // The line is spoken only when the bubble is meant to be seen, so nothing is read out during
    // the entrance.
    if (targets.bubble > 0) live_.say(d.line);
    bubbleFade_->fadeTo(targets.bubble, milliseconds(250));
    if (shadowFade_) shadowFade_->fadeTo(targets.shadow, milliseconds(400));
    rebuildButtons();
    fadeButtons();
    relayout();
    // Queued, because the constructor comes through here as well and the callbacks should not run
    // before the owner has its card. With the card as context, the call is dropped if the card is
    // destroyed first.
    if (popupForm_) QTimer::singleShot(0, this, [this] { reportRects(); });
}

// Sends the buttons to their target and matches the clicks to it. Going between hidden and shown,
// as from 0 to 1, takes 300 ms; dimming from 1 to 0.4 stays on the shown side and takes 200 ms.
// Hidden buttons let the mouse through from the start of the fade, not from its end.
void ReminderStageView::fadeButtons() {
    const double target = fadeTargets().buttons;
    const bool shown = target > 0;
    // Showing the pop-up's buttons takes a little longer than dimming them.
    buttonsFade_->fadeTo(target, milliseconds(shown != buttonsShown_ ? 300 : 200));
    buttonsShown_ = shown;
    buttons_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
}

void ReminderStageView::rebuildButtons() {
    const bool chooser = choosingSnooze_ && !final();
    // The key is 0 for live buttons, 1 for the chooser and 2 for the buttons of a closed delivery.
    // A 3 cannot occur, since a closed delivery rules out the chooser. An unchanged key keeps the
    // present widgets, and with them the focus and any click in progress.
    const int buttonsKey = (chooser ? 1 : 0) + (final() ? 2 : 0);
    if (buttonsContent_ && buttonsKey == buttonsKey_) return;
    const bool wasChooser = buttonsContent_ && buttonsContent_->objectName() == key("snooze-chooser");
    // The keyboard stays with the card as its buttons change.
    const QWidget* focused = QApplication::focusWidget();
    // Asked before the old buttons are hidden, as hiding a focused widget takes the focus away
    // from it.
    const bool hadFocus = focused && buttonsContent_ && buttonsContent_->isAncestorOf(focused);
    buttonsKey_ = buttonsKey;
    // The old buttons may be the ones whose click led here.
    if (buttonsContent_) {
        buttonsContent_->hide();
        buttonsContent_->setParent(nullptr);
        buttonsContent_->deleteLater();
    }
    buttonsContent_ = chooser ? buildChooser() : buildButtons();
    buttonsContent_->setParent(buttons_);
    buttonsContent_->show();
    if (!hadFocus) return;
    // Into the chips; back from them onto the button that opened them.
    auto* snooze = buttonsContent_->findChild<QWidget*>(key("snooze"));
    QWidget* next = wasChooser && snooze && snooze->isEnabled() ? snooze : nullptr;
    // Follows the window's focus chain, which is a ring, from the new content to its first enabled
    // descendant that Tab can reach. Coming round to the start ends the search; with nothing
    // found, the focus is left where it is.
    for (QWidget* w = buttonsContent_->nextInFocusChain(); !next && w && w != buttonsContent_;
         w = w->nextInFocusChain()) {
        if (buttonsContent_->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            next = w;
    }
    if (next) next->setFocus(Qt::OtherFocusReason);
}

// Returns a panel without a parent; rebuildButtons() puts it into `buttons_`, whose fade then
// covers it.
QWidget* ReminderStageView::buildChooser() {
    const ui::ZivoTheme& theme = theme_;
    const bool dark = theme.brightness == ui::Brightness::dark;
    auto* panel = new QFrame;
    panel->setObjectName(key("snooze-chooser"));
    if (popupForm_) {
        QColor border = theme.scheme.primary;
        border.setAlphaF(0.25);
        // The selector spells out the name that key() gives the panel in the pop-up form. It
        // limits the border and background to this frame, so that the labels inside, which are
        // frames too, do not get them.
        panel->setStyleSheet(
            QStringLiteral("QFrame#popup-snooze-chooser { border-radius: 22px; background: %1;"
                           " border: 1px solid %2; }")
                .arg(colourName(QColor::fromRgba(dark ? 0xF22D2952 : 0xF7FFFFFF)), colourName(border)));
        auto* shadow = new QGraphicsDropShadowEffect(panel);
        shadow->setColor(QColor::fromRgba(0x33000000));
        shadow->setOffset(0, 4);
        shadow->setBlurRadius(14);
        panel->setGraphicsEffect(shadow);
    }
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(popupForm_ ? 12 : 0, popupForm_ ? 10 : 0, popupForm_ ? 12 : 0, popupForm_ ? 4 : 0);
    column->setSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Snooze for…"));
    QFont f = heading->font();
    f.setPixelSize(popupForm_ ? 14 : 16);
    f.setWeight(QFont::Weight(theme.titleMedium.weight));
    heading->setFont(f);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, theme.scheme.onSurface);
    heading->setPalette(palette);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* choices = new reminders::SnoozeChoices(theme, [this](Microseconds duration) {
        // Cleared before the controller is called, so that a refresh the snooze may bring about
        // already finds the chooser closed. The refresh() below brings the buttons back in either
        // case.
        choosingSnooze_ = false;
        runInBackground(services_.controller.snooze(duration), QStringLiteral("snooze"));
        refresh();
    });
    // Only the pop-up form reports hit rectangles, so only it has to know about the dialog.
    if (popupForm_) {
        // The dialog's card takes the pop-up's clicks while it shows.
        connect(choices, &reminders::SnoozeChoices::customOpened, this, [this](reminders::CustomSnoozeDialog* dialog) {
            customSnooze_ = dialog;
            // Its widget is half gone when this arrives: forget it before looking.
            connect(dialog, &QObject::destroyed, this, [this] {
                customSnooze_ = nullptr;
                reportRects();
            });
            QTimer::singleShot(0, this, [this] { reportRects(); });
        });
    }
    column->addWidget(choices);
    auto* back = new PillButton(QStringLiteral("Back"), QString(), PillButton::Look::text, theme);
    connect(back, &QAbstractButton::clicked, this, &ReminderStageView::closeChooser);
    column->addWidget(back, 0, Qt::AlignHCenter);
    return panel;
}

// Builds all three buttons for a closed delivery too, so the row keeps its shape while dimmed;
// they just no longer act: Done gets an empty callback and the other two are disabled. Like the
// chooser, the result has no parent yet.
QWidget* ReminderStageView::buildButtons() {
    const ui::ZivoTheme& theme = theme_;
    const Delivery& d = *delivery_;
    const bool live = !final();
    auto* done = new reminders::GradientButton(
        {.label = StageCardText::doneLabel(d), .icon = StageCardText::doneIcon(d), .compact = popupForm_},
        live ? std::function<void()>([this] { runInBackground(services_.controller.done(), QStringLiteral("done")); })
             : nullptr);
    done->setObjectName(key("done"));
    auto* snooze = new PillButton(StageCardText::laterLabel(d), QStringLiteral("snooze"),
                                  popupForm_ ? PillButton::Look::pill : PillButton::Look::tonal, theme);
    snooze->setObjectName(key("snooze"));
    auto* dismiss = new PillButton(StageCardText::dismissLabel(d), QString(),
                                   popupForm_ ? PillButton::Look::pill : PillButton::Look::text, theme);
    dismiss->setObjectName(key("dismiss"));
    for (PillButton* button : {snooze, dismiss}) button->setEnabled(live);
    connect(snooze, &QAbstractButton::clicked, this, [this] { later(); });
    connect(dismiss, &QAbstractButton::clicked, this,
            [this] { runInBackground(services_.controller.dismiss(), QStringLiteral("dismiss")); });
    if (popupForm_) {
        // One row that shrinks as a whole rather than cut a label.
        auto* row = new ScaleDownRow(8);
        row->setObjectName(QStringLiteral("popup-buttons"));
        // The row works out one scale for its width and hands it to each button through these
        // setters.
        row->add(done, [done](double scale) { done->setContentScale(scale); });
        row->add(snooze, [snooze](double scale) { snooze->setContentScale(scale); });
        row->add(dismiss, [dismiss](double scale) { dismiss->setContentScale(scale); });
        return row;
    }
    auto* group = new QWidget;
    auto* wrap = new CentredWrapLayout(10, group);
    wrap->addWidget(done);
    wrap->addWidget(snooze);
    wrap->addWidget(dismiss);
    return group;
}

// A custom reminder brings its own snooze length and is snoozed straight away; any other opens the
// chooser, and the controller hears nothing until a duration is picked.
void ReminderStageView::later() {
    if (const auto& custom = delivery_->custom) {
        runInBackground(services_.controller.snooze(custom->snoozeFor), QStringLiteral("snooze"));
        return;
    }
    choosingSnooze_ = true;
    refresh();
}

void ReminderStageView::closeChooser() {
    choosingSnooze_ = false;
    refresh();
}

// Keys that a focused child does not take arrive here. Those not handled go on to QWidget, which
// ignores them so that the parent gets its turn; Escape is among them when no chooser is open.
void ReminderStageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The buttons take Space themselves; Enter presses them too.
            if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                button && isAncestorOf(button) && button->isEnabled()) {
                button->animateClick();
                return;
            }
            break;
        case Qt::Key_Escape:
            if (choosingSnooze_) {
                closeChooser();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// With a callback set, ending the delivery is left to its owner. Without one, as on the main
// window's layer, the card tells the controller itself.
void ReminderStageView::finished() {
    if (callbacks_.onFinished)
        callbacks_.onFinished();
    else
        services_.controller.finish();
}

// A resize can also carry the in-window card across the ratio in wide(), so the whole layout is
// done again and not just scaled.
void ReminderStageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
    if (popupForm_) QTimer::singleShot(0, this, [this] { reportRects(); });
}

void ReminderStageView::paintEvent(QPaintEvent*) {
    if (popupForm_) return;
    // The in-window card lies over the workspace as a tinted veil.
    const bool dark = theme_.brightness == ui::Brightness::dark;
    // The alpha of 0xF2 is 242 of 255, about 95 percent, so a trace of the workspace stays
    // visible.
    QLinearGradient veil(0, 0, 0, height());
    veil.setColorAt(0, QColor::fromRgba(dark ? 0xF2211C46 : 0xF2F1EDFF));
    veil.setColorAt(1, QColor::fromRgba(dark ? 0xF2122A33 : 0xF2E3F8F3));
    QPainter painter(this);
    painter.fillRect(rect(), veil);
}

// Places all parts by hand in one of three arrangements. In each, the bubble and the buttons get
// the height they ask for; in the pop-up and the narrow card the stage takes what is left, down to
// 0 when there is no room.
void ReminderStageView::relayout() {
    const QRect all = rect();
    const auto bubbleSize = [&](int room) {
        // The smallest limit wins: with room for 384, a maximum of 340 and a hint of 500, the
        // bubble is 340 wide. The height follows from that width, as the text wraps. An invalid
        // size hint of -1 counts as 0.
        const int w = std::min({room, bubble_->maximumWidth(), std::max(bubble_->sizeHint().width(), 0)});
        return QSize(w, heightAt(bubble_, w));
    };
    const auto placeButtons = [&](int left, int top, int width) {
        // The content fills its holder, so the two always get the same size; the height is
        // returned for the column's total.
        const int height = heightAt(buttonsContent_, width);
        buttons_->setGeometry(left, top, width, height);
        buttonsContent_->setGeometry(0, 0, width, height);
        return height;
    };

    if (popupForm_) {
        // For a card of 400 by 500 the inner area is 384 by 482, from 8 to 490 downwards. With a
        // bubble 60 high and buttons 44 high, the stage starts at 70, the buttons at 446, and the
        // stage is 446 - 8 - 70 = 368 high.
        const QRect inner = all.adjusted(8, 8, -8, -10);
        const QSize b = bubbleSize(inner.width());
        bubble_->setGeometry(inner.left() + (inner.width() - b.width()) / 2, inner.top(), b.width(), b.height());
        const int stageTop = inner.top() + b.height() + 2;
        const int buttonsHeight = heightAt(buttonsContent_, inner.width());
        // QRect::bottom() is the last row inside the rectangle, one short of its edge, hence the +
        // 1.
        const int buttonsTop = inner.bottom() + 1 - buttonsHeight;
        stageArea_->setGeometry(inner.left(), stageTop, inner.width(), std::max(0, buttonsTop - 8 - stageTop));
        placeButtons(inner.left(), buttonsTop, inner.width());
    } else if (wide()) {
        // At 900 by 600 the card is wide, as 900 is more than 1.25 times 600. The stage gets 500
        // of the width and the column 400, of which 352 are left for the text and buttons between
        // margins of 24.
        const int stageWidth = all.width() * 5 / 9;
        stageArea_->setGeometry(0, 0, stageWidth, all.height());
        column_->setGeometry(stageWidth, 0, all.width() - stageWidth, all.height());
        column_->show();
        QWidget* body = column_->widget();
        for (QWidget* part : {static_cast<QWidget*>(title_), static_cast<QWidget*>(bubble_), buttons_})
            moveTo(part, body);
        const int width = std::max(0, column_->width() - 48);
        const QSize t = title_->sizeHint();
        title_->setGeometry(24 + (width - t.width()) / 2, 24, t.width(), t.height());
        const QSize b = bubbleSize(width);
        const int bubbleTop = 24 + t.height() + 12;
        bubble_->setGeometry(24 + (width - b.width()) / 2, bubbleTop, b.width(), b.height());
        const int buttonsTop = bubbleTop + b.height() + 16;
        const int buttonsHeight = placeButtons(24, buttonsTop, width);
        // The scroll area does not resize its content by itself, so the body is given its full
        // height here; when that exceeds the column's, the column scrolls.
        body->resize(column_->width(), buttonsTop + buttonsHeight + 24);
    } else {
        column_->hide();
        // Brings the parts back out of the column after a wide layout; they would stay hidden with
        // it otherwise.
        for (QWidget* part : {static_cast<QWidget*>(title_), static_cast<QWidget*>(bubble_), buttons_})
            moveTo(part, this);
        const QSize t = title_->sizeHint();
        title_->setGeometry((all.width() - t.width()) / 2, 16, t.width(), t.height());
        const QSize b = bubbleSize(all.width() - 40);
        const int bubbleTop = 16 + t.height() + 8;
        bubble_->setGeometry((all.width() - b.width()) / 2, bubbleTop, b.width(), b.height());
        const int stageTop = bubbleTop + b.height() + 8;
        const int buttonsHeight = heightAt(buttonsContent_, all.width() - 32);
        const int buttonsTop = all.height() - 20 - buttonsHeight;
        stageArea_->setGeometry(0, stageTop, all.width(), std::max(0, buttonsTop - 8 - stageTop));
        placeButtons(16, buttonsTop, all.width() - 32);
    }
    // The stage and the shadow are children of the area, so they take its rectangle in its own
    // coordinates, without the offset.
    stage_->setGeometry(stageArea_->rect());
    if (shadow_) shadow_->setGeometry(stageArea_->rect());
}

// Gives a named part's rectangle in the card's coordinates, or nothing when it is missing or
// hidden. While the chooser is open the three buttons are no longer descendants of the card, so
// their names find nothing.
std::optional<QRectF> ReminderStageView::rectOf(const QString& key) const {
    const QWidget* widget = findChild<QWidget*>(key);
    if (!widget || !widget->isVisibleTo(this)) return std::nullopt;
    return QRectF(QPointF(widget->mapTo(this, QPoint(0, 0))), QSizeF(widget->size()));
}

// Collects where the buddy's scene is and which areas must take clicks, and calls back only when
// one of them differs from the last report. A hidden card reports nothing and leaves the
// remembered values alone.
void ReminderStageView::reportRects() {
    if (!isVisible()) return;
    const std::optional<QRectF> stageRect = rectOf(QStringLiteral("popup-stage"));
    if (stageRect && callbacks_.onSceneRect) {
        // The scene is worked out for a stage at the origin and then moved to where the stage lies
        // on the card.
        const QRectF scene = buddy_stage::MascotStage::sceneRect(stageRect->size()).translated(stageRect->topLeft());
        if (scene != lastSceneRect_) {
            lastSceneRect_ = scene;
            callbacks_.onSceneRect(scene);
        }
    }
    if (!callbacks_.onHitRects) return;
    std::vector<QRectF> hits;
    const auto add = [&](const std::optional<QRectF>& r) {
        if (r && !emptyRect(*r)) hits.push_back(*r);
    };
    // During an entrance that has not landed the card itself claims no clicks at all.
    if (!delivery_->entrance || delivery_->landed) {
        add(rectOf(QStringLiteral("popup-bubble")));
        if (stageRect) {
            const auto rest = buddy_stage::MascotStage::restRects(stageRect->size());
            // The body and the sign are cut to the stage area, so a part that reaches beyond it
            // claims no clicks there; if nothing is left, add() drops it.
            for (const QRectF& r : {rest.body, rest.sign})
                add(r.translated(stageRect->topLeft()).intersected(*stageRect));
        }
        // The same condition lets the pop-up's buttons appear in fadeTargets(), so they claim
        // clicks just when they are meant to be seen.
        if (!delivery_->entrance || delivery_->phase != DeliveryPhase::arriving) {
            for (const char* name : {"popup-done", "popup-snooze", "popup-dismiss", "popup-snooze-chooser"})
                add(rectOf(QString::fromUtf8(name)));
        }
    }
    if (customSnooze_ && customSnooze_->isVisible()) {
        const QRect card = customSnooze_->cardRect();
        // Mapped by way of global coordinates, because the dialog need not be a descendant of the
        // card, which mapTo() would require.
        add(QRectF(QPointF(mapFromGlobal(customSnooze_->mapToGlobal(card.topLeft()))), QSizeF(card.size())));
    }
    // The remembered list starts empty, so an empty first result is not reported; after that, a
    // change to empty is.
    if (hits != lastHitRects_) {
        lastHitRects_ = hits;
        callbacks_.onHitRects(hits);
    }
}

}  // namespace zivo::delivery
