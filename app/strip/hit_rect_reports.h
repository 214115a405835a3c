#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>
#include <variant>

namespace zivo::strip {

// Thins the runner's hit rectangle, which it reports after every frame, to
// what the host needs: at most one rectangle per 50 ms, only for moves of half
// a point or more (a change of size alone is not sent), widened by 4 points
// on every side; and one empty report while the buddy is not drawn.
class HitRectReports {
public:
    struct Keep {};
    struct Clear {};
    // Keep: send nothing; Clear: tell the host there is no rectangle; a
    // rectangle: send it.
    using Report = std::variant<Keep, Clear, QRectF>;

    // The runner's rectangle at the frame's time stamp in milliseconds; the
    // zero rectangle when he is not drawn here.
    Report moved(const QRectF& rect, std::int64_t frameMs);
    // The host's rectangle was cleared by someone else (the intro, a hidden
    // runner): the next rectangle is sent whatever the last one was.
    void forget() { lastRect_.reset(); }

    bool reportedNone() const { return reportedNone_; }
    const std::optional<QRectF>& lastRect() const { return lastRect_; }

private:
    std::optional<std::int64_t> lastReportTime_;
    std::optional<QRectF> lastRect_;
    bool reportedNone_ = false;
};

}  // namespace zivo::strip
