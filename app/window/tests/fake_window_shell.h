/*
 * Test doubles that stand in for the host window and the frame clock. Each shell call appends its
 * name to one shared log, so a test can check order across methods, while arguments go to separate
 * lists and callbacks are held until the test runs them. The ticker drives nothing by itself: a
 * test moves `elapsed` and passes it to the state under test.
 */
#pragma once

#include "app/window/organic_window_state.h"
#include "app/window/window_shell.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::window::testing {

// Records what the frame asks of the host; the test answers the two
// questions when it likes.
class FakeWindowShell final : public WindowShell {
public:
    void setShape(std::vector<double> points) override {
        calls.push_back(QStringLiteral("setShape"));
        shapes.push_back(std::move(points));
    }
    void flushShape() override { calls.push_back(QStringLiteral("flushShape")); }
    void setButtonRects(std::vector<QRectF> rects) override {
        calls.push_back(QStringLiteral("setButtonRects"));
        buttonRects.push_back(std::move(rects));
    }
    void setCanvasSize(QSizeF size, std::function<void(QPointF)> onOffset) override {
        calls.push_back(QStringLiteral("setCanvasSize"));
        canvasRequests.push_back(size);
        // A second request replaces a callback that was not yet answered, so answer the first one
        // before causing another.
        pendingOffset = std::move(onOffset);
    }
    void windowInfo(std::function<void(std::optional<WindowInfo>)> onInfo) override {
        calls.push_back(QStringLiteral("windowInfo"));
        pendingInfo = std::move(onInfo);
    }
    void startDrag() override { calls.push_back(QStringLiteral("startDrag")); }
    void closing() override { calls.push_back(QStringLiteral("closing")); }
    void hideWindow() override { calls.push_back(QStringLiteral("hideWindow")); }

    // Counts exact matches in the log, so the names logged above must stay equal to the strings
    // tests pass.
    int count(const QString& method) const {
        int n = 0;
        for (const QString& call : calls) n += call == method ? 1 : 0;
        return n;
    }

    std::vector<QString> calls;
    std::vector<std::vector<double>> shapes;
    std::vector<std::vector<QRectF>> buttonRects;
    std::vector<QSizeF> canvasRequests;
    std::function<void(QPointF)> pendingOffset;
    std::function<void(std::optional<WindowInfo>)> pendingInfo;
};

class FakeTicker final : public FrameTicker {
public:
    void start() override {
        running_ = true;
        // Time counts from the latest start; stopping leaves the last value readable.
        elapsed = 0;
    }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }

    // The ticker's time since it started, which the test moves on.
    double elapsed = 0;

private:
    bool running_ = false;
};

}  // namespace zivo::window::testing
