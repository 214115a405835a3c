#pragma once

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_renderer.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

namespace zivo::buddy::bench {

// One repaint of a buddy view per iteration: clear the backing image, draw
// frame i of `frameAt`. Reads the state's first two arguments: the height in
// points x 10 and the device pixel ratio. Answers the case's label,
// "W x H pt at DPR D".
template <typename FrameAt>
QString paintFrames(benchmark::State& state, MascotRenderer& renderer, FrameAt frameAt) {
    const double height = double(state.range(0)) / 10;
    const double dpr = double(state.range(1));
    const QSizeF size(height * aspectRatio(MascotLayout::character), height);
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    std::size_t i = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        renderer.paint(canvas, size, frameAt(i++));
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    return QStringLiteral("%1 x %2 pt at DPR %3").arg(size.width()).arg(height).arg(dpr);
}

}  // namespace zivo::buddy::bench
