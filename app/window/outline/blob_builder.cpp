/*
 * Turns a set of lobes into one smooth closed outline. `build` loads them into a field, samples it
 * on a grid fitted to the shape, traces the line where the field equals 1, keeps the loop with the
 * largest area and spaces a fixed number of points along it. The points are then pulled onto the
 * exact line and, if asked, rippled. `fillGrid` sets the origin, cell size and dimensions that
 * later steps read, so it runs first. The scratch buffers live on between builds, so one builder
 * can do only one build at a time.
 */
#include "app/window/outline/blob_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zivo::window {

namespace {

constexpr int kCoarseSamples = 48;
constexpr double kFineCells = 136;
constexpr double kMaxFineCells = 1016;

struct Box {
    // Starts inside out, so the first `include` sets all four sides and a box that got nothing
    // fails `finite()`.
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void include(double x0, double y0, double x1, double y1) {
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    }
    bool finite() const {
        return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
    }
};

// The slow organic ripple along the edge, by angle around the centroid.
double noise(double angle, double phase) {
    // The weights add up to 1, so the result stays within -1 and 1. The angle is multiplied by
    // whole numbers only, which lets the ripple join up where `atan2` jumps from pi to -pi.
    return 0.5 * std::sin(2 * angle + 1.3 * phase + 0.7) + 0.3 * std::sin(3 * angle - 0.9 * phase + 2.1) +
           0.2 * std::sin(5 * angle + 1.7 * phase + 4);
}

QRectF boundsOf(const std::vector<QPointF>& points) {
    // Needs at least one point; `build` asks for three or more.
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

BlobGeometry BlobBuilder::build(std::span<const Lobe> lobes, const BlobOptions& options) {
    field_.load(lobes);
    if (field_.count() == 0 || options.outlinePoints < 3) return {};
    if (!fillGrid()) return {};
    march();
    double sum = 0;
    std::vector<QPointF> loop = largestLoop(sum);
    if (loop.size() <= 2) return {};
    // A positive sum means clockwise on screen, where y grows downwards. `addWobble` needs this
    // direction for its normals to point outwards.
    if (sum < 0) std::reverse(loop.begin(), loop.end());

    std::vector<QPointF> points = resample(loop, options.outlinePoints);
    project(points);
    if (options.wobble != 0) addWobble(points, options.wobble, options.phase);

    BlobGeometry geometry;
    // Path and bounds are taken before the move empties `points`. The bounds cover the points, not
    // the curve between them.
    geometry.path = closedCatmullRomPath(points);
    geometry.bounds = boundsOf(points);
    geometry.points = std::move(points);
    return geometry;
}

bool BlobBuilder::fillGrid() {
    const std::size_t lobes = field_.count();
    // Coarse bounds: far enough out for the merged field, then narrowed to
    // where the field is really inside.
    const double k = std::sqrt(double(lobes)) * 1.05;
    // `outer` reaches `k` radii from each centre, 2.1 for four lobes. `inner` starts with the
    // plain lobe rectangles and grows with each sample found inside.
    Box outer, inner;
    for (std::size_t i = 0; i < lobes; ++i) {
        const double cx = field_.centreX(i), cy = field_.centreY(i);
        const double rx = 1 / field_.inverseRx(i), ry = 1 / field_.inverseRy(i);
        outer.include(cx - rx * k, cy - ry * k, cx + rx * k, cy + ry * k);
        inner.include(cx - rx, cy - ry, cx + rx, cy + ry);
    }
    // An inverse radius of zero gives an infinite box and ends here.
    if (!outer.finite()) return false;
    const double sx = (outer.right - outer.left) / (kCoarseSamples - 1);
    const double sy = (outer.bottom - outer.top) / (kCoarseSamples - 1);
    for (int j = 0; j < kCoarseSamples; ++j) {
        const double y = outer.top + j * sy;
        for (int i = 0; i < kCoarseSamples; ++i) {
            const double x = outer.left + i * sx;
            if (field_.eval(x, y) >= 1) inner.include(x, y, x, y);
        }
    }
    // The edge can lie almost a coarse step beyond the last inside sample, hence the margin of one
    // and a half steps, limited to `outer`.
    const double left = std::max(inner.left - 1.5 * sx, outer.left);
    const double right = std::min(inner.right + 1.5 * sx, outer.right);
    const double top = std::max(inner.top - 1.5 * sy, outer.top);
    const double bottom = std::min(inner.bottom + 1.5 * sy, outer.bottom);
    const double longer = std::max(right - left, bottom - top);
    // Written as a negation so that NaN is refused too.
    if (!(longer > 0) || !std::isfinite(longer)) return false;

    h_ = longer / kFineCells;
    if (std::ceil(longer / h_) > kMaxFineCells) h_ = longer / kMaxFineCells;
    // Leaves two cells of margin before the shape and at least two after it. With 136 cells across
    // there are 141 columns: 2 and 138 lie on the left and right limits, and 0 and 140 form the
    // outside border.
    x0_ = left - 2 * h_;
    y0_ = top - 2 * h_;
    cols_ = int(std::ceil((right - left) / h_)) + 5;
    rows_ = int(std::ceil((bottom - top) / h_)) + 5;

    const std::size_t vertices = std::size_t(cols_) * std::size_t(rows_);
    // The buffers only grow and may be longer than this grid needs, so take the extent from
    // `cols_` and `rows_`, not from their size.
    if (values_.size() < vertices) values_.resize(vertices);
    if (colPow_.size() < lobes * cols_) colPow_.resize(lobes * cols_);
    if (rowPow_.size() < lobes * rows_) rowPow_.resize(lobes * rows_);
    // Starting at -1 and adding each lobe's term leaves the field minus 1: positive inside, zero
    // on the outline.
    std::fill_n(values_.begin(), vertices, -1.0);
    // Powers once per column and per row, not per vertex.
    for (std::size_t i = 0; i < lobes; ++i) {
        // For 141 by 141 vertices this takes 282 powers per lobe instead of 19881.
        double* colPow = colPow_.data() + i * cols_;
        double* rowPow = rowPow_.data() + i * rows_;
        for (int c = 0; c < cols_; ++c)
            colPow[c] = field_.powPart(i, (x0_ + c * h_ - field_.centreX(i)) * field_.inverseRx(i));
        for (int r = 0; r < rows_; ++r)
            rowPow[r] = field_.powPart(i, (y0_ + r * h_ - field_.centreY(i)) * field_.inverseRy(i));
        for (int r = 0; r < rows_; ++r) {
            double* row = values_.data() + std::size_t(r) * cols_;
            for (int c = 0; c < cols_; ++c) row[c] += field_.termOfSum(i, colPow[c] + rowPow[r]);
        }
    }
    // A border of outside vertices closes every contour inside the grid.
    for (int c = 0; c < cols_; ++c) {
        values_[c] = -1;
        values_[std::size_t(rows_ - 1) * cols_ + c] = -1;
    }
    for (int r = 0; r < rows_; ++r) {
        values_[std::size_t(r) * cols_] = -1;
        values_[std::size_t(r) * cols_ + cols_ - 1] = -1;
    }
    return true;
}

void BlobBuilder::march() {
    // Each grid edge has one number, horizontal ones first. With 5 columns and 4 rows, 0 to 15 are
    // horizontal and 16 to 30 vertical; the cell at column 2, row 1 has top 6, bottom 10, left 23
    // and right 24. `edgePoint` reverses this numbering, so the two must change together.
    horizontalEdges_ = rows_ * (cols_ - 1);
    const std::size_t edges = std::size_t(horizontalEdges_) + std::size_t(rows_ - 1) * cols_;
    if (adj_.size() < edges * 2) {
        adj_.resize(edges * 2);
        edgeX_.resize(edges);
        edgeY_.resize(edges);
        touched_.resize(edges);
        visited_.assign(edges, 0);
    }
    touched_.clear();
    const auto value = [&](int c, int r) { return values_[std::size_t(r) * cols_ + c]; };
    for (int r = 0; r < rows_ - 1; ++r) {
        for (int c = 0; c < cols_ - 1; ++c) {
            const double tl = value(c, r), tr = value(c + 1, r), br = value(c + 1, r + 1), bl = value(c, r + 1);
            // One bit per inside corner, clockwise from the top left. 0 and 15 have no outline
            // through them. Apart from 5 and 10, a value and its complement, such as 1 and 14,
            // need the same link.
            const int cell = (tl > 0 ? 1 : 0) | (tr > 0 ? 2 : 0) | (br > 0 ? 4 : 0) | (bl > 0 ? 8 : 0);
            if (cell == 0 || cell == 15) continue;
            const std::int32_t top = r * (cols_ - 1) + c;
            const std::int32_t bottom = (r + 1) * (cols_ - 1) + c;
            const std::int32_t left = horizontalEdges_ + r * cols_ + c;
            const std::int32_t right = left + 1;
            const bool centreInside = tl + tr + br + bl > 0;
            switch (cell) {
                case 1:
                case 14:
                    link(top, left);
                    break;
                case 2:
                case 13:
                    link(top, right);
                    break;
                case 3:
                case 12:
                    link(left, right);
                    break;
                case 4:
                case 11:
                    link(right, bottom);
                    break;
                case 6:
                case 9:
                    link(top, bottom);
                    break;
                case 7:
                case 8:
                    link(left, bottom);
                    break;
                case 5:
                    // Two opposite corners are inside, so all four edges are crossed and could be
                    // paired in two ways. The corner sum stands for the centre: 0.5, -0.2, 0.4 and
                    // -0.3 give 0.4, so the inside corners are joined and the links cut off the
                    // outside ones.
                    if (centreInside) {
                        link(top, right);
                        link(bottom, left);
                    } else {
                        link(top, left);
                        link(right, bottom);
                    }
                    break;
                case 10:
                    if (centreInside) {
                        link(top, left);
                        link(right, bottom);
                    } else {
                        link(top, right);
                        link(bottom, left);
                    }
                    break;
                default:
                    break;
            }
        }
    }
}

QPointF BlobBuilder::edgePoint(std::int32_t edge) const {
    const auto value = [&](int c, int r) { return values_[std::size_t(r) * cols_ + c]; };
    if (edge < horizontalEdges_) {
        const int r = edge / (cols_ - 1), c = edge % (cols_ - 1);
        // One end is above zero and the other is not, so `a - b` cannot be zero. Values 0.5 and
        // -1.5 put the crossing a quarter of the way along.
        const double a = value(c, r), b = value(c + 1, r);
        return {x0_ + h_ * (c + a / (a - b)), y0_ + h_ * r};
    }
    const int vertical = edge - horizontalEdges_;
    const int r = vertical / cols_, c = vertical % cols_;
    const double a = value(c, r), b = value(c, r + 1);
    return {x0_ + h_ * c, y0_ + h_ * (r + a / (a - b))};
}

void BlobBuilder::link(std::int32_t a, std::int32_t b) {
    for (const std::int32_t edge : {a, b}) {
        // The first link to meet an edge clears its neighbour slots, which may hold numbers from
        // an earlier build, and stores its crossing point.
        if (visited_[edge]) continue;
        visited_[edge] = 1;
        touched_.push_back(edge);
        adj_[2 * edge] = adj_[2 * edge + 1] = -1;
        const QPointF p = edgePoint(edge);
        edgeX_[edge] = p.x();
        edgeY_[edge] = p.y();
    }
    const auto record = [&](std::int32_t edge, std::int32_t other) {
        // Two slots are enough: an edge borders at most two cells, and a cell links it once.
        if (adj_[2 * edge] == -1) {
            adj_[2 * edge] = other;
        } else if (adj_[2 * edge + 1] == -1) {
            adj_[2 * edge + 1] = other;
        }
    };
    record(a, b);
    record(b, a);
}

std::int32_t BlobBuilder::nextEdge(std::int32_t current, std::int32_t previous) const {
    // At the start of a walk `previous` is -1, so the first neighbour is taken and sets the
    // direction.
    const std::int32_t first = adj_[2 * current];
    return first == previous ? adj_[2 * current + 1] : first;
}

std::vector<QPointF> BlobBuilder::largestLoop(double& sum) {
    // The flags marked touched edges until now; from here they mark edges already walked.
    for (const std::int32_t edge : touched_) visited_[edge] = 0;
    std::int32_t bestStart = -1;
    double bestSum = 0;
    for (const std::int32_t start : touched_) {
        if (visited_[start]) continue;
        visited_[start] = 1;
        double walkSum = 0;
        std::int32_t previous = -1, current = start;
        for (;;) {
            const std::int32_t next = nextEdge(current, previous);
            if (next == -1) break;
            if (next != start && visited_[next]) break;
            // The shoelace sum, twice the signed area: a 10 by 10 square gives 200 or -200,
            // depending on direction. The step back to `start` is added before the walk ends.
            walkSum += edgeX_[current] * edgeY_[next] - edgeX_[next] * edgeY_[current];
            if (next == start) break;
            visited_[next] = 1;
            previous = current;
            current = next;
        }
        if (bestStart == -1 || std::abs(walkSum) > std::abs(bestSum)) {
            bestStart = start;
            bestSum = walkSum;
        }
    }
    std::vector<QPointF> loop;
    // The walks above only measure; the winner is walked again to collect its points. Without a
    // real area the loop stays empty and `build` gives up.
    if (bestStart != -1 && std::abs(bestSum) >= 1e-9) {
        std::int32_t previous = -1, current = bestStart;
        loop.push_back({edgeX_[current], edgeY_[current]});
        for (;;) {
            const std::int32_t next = nextEdge(current, previous);
            if (next == -1 || next == bestStart || loop.size() > touched_.size()) break;
            loop.push_back({edgeX_[next], edgeY_[next]});
            previous = current;
            current = next;
        }
    }
    // `link` counts on finding these flags at 0 in the next build.
    for (const std::int32_t edge : touched_) visited_[edge] = 0;
    sum = bestSum;
    return loop;
}

std::vector<QPointF> BlobBuilder::resample(const std::vector<QPointF>& loop, int count) const {
    // Start at the right-most point (the top-most of equals).
    std::size_t start = 0;
    for (std::size_t i = 1; i < loop.size(); ++i) {
        if (loop[i].x() > loop[start].x() || (loop[i].x() == loop[start].x() && loop[i].y() < loop[start].y()))
            start = i;
    }
    const std::size_t n = loop.size();
    const auto at = [&](std::size_t i) { return loop[(start + i) % n]; };
    std::vector<double> lengths(n);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF d = at(i + 1) - at(i);
        lengths[i] = std::hypot(d.x(), d.y());
        total += lengths[i];
    }
    std::vector<QPointF> out;
    out.reserve(count);
    std::size_t segment = 0;
    double segmentStart = 0;
    for (int i = 0; i < count; ++i) {
        // Targets split the closed length evenly without repeating the start: length 100 and 4
        // points give 0, 25, 50 and 75. They only rise, so `segment` never has to go back.
        const double target = i * total / count;
        while (segment + 1 < n && segmentStart + lengths[segment] < target) segmentStart += lengths[segment++];
        const double length = lengths[segment];
        if (length < 1e-12) {
            out.push_back(at(segment));
        } else {
            const double f = std::clamp((target - segmentStart) / length, 0.0, 1.0);
            out.push_back(at(segment) + (at(segment + 1) - at(segment)) * f);
        }
    }
    return out;
}

void BlobBuilder::project(std::vector<QPointF>& points) const {
    const auto psi = [&](double x, double y) {
        // Zero on the outline, negative inside, positive outside: a field of 4 gives -0.5, one of
        // 0.25 gives 1. A fixed large value avoids dividing by almost nothing far out.
        const double f = field_.eval(x, y);
        return f <= 1e-12 ? 1e6 : 1 / std::sqrt(f) - 1;
    };
    constexpr double kHalfStep = 0.25;
    for (QPointF& p : points) {
        for (int iteration = 0; iteration < 3; ++iteration) {
            // Up to three Newton steps along the measured gradient: value 0.1 with gradient (0.05,
            // 0) asks for 2 units to the left.
            const double value = psi(p.x(), p.y());
            const double gx = (psi(p.x() + kHalfStep, p.y()) - psi(p.x() - kHalfStep, p.y())) / (2 * kHalfStep);
            const double gy = (psi(p.x(), p.y() + kHalfStep) - psi(p.x(), p.y() - kHalfStep)) / (2 * kHalfStep);
            const double g2 = gx * gx + gy * gy;
            if (g2 < 1e-18) break;
            double sx = -value * gx / g2, sy = -value * gy / g2;
            double length = std::hypot(sx, sy);
            // No step is longer than one grid cell, so a poor gradient cannot throw a point across
            // the shape.
            if (length > h_) {
                sx *= h_ / length;
                sy *= h_ / length;
                length = h_;
            }
            p += QPointF(sx, sy);
            if (length < 0.001) break;
        }
    }
}

void BlobBuilder::addWobble(std::vector<QPointF>& points, double wobble, double phase) const {
    QPointF centroid;
    for (const QPointF& p : points) centroid += p;
    centroid /= double(points.size());
    // Tangents come from an unmoved copy; otherwise the shift of one point would tilt the normal
    // of the next.
    const std::vector<QPointF> projected = points;
    const std::size_t n = projected.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF t = projected[(i + 1) % n] - projected[(i + n - 1) % n];
        const double length = std::hypot(t.x(), t.y());
        if (length < 1e-12) continue;
        const QPointF normal(t.y() / length, -t.x() / length);
        const QPointF p = projected[i];
        const double angle = std::atan2(p.y() - centroid.y(), p.x() - centroid.x());
        // The shift is at most `wobble` times the local size: 0.02 at size 50 moves a point by up
        // to 1 unit, outwards or inwards.
        points[i] = p + normal * (field_.localSize(p.x(), p.y()) * wobble * noise(angle, phase));
    }
}

}  // namespace zivo::window
