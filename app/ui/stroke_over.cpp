#include "app/ui/stroke_over.h"

#include "app/ui/coverage_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zivo::ui {

namespace {

// Curves are cut into lines that stray from them by at most this many
// pixels, far less than a pixel's coverage can show.
constexpr double kFlatness = 0.05;
constexpr double kLimit = 32000;

// A straight piece of the path: its start, its direction and the rows the
// pen reaches about it.
struct Segment {
    double ax, ay, dx, dy;
    double inverseLengthSquared;  // 0 for a piece of no length
    double top, bottom;

    double distanceSquared(double x, double y) const {
        const double wx = x - ax, wy = y - ay;
        const double t = std::clamp((wx * dx + wy * dy) * inverseLengthSquared, 0.0, 1.0);
        const double ex = wx - t * dx, ey = wy - t * dy;
        return ex * ex + ey * ey;
    }

    // The pixels on row y whose centres may lie within `reach` of the piece,
    // from its part within `reach` of the row's centre line. False for none.
    bool columnsOnRow(double y, double reach, int& from, int& to) const {
        double t0 = 0, t1 = 1;
        if (std::abs(dy) > 1e-12) {
            t0 = (y - reach - ay) / dy;
            t1 = (y + reach - ay) / dy;
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (t0 > t1) return false;
        } else if (std::abs(ay - y) > reach) {
            return false;
        }
        const double x0 = ax + dx * t0, x1 = ax + dx * t1;
        from = int(std::ceil(std::min(x0, x1) - reach - 0.5));
        to = int(std::floor(std::max(x0, x1) + reach - 0.5));
        return from <= to;
    }
};

bool usable(QPointF p) {
    // False for NaN too.
    return std::abs(p.x()) < kLimit && std::abs(p.y()) < kLimit;
}

// The path as straight pieces, each reaching `reach` pixels about it. False
// at a point beyond the limits.
bool flatten(const QPainterPath& path, double reach, std::vector<Segment>& out) {
    const auto add = [&](QPointF a, QPointF b) {
        const QPointF d = b - a;
        const double lengthSquared = QPointF::dotProduct(d, d);
        out.push_back({a.x(), a.y(), d.x(), d.y(), lengthSquared > 0 ? 1 / lengthSquared : 0,
                       std::min(a.y(), b.y()) - reach, std::max(a.y(), b.y()) + reach});
    };
    QPointF current;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (!usable(p)) return false;
        if (e.type == QPainterPath::MoveToElement) {
            current = p;
        } else if (e.type == QPainterPath::LineToElement) {
            add(current, p);
            current = p;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            if (!usable(c2) || !usable(end)) return false;
            i += 2;
            // Pieces enough that none strays from the curve by more than
            // kFlatness, from the curve's largest second difference.
            const QPointF s1 = current - 2 * p + c2, s2 = p - 2 * c2 + end;
            const double bend = std::max(std::hypot(s1.x(), s1.y()), std::hypot(s2.x(), s2.y()));
            const int pieces = std::clamp(int(std::ceil(std::sqrt(0.75 * bend / kFlatness))), 1, 1000);
            QPointF previous = current;
            for (int k = 1; k <= pieces; ++k) {
                const double t = double(k) / pieces, u = 1 - t;
                const QPointF next = u * u * u * current + 3 * u * u * t * p + 3 * u * t * t * c2 + t * t * t * end;
                add(previous, next);
                previous = next;
            }
            current = end;
        }
    }
    return true;
}

}  // namespace

bool strokePathOver(QImage& target, const QPainterPath& path, double width, QRgb colour) {
    if (target.format() != QImage::Format_ARGB32_Premultiplied || !(width > 0) || !std::isfinite(width)) return false;
    // A pixel's coverage falls from the pen's middle to nothing half a pixel
    // past its side, and a pen under a pixel wide never covers one wholly.
    const double reach = width / 2 + 0.5;
    const double peak = std::min(width, 1.0);
    std::vector<Segment> segments;
    if (!flatten(path, reach, segments)) return false;
    if (segments.empty()) return true;
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.top < b.top; });

    struct Columns {
        int from, to;
        const Segment* segment;
    };
    constexpr double kFar = std::numeric_limits<double>::infinity();
    const int lastColumn = target.width() - 1;
    std::vector<const Segment*> active;
    std::vector<Columns> columns;
    // Each pixel's squared distance to the nearest piece, along the row.
    std::vector<double> nearest(std::size_t(target.width()), kFar);
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    std::size_t next = 0;
    const int firstRow = std::max(0, int(std::ceil(segments.front().top - 0.5)));
    for (int y = firstRow; y < target.height() && (next < segments.size() || !active.empty()); ++y) {
        const double centre = y + 0.5;
        while (next < segments.size() && segments[next].top <= centre) active.push_back(&segments[next++]);
        std::erase_if(active, [centre](const Segment* s) { return s->bottom < centre; });
        if (active.empty()) continue;

        columns.clear();
        for (const Segment* s : active) {
            int from, to;
            if (!s->columnsOnRow(centre, reach, from, to)) continue;
            from = std::max(from, 0);
            to = std::min(to, lastColumn);
            if (from <= to) columns.push_back({from, to, s});
        }
        std::sort(columns.begin(), columns.end(), [](const Columns& a, const Columns& b) { return a.from < b.from; });
        for (const Columns& c : columns) {
            for (int x = c.from; x <= c.to; ++x)
                nearest[std::size_t(x)] =
                    std::min(nearest[std::size_t(x)], c.segment->distanceSquared(x + 0.5, centre));
        }
        // Each pixel laid once, over the runs the pieces' columns make.
        auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        for (std::size_t i = 0; i < columns.size();) {
            int end = columns[i].to;
            std::size_t j = i + 1;
            for (; j < columns.size() && columns[j].from <= end + 1; ++j) end = std::max(end, columns[j].to);
            for (int x = columns[i].from; x <= end; ++x) {
                double& d = nearest[std::size_t(x)];
                const double coverage = std::clamp(reach - std::sqrt(d), 0.0, peak);
                d = kFar;
                if (coverage > 0) line[x] = layOver(line[x], colour, std::uint32_t(coverage * 255 + 0.5));
            }
            i = j;
        }
    }
    return true;
}

}  // namespace zivo::ui
