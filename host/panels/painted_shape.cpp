#include "host/panels/painted_shape.h"

#include "host/panels/buddy_log.h"
#include "host/panels/rules/painted_area.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QWindow>

#include <chrono>
#include <cmath>

namespace zivo::host::panels {

namespace {

double uptime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PaintedShape::PaintedShape(QWidget& window, WindowSystem& windows, Compositing* compositing,
                           platform::TimerSource& timers)
    : window_(window), windows_(windows), compositing_(compositing), timers_(timers) {
    if (compositing_ == nullptr) {
        return;
    }
    connect(compositing_, &Compositing::changed, this, &PaintedShape::compositingChanged);
    window_.installEventFilter(this);
}

bool PaintedShape::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::WinIdChange:
            // A new native window starts whole.
            shown_.reset();
            schedule();
            break;
        case QEvent::Show:
            if (watched == &window_) {
                firstFrameDue_ = true;
                paintedSinceShow_ = false;
            }
            // Mapped with nothing shown until its first paint says what it
            // shows, rather than black where that paint leaves it clear.
            if (watched == &window_ && shaping() && shown_ != std::vector<QRect>{}) {
                shown_.emplace();
                windows_.setShownArea(window_, *shown_);
            }
            schedule();
            break;
        case QEvent::UpdateRequest:
            if (watched == &window_ || watched == handle_.data()) {
                schedule();
            }
            break;
        case QEvent::Paint:
            // The native window's paint events are the server's exposures,
            // which Qt answers from the backing store: the same pixels, so
            // the shown area stays. A shape that grew exposes its new part
            // at once, and looking again would only wake a frame later.
            if (watched == &window_) {
                paintedSinceShow_ = true;
                if (shaping()) {
                    repainted_ += static_cast<QPaintEvent*>(event)->region();
                }
                schedule();
            }
            break;
        default:
            break;
    }
    if (watched == &window_ && window_.windowHandle() != handle_) {
        // The widget paints on its native window's update requests too.
        if (handle_ != nullptr) {
            handle_->removeEventFilter(this);
        }
        handle_ = window_.windowHandle();
        if (handle_ != nullptr) {
            handle_->installEventFilter(this);
        }
    }
    return false;
}

void PaintedShape::compositingChanged(bool active) {
    if (active) {
        // A pending apply finds nothing to do; it also ends the throttle's wait.
        if (shown_) {
            shown_.reset();
            windows_.setShownArea(window_, std::nullopt);
        }
        return;
    }
    schedule();
}

void PaintedShape::schedule() {
    if (!shaping() && !logsFirstFrame()) {
        return;
    }
    const auto decision = throttle_.schedule(uptime(), window_.size() != size_);
    if (decision.kind == MaskThrottle::Decision::Kind::Nothing) {
        return;
    }
    const bool atOnce = decision.kind == MaskThrottle::Decision::Kind::ApplyNow;
    // A frame asks on its update request and again on its paint; one queued
    // look after both serves them.
    if (atOnce && timer_ != nullptr && dueAtOnce_) {
        return;
    }
    // Never at once: the paint that asked for it has not happened yet.
    const auto delay = atOnce ? std::chrono::microseconds(0)
                              : std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(decision.delay * 1e6)));
    dueAtOnce_ = atOnce;
    timer_ = timers_.start(delay, [this] { apply(); });
}

void PaintedShape::apply() {
    timer_.reset();
    throttle_.applied(uptime());
    if (!window_.isVisible()) {
        return;
    }
    const auto firstFrameShown = [this] {
        firstFrameDue_ = false;
        qCInfo(zivoBuddyLog, "window \"%s\" shows its first frame", qUtf8Printable(window_.windowTitle()));
    };
    if (!shaping()) {
        // Run after the paint, which reached the server as it ended.
        if (logsFirstFrame()) {
            firstFrameShown();
        }
        return;
    }
    // Before the first paint since the window was shown its backing store may
    // have no image yet, and with high-DPI scaling on Qt then reads through a
    // null one; nothing is shown until that paint anyway, which looks again.
    if (!paintedSinceShow_) {
        return;
    }
    // The X11 (and offscreen) backing store is one image that keeps the last
    // frame between paints: what the server shows is exactly its pixels.
    QBackingStore* store = window_.backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return;
    }
    const bool resized = window_.size() != size_;
    size_ = window_.size();
    const QImage& image = *static_cast<QImage*>(device);
    const double ratio = window_.devicePixelRatioF();
    const QRect whole(QPoint(0, 0), (QSizeF(size_) * ratio).toSize());
    // A new window or size is looked at whole, else only where it repainted.
    const QRect repainted = shown_ && !resized ? QRectF(QRectF(repainted_.boundingRect()).topLeft() * ratio,
                                                        QSizeF(repainted_.boundingRect().size()) * ratio)
                                                     .toAlignedRect()
                                               : whole;
    repainted_ = QRegion();
    auto area = painted_area::rescanned(shown_.value_or(std::vector<QRect>{}), image, repainted & whole);
    if (shown_ != area) {
        windows_.setShownArea(window_, area);
        shown_ = std::move(area);
    }
    if (logsFirstFrame() && !shown_->empty()) {
        firstFrameShown();
    }
}

}  // namespace zivo::host::panels
