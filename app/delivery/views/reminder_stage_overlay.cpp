/*
 * Shows the controller's current delivery over a host widget, unless the pop-up has it. Every
 * change signal runs rebuild(), which updates the shown page, replaces it or retires it. Retired
 * pages wait in `leaving_` until their fade reaches 0 and drop() removes them, so an old and a new
 * page overlap for a moment. An event filter on the host catches its resizes, and follow() then
 * fits pages and cards to its full size.
 */
#include "app/delivery/views/reminder_stage_overlay.h"
#include "app/delivery/views/widget_opacity.h"

#include "app/delivery/views/opacity_fade.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>

#include <algorithm>

namespace zivo::delivery {

namespace {
constexpr std::chrono::milliseconds kCrossFade(250);

}  // namespace

// The widget belongs to the layer through Qt's parent link and the card to the widget; the page
// itself owns just the fade.
struct ReminderStageOverlay::Page {
    QWidget* widget = nullptr;
    ReminderStageView* card = nullptr;
    std::unique_ptr<OpacityFade> fade;
};

ReminderStageOverlay::ReminderStageOverlay(const ReminderStageView::Services& services, QWidget* host)
    : QWidget(host), services_(services) {
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    host->installEventFilter(this);
    connect(&services_.controller, &ReminderDeliveryController::changed, this, &ReminderStageOverlay::rebuild);
    rebuild();
}

ReminderStageOverlay::~ReminderStageOverlay() = default;

QWidget* ReminderStageOverlay::page() const {
    return shown_ ? shown_->widget : nullptr;
}

ReminderStageView* ReminderStageOverlay::card() const {
    return shown_ ? shown_->card : nullptr;
}

bool ReminderStageOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) follow();
    return QWidget::eventFilter(watched, event);
}

void ReminderStageOverlay::follow() {
    setGeometry(parentWidget()->rect());
    const auto fit = [this](const Page& page) {
        page.widget->setGeometry(rect());
        page.card->setGeometry(rect());
    };
    if (shown_) fit(*shown_);
    for (const auto& page : leaving_) fit(*page);
}

void ReminderStageOverlay::rebuild() {
    const std::shared_ptr<Delivery>& current = services_.controller.current();
    if (!current || current->inPopup) return retire();
    const QString key = QStringLiteral("stage-") + current->reminder.id();
    // The same reminder again keeps its page, so nothing fades; a different id gets a page of its
    // own.
    if (shown_ && shown_->widget->objectName() == key) {
        shown_->card->setDelivery(current);
        return;
    }
    retire();
    auto page = std::make_unique<Page>();
    page->widget = new QWidget(this);
    page->widget->setObjectName(key);
    page->widget->setAttribute(Qt::WA_TranslucentBackground);
    page->card = new ReminderStageView(services_, current, false, {}, page->widget);
    page->fade = std::make_unique<OpacityFade>(services_.tickers, 0, [this, raw = page.get()](double v) {
        setWidgetOpacity(raw->widget, v);
        // Not from inside the fade's own frame: the page owns the fade.
        if (v <= 0) QTimer::singleShot(0, this, [this, raw] { drop(raw); });
    });
    page->fade->fadeTo(1, kCrossFade);
    shown_ = std::move(page);
    show();
    raise();
    follow();
    shown_->widget->show();
}

void ReminderStageOverlay::retire() {
    if (!shown_) return;
    shown_->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fade's callback queues the drop, so the page is already in `leaving_` when drop() looks
    // for it.
    shown_->fade->fadeTo(0, kCrossFade);
    leaving_.push_back(std::move(shown_));
}

void ReminderStageOverlay::drop(Page* page) {
    // The page may be gone by now, so its address is compared first and it is read only once found
    // in the list.
    const auto it = std::find_if(leaving_.begin(), leaving_.end(), [page](const auto& p) { return p.get() == page; });
    if (it == leaving_.end() || (*it)->fade->opacity() > 0) return;
    (*it)->widget->hide();
    (*it)->widget->deleteLater();
    leaving_.erase(it);
    if (!shown_ && leaving_.empty()) hide();
}

}  // namespace zivo::delivery
