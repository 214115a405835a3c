/*
 * Provides canvas transforms that ignore non-finite input, and builds the outline of a rectangle
 * with rounded corners. rotateAbout relies on rotate for the turn itself. The two RoundedRect
 * factories fill in four equal corners, and path turns whatever corners are set into a closed
 * outline after making them fit.
 */
#include "app/buddy/paint/canvas_ops.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zivo::buddy::paint {

void rotate(QPainter& canvas, double angle) {
    if (angle == 0 || !std::isfinite(angle)) return;
    // Built from the sine and cosine directly: no trip through degrees.
    const double c = std::cos(angle), s = std::sin(angle);
    // The final true combines the matrix with the current transform instead of replacing it.
    canvas.setTransform(QTransform(c, s, -s, c, 0, 0), true);
}

void rotateAbout(QPainter& canvas, QPointF pivot, double angle) {
    // The pivot is tested before the first translate, since a non-finite one would spoil the
    // transform for later drawing.
    if (angle == 0 || !std::isfinite(angle) || !std::isfinite(pivot.x()) || !std::isfinite(pivot.y())) return;
    // The last call acts on points first: the pivot moves to the origin, the turn happens there,
    // and the pivot moves back to its place.
    canvas.translate(pivot);
    rotate(canvas, angle);
    canvas.translate(-pivot);
}

void scale(QPainter& canvas, double sx, double sy) {
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    canvas.scale(sx, sy);
}

RoundedRect RoundedRect::uniform(const QRectF& rect, double radius) {
    return elliptical(rect, radius, radius);
}

RoundedRect RoundedRect::elliptical(const QRectF& rect, double rx, double ry) {
    const QSizeF r(rx, ry);
    return {rect, r, r, r, r};
}

QPainterPath RoundedRect::path() const {
    const QRectF r = rect.normalized();
    const auto clean = [](QSizeF s) { return QSizeF(std::max(0.0, s.width()), std::max(0.0, s.height())); };
    QSizeF tl = clean(topLeft), tr = clean(topRight), br = clean(bottomRight), bl = clean(bottomLeft);
    // Corners that would overlap shrink by one common factor, as the canvas
    // shrinks radii that do not fit.
    double f = 1;
    // The factor can only shrink, so the tightest side decides for all corners: radii of 8 and 8
    // on a side of 10 give 0.625, making both 5.
    const auto fit = [&f](double side, double a, double b) {
        if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
    };
    fit(r.width(), tl.width(), tr.width());
    fit(r.width(), bl.width(), br.width());
    fit(r.height(), tl.height(), bl.height());
    fit(r.height(), tr.height(), br.height());
    tl *= f;
    tr *= f;
    br *= f;
    bl *= f;

    QPainterPath path;
    // Runs clockwise from the top edge. Qt measures arc angles counter-clockwise from the +x axis,
    // hence the sweeps of -90. A corner with either radius zero skips its arc and stays square.
    path.moveTo(r.left() + tl.width(), r.top());
    path.lineTo(r.right() - tr.width(), r.top());
    if (!tr.isEmpty())
        path.arcTo(QRectF(r.right() - 2 * tr.width(), r.top(), 2 * tr.width(), 2 * tr.height()), 90, -90);
    path.lineTo(r.right(), r.bottom() - br.height());
    if (!br.isEmpty())
        path.arcTo(QRectF(r.right() - 2 * br.width(), r.bottom() - 2 * br.height(), 2 * br.width(), 2 * br.height()), 0,
                   -90);
    path.lineTo(r.left() + bl.width(), r.bottom());
    if (!bl.isEmpty())
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl.height(), 2 * bl.width(), 2 * bl.height()), 270, -90);
    path.lineTo(r.left(), r.top() + tl.height());
    if (!tl.isEmpty()) path.arcTo(QRectF(r.left(), r.top(), 2 * tl.width(), 2 * tl.height()), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace zivo::buddy::paint
