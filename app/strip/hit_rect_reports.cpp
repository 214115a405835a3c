/*
 * Decides for one frame's rectangle whether the host gets it, a single clear or nothing.
 */
#include "app/strip/hit_rect_reports.h"

#include <cmath>

namespace zivo::strip {

HitRectReports::Report HitRectReports::moved(const QRectF& rect, std::int64_t frameMs) {
    if (rect == QRectF()) {
        if (reportedNone_) return Keep{};
        reportedNone_ = true;
        lastRect_.reset();
        return Clear{};
    }
    reportedNone_ = false;
    // A clear leaves lastReportTime_ alone, so a rectangle less than 50 ms after the last one sent
    // still waits.
    if (lastReportTime_ && frameMs - *lastReportTime_ < 50) return Keep{};
    // Measured from the last rectangle sent, before widening, so slow drift adds up until it
    // counts.
    if (lastRect_ && std::abs(lastRect_->left() - rect.left()) < 0.5 && std::abs(lastRect_->top() - rect.top()) < 0.5)
        return Keep{};
    lastReportTime_ = frameMs;
    lastRect_ = rect;
    return rect.adjusted(-4, -4, 4, 4);
}

}  // namespace zivo::strip
