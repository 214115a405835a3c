// Milliseconds per frame of the organic window at 1100 x 760 points: the
// outline build, the whole frame computation and the painting at device
// pixel ratios 1 and 2, during the open animation and while listening. One
// JSON object per case on standard output.

#include "app/window/organic_painters.h"
#include "app/window/organic_window_state.h"
#include "app/window/outline/blob_builder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zivo::window;

class NoShell final : public WindowShell {
public:
    void setShape(std::vector<double>) override {}
    void flushShape() override {}
    void setButtonRects(std::vector<QRectF>) override {}
    void setCanvasSize(QSizeF, std::function<void(QPointF)>) override {}
    void windowInfo(std::function<void(std::optional<WindowInfo>)>) override {}
    void startDrag() override {}
    void closing() override {}
    void hideWindow() override {}
};

class NoTicker final : public FrameTicker {
public:
    void start() override {}
    void stop() override {}
    bool running() const override { return false; }
};

void report(const std::string& name, const std::string& phase, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    std::printf("{\"case\": \"%s\", \"phase\": \"%s\", \"frames\": %zu, \"median_ms\": %.4f, \"p95_ms\": %.4f}\n",
                name.c_str(), phase.c_str(), samples.size(), median, p95);
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One phase: `frames` frames of 1/60 s of a window set up by `prepare`,
// painted at one pixel ratio and then, from the start again, at the other: a
// window paints at one ratio, so what it keeps between frames is kept here.
void measure(const std::string& phase, const std::function<void(OrganicWindowState&)>& prepare, int frames,
             bool print) {
    const QSizeF canvas(1100, 760);
    std::vector<double> outline, frame, paint[2];
    for (int d = 0; d < 2; ++d) {
        NoShell shell;
        NoTicker ticker;
        OrganicWindowState state(shell, ticker, {});
        state.mount();
        state.setCanvasSize(canvas);
        prepare(state);
        BlobBuilder builder;
        QImage image(canvas.toSize() * (d + 1), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(d + 1);
        double elapsed = 0;
        for (int i = 0; i < frames; ++i) {
            elapsed += 1.0 / 60;
            const double tick = millisecondsOf([&] { state.tick(elapsed); });
            if (d == 0) {
                frame.push_back(tick);
                const auto lobes = state.unfoldedLobes();
                outline.push_back(
                    millisecondsOf([&] { builder.build(lobes, {.phase = state.phase(), .wobble = state.wobble()}); }));
            }
            paint[d].push_back(millisecondsOf([&] {
                image.fill(Qt::transparent);
                QPainter painter(&image);
                paintOrganicBody(painter, state.frame());
                paintOrb(painter, state.frame().zones.orbRect, state.frame());
                paintOrganicEdge(painter, state.frame());
            }));
        }
    }
    if (!print) return;
    report("outline build", phase, outline);
    report("frame computation", phase, frame);
    report("painting at ratio 1", phase, paint[0]);
    report("painting at ratio 2", phase, paint[1]);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A warm-up round first, then the measured one; the open animation's
    // figures are those of the last of ten openings of 900 ms.
    for (const bool print : {false, true}) {
        for (int opening = 0; opening < 10; ++opening)
            measure(
                "open", [](OrganicWindowState& state) { state.start(); }, 54, print && opening == 9);
        measure(
            "listening",
            [](OrganicWindowState& state) {
                state.jumpOpenTo(1);
                state.setVoice({ZivoVoiceState::listening, 0.6, false});
            },
            300, print);
    }
    return 0;
}
