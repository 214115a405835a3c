/*
 * Gives the paint tests a painter whose operations are recorded, with lookups by colour or by a
 * condition and comparisons with a tolerance. A test draws on the canvas, the device collects the
 * operations, and ops() or a filter reads them back in drawing order.
 */
#pragma once

#include "app/buddy/paint/mascot_ink.h"
#include "testing/paint/qt_warning_guard.h"
#include "testing/paint/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zivo::buddy::paint {

using zivo::testing::PaintOp;

// A canvas on a recording device, with an ink; the test fails on any Qt
// warning, including a painter that ends with unbalanced saves.
class PaintTest : public ::testing::Test {
protected:
    // Ending the painter here lets its warnings come while the guard still exists.
    void TearDown() override {
        if (canvas.isActive()) canvas.end();
    }

    const std::vector<PaintOp>& ops() const { return device.ops(); }
    // Returns copies, so a result stays usable after restart() has cleared the device, unlike the
    // reference from ops().
    std::vector<PaintOp> opsWhere(const std::function<bool(const PaintOp&)>& keep) const {
        std::vector<PaintOp> out;
        for (const PaintOp& op : ops())
            if (keep(op)) out.push_back(op);
        return out;
    }
    std::vector<PaintOp> fillsIn(QRgb color) const {
        return opsWhere([color](const PaintOp& op) { return op.filled() && op.fillColor() == color; });
    }
    std::vector<PaintOp> strokesIn(QRgb color) const {
        return opsWhere([color](const PaintOp& op) { return op.stroked() && op.penColor() == color; });
    }
    void restart() {
        // The painter must let go of the device before it can begin again; begin() also resets
        // transform, clip and pen.
        if (canvas.isActive()) canvas.end();
        device.clear();
        canvas.begin(&device);
    }

    // Order matters: members are destroyed in reverse, so the painter goes before its device and
    // the guard goes last.
    zivo::testing::QtWarningGuard warnings;
    zivo::testing::RecordingPaintDevice device;
    QPainter canvas{&device};
    MascotInk ink;
};

inline bool near(double a, double b, double tolerance = 1e-6) {
    // A NaN on either side makes this false, so it never passes as near.
    return std::abs(a - b) <= tolerance;
}

inline ::testing::AssertionResult pointNear(QPointF actual, QPointF expected, double tolerance = 1e-6) {
    if (near(actual.x(), expected.x(), tolerance) && near(actual.y(), expected.y(), tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not near (" << expected.x()
                                         << ", " << expected.y() << ")";
}

}  // namespace zivo::buddy::paint
