#include "app/delivery/views/reminder_stage_view.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/delivery/views/stage_card_text.h"
#include "app/reminders/widgets/gradient_button.h"
#include "app/reminders/widgets/snooze_choices.h"
#include "app/reminders/widgets/speech_bubble.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace zivo::delivery {

namespace {

// Fully opaque parts carry no effect: Qt paints effects offscreen, which
// costs a pass and drops them from grabs of the card.
void setOpacity(QWidget* widget, double opacity) {
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

QString colourName(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

bool emptyRect(const QRectF& r) {
    return !(r.left() < r.right()) || !(r.top() < r.bottom());
}

}  // namespace

ReminderStageView::ReminderStageView(const Services& services, std::shared_ptr<Delivery> delivery, bool popupForm,
                                     Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      services_(services),
      delivery_(std::move(delivery)),
      popupForm_(popupForm),
      callbacks_(std::move(callbacks)) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (!popupForm_) {
        title_ = new QLabel(this);
        title_->setObjectName(QStringLiteral("stage-title"));
        title_->setTextFormat(Qt::PlainText);
        title_->setAccessibleDescription(QStringLiteral("header"));
        title_->setStyleSheet(
            QStringLiteral("QLabel { color: white; font-weight: 700; font-size: 16px;"
                           " padding: 6px 14px; border-radius: 16px; background:"
                           " qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #8A72F8,"
                           " stop:0.5 #5F86F0, stop:1 #2CC2A3); }"));
    }
    stageArea_ = new QWidget(this);
    if (popupForm_) stageArea_->setObjectName(QStringLiteral("popup-stage"));

    const BuddySettings settings = services_.store.settings().value();
    buddy_stage::MascotStageLook look{.signText = delivery_->reminder.title(),
                                      .character = buddy::characterFor(settings),
                                      .outfit = buddy::outfitFor(settings, services_.clock.now()),
                                      .targetHeight = popupForm_ ? 150.0 : 260.0};
    stage_ = new buddy_stage::MascotStage({.tickers = services_.tickers,
                                           .forceReduceMotion = delivery_->reduceMotion || services_.reduceMotion,
                                           .buddy = popupForm_ ? services_.buddy : nullptr},
                                          look, stageInputs(), stageLabel(), stageArea_);
    connect(stage_, &buddy_stage::MascotStage::delivered, this, [this] { services_.controller.deliveryShown(); });
    connect(stage_, &buddy_stage::MascotStage::exitDone, this, [this] { finished(); });
    refresh();
}

QString ReminderStageView::key(const char* name) const {
    return (popupForm_ ? QStringLiteral("popup-") : QStringLiteral("stage-")) + QString::fromUtf8(name);
}

buddy_stage::MascotStageInputs ReminderStageView::stageInputs() const {
    const Delivery& d = *delivery_;
    buddy_stage::MascotStageInputs in;
    in.emotion = d.emotion();
    in.nudgeLevel = d.nudgeLevel;
    in.snoozed = d.phase == DeliveryPhase::snoozed;
    in.leaving = d.leaving;
    in.startFacingRight = !(popupForm_ && d.side >= 0);
    in.exitLeft = popupForm_ && d.side < 0;
    in.entry = popupForm_ && d.entrance
                   ? (d.landed ? buddy_stage::MascotStageEntry::landed : buddy_stage::MascotStageEntry::hidden)
                   : buddy_stage::MascotStageEntry::runIn;
    return in;
}

QString ReminderStageView::stageLabel() const {
    QString label = services_.store.settings().value().name() + QStringLiteral(" is holding a sign: ") +
                    delivery_->reminder.title() + QStringLiteral(". ");
    if (delivery_->phase != DeliveryPhase::arriving) label += delivery_->line;
    return label;
}

void ReminderStageView::setDelivery(std::shared_ptr<Delivery> delivery) {
    delivery_ = std::move(delivery);
    refresh();
}

void ReminderStageView::refresh() {
    const Delivery& d = *delivery_;
    const bool delivered = d.phase != DeliveryPhase::arriving;
    stage_->setInputs(stageInputs());
    stage_->setAccessibleName(stageLabel());
    if (title_) title_->setText(StageCardText::title(d));

    if (!bubble_ || shownLine_ != d.line) {
        // A new line is a new bubble.
        if (bubble_) {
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
        bubble_ = new reminders::SpeechBubble(d.line, popupForm_ ? 340 : 520, services_.theme, font, this);
        bubble_->setObjectName(popupForm_ ? QStringLiteral("popup-bubble") : QStringLiteral("line-") + d.line);
        bubble_->show();
        shownLine_ = d.line;
    }
    setOpacity(bubble_, delivered && !(popupForm_ && entering()) ? 1.0 : 0.0);
    rebuildButtons();
    relayout();
    if (popupForm_) QTimer::singleShot(0, this, [this] { reportRects(); });
}

void ReminderStageView::rebuildButtons() {
    const bool chooser = choosingSnooze_ && !final();
    const int buttonsKey = (chooser ? 1 : 0) + (final() ? 2 : 0);
    if (buttons_ && buttonsKey == buttonsKey_) return;
    buttonsKey_ = buttonsKey;
    // The old buttons may be the ones whose click led here.
    if (buttons_) {
        buttons_->hide();
        buttons_->setParent(nullptr);
        buttons_->deleteLater();
    }
    buttons_ = new QWidget(this);
    const desktop_theme::ZivoTheme& theme = services_.theme;
    const bool dark = theme.brightness == desktop_theme::Brightness::dark;
    if (chooser) {
        auto* panel = new QFrame(buttons_);
        panel->setObjectName(key("snooze-chooser"));
        if (popupForm_) {
            QColor border = theme.scheme.primary;
            border.setAlphaF(0.25);
            panel->setStyleSheet(
                QStringLiteral("QFrame#popup-snooze-chooser { border-radius: 22px; background: %1;"
                               " border: 1px solid %2; }")
                    .arg(colourName(QColor::fromRgba(dark ? 0xF22D2952 : 0xF7FFFFFF)), colourName(border)));
        }
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(12, 10, 12, 4);
        column->setSpacing(0);
        auto* heading = new QLabel(QStringLiteral("Snooze for…"));
        column->addWidget(heading, 0, Qt::AlignHCenter);
        column->addSpacing(8);
        column->addWidget(new reminders::SnoozeChoices(theme, [this](Microseconds duration) {
            choosingSnooze_ = false;
            runInBackground(services_.controller.snooze(duration), QStringLiteral("snooze"));
            refresh();
        }));
        auto* back = new QPushButton(QStringLiteral("Back"));
        back->setFlat(true);
        connect(back, &QPushButton::clicked, this, [this] {
            choosingSnooze_ = false;
            refresh();
        });
        column->addWidget(back, 0, Qt::AlignHCenter);
        auto* layout = new QVBoxLayout(buttons_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
    } else {
        const Delivery& d = *delivery_;
        const bool live = !final();
        auto* done = new reminders::GradientButton(
            {.label = StageCardText::doneLabel(d), .icon = StageCardText::doneIcon(d), .compact = popupForm_},
            live ? std::function<void()>(
                       [this] { runInBackground(services_.controller.done(), QStringLiteral("done")); })
                 : nullptr);
        done->setObjectName(key("done"));
        auto* snooze = new QPushButton(StageCardText::laterLabel(d));
        snooze->setObjectName(key("snooze"));
        auto* dismiss = new QPushButton(StageCardText::dismissLabel(d));
        dismiss->setObjectName(key("dismiss"));
        QColor border = theme.scheme.primary;
        border.setAlphaF(0.28);
        const QString pill = QStringLiteral(
                                 "QPushButton { min-height: 40px; padding: 0 16px; border-radius: 20px;"
                                 " border: 1px solid %1; background: %2; color: %3; font-weight: 800;"
                                 " font-size: 14px; }")
                                 .arg(colourName(border), dark ? QStringLiteral("#FF2D2952") : QStringLiteral("white"),
                                      dark ? QStringLiteral("white") : QStringLiteral("#FF2A2350"));
        for (QPushButton* button : {snooze, dismiss}) {
            button->setStyleSheet(pill);
            button->setEnabled(live);
        }
        if (!popupForm_) snooze->setMinimumSize(120, 52);
        connect(snooze, &QPushButton::clicked, this, [this] { later(); });
        connect(dismiss, &QPushButton::clicked, this,
                [this] { runInBackground(services_.controller.dismiss(), QStringLiteral("dismiss")); });
        auto* row = new QHBoxLayout(buttons_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(popupForm_ ? 8 : 10);
        row->addStretch();
        row->addWidget(done);
        row->addWidget(snooze);
        row->addWidget(dismiss);
        row->addStretch();
        setOpacity(buttons_, live ? 1.0 : 0.4);
    }
    buttons_->show();
}

void ReminderStageView::later() {
    if (const auto& custom = delivery_->custom) {
        runInBackground(services_.controller.snooze(custom->snoozeFor), QStringLiteral("snooze"));
        return;
    }
    choosingSnooze_ = true;
    refresh();
}

void ReminderStageView::finished() {
    if (callbacks_.onFinished)
        callbacks_.onFinished();
    else
        services_.controller.finish();
}

void ReminderStageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
    if (popupForm_) QTimer::singleShot(0, this, [this] { reportRects(); });
}

void ReminderStageView::relayout() {
    const QRect all = rect();
    const QSize bubbleHint = bubble_->sizeHint();
    const auto bubbleSize = [&](int room) {
        const int w = std::min({room, bubble_->maximumWidth(), std::max(bubbleHint.width(), 0)});
        return QSize(w, bubble_->heightForWidth(w) > 0 ? bubble_->heightForWidth(w) : bubbleHint.height());
    };
    const int buttonsHeight = buttons_->sizeHint().height();

    if (popupForm_) {
        const QRect inner = all.adjusted(8, 8, -8, -10);
        const QSize b = bubbleSize(inner.width());
        bubble_->setGeometry(inner.left() + (inner.width() - b.width()) / 2, inner.top(), b.width(), b.height());
        const int stageTop = inner.top() + b.height() + 2;
        const int buttonsTop = inner.bottom() + 1 - buttonsHeight;
        stageArea_->setGeometry(inner.left(), stageTop, inner.width(), std::max(0, buttonsTop - 8 - stageTop));
        buttons_->setGeometry(inner.left(), buttonsTop, inner.width(), buttonsHeight);
        const bool touchable = !delivery_->entrance || delivery_->phase != DeliveryPhase::arriving;
        buttons_->setAttribute(Qt::WA_TransparentForMouseEvents, !touchable);
        if (!touchable) setOpacity(buttons_, 0.0);
    } else {
        if (wide()) {
            const int stageWidth = all.width() * 5 / 9;
            stageArea_->setGeometry(0, 0, stageWidth, all.height());
            const QRect column =
                QRect(stageWidth, 0, all.width() - stageWidth, all.height()).adjusted(24, 24, -24, -24);
            const QSize t = title_->sizeHint();
            title_->setGeometry(column.left() + (column.width() - t.width()) / 2, column.top(), t.width(), t.height());
            const QSize b = bubbleSize(column.width());
            const int bubbleTop = column.top() + t.height() + 12;
            bubble_->setGeometry(column.left() + (column.width() - b.width()) / 2, bubbleTop, b.width(), b.height());
            buttons_->setGeometry(column.left(), bubbleTop + b.height() + 16, column.width(), buttonsHeight);
        } else {
            const QSize t = title_->sizeHint();
            title_->setGeometry((all.width() - t.width()) / 2, 16, t.width(), t.height());
            const QSize b = bubbleSize(all.width() - 40);
            const int bubbleTop = 16 + t.height() + 8;
            bubble_->setGeometry((all.width() - b.width()) / 2, bubbleTop, b.width(), b.height());
            const int stageTop = bubbleTop + b.height() + 8;
            const int buttonsTop = all.height() - 20 - buttonsHeight;
            stageArea_->setGeometry(0, stageTop, all.width(), std::max(0, buttonsTop - 8 - stageTop));
            buttons_->setGeometry(16, buttonsTop, all.width() - 32, buttonsHeight);
        }
    }
    stage_->setGeometry(stageArea_->rect());
}

std::optional<QRectF> ReminderStageView::rectOf(const QString& key) const {
    const QWidget* widget = findChild<QWidget*>(key);
    if (!widget || !widget->isVisibleTo(this)) return std::nullopt;
    return QRectF(QPointF(widget->mapTo(this, QPoint(0, 0))), QSizeF(widget->size()));
}

void ReminderStageView::reportRects() {
    if (!isVisible()) return;
    const std::optional<QRectF> stageRect = rectOf(QStringLiteral("popup-stage"));
    if (stageRect && callbacks_.onSceneRect) {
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
    if (!delivery_->entrance || delivery_->landed) {
        add(rectOf(QStringLiteral("popup-bubble")));
        if (stageRect) {
            const auto rest = buddy_stage::MascotStage::restRects(stageRect->size());
            for (const QRectF& r : {rest.body, rest.sign})
                add(r.translated(stageRect->topLeft()).intersected(*stageRect));
        }
        if (!delivery_->entrance || delivery_->phase != DeliveryPhase::arriving) {
            for (const char* name : {"popup-done", "popup-snooze", "popup-dismiss", "popup-snooze-chooser"})
                add(rectOf(QString::fromUtf8(name)));
        }
    }
    if (hits != lastHitRects_) {
        lastHitRects_ = hits;
        callbacks_.onHitRects(hits);
    }
}

}  // namespace zivo::delivery
