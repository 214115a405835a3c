#pragma once

#include <functional>

namespace zivo::buddy {

// Runs `paint` on a thread of the global thread pool and returns once it is
// done. Qt's raster engine splits every fill taller than about a hundred
// spans across that pool unless it already runs on one of its threads; for
// many small transformed images a frame, the wake-ups of each split cost more
// than the drawing they share. Drawn on one pool thread, the same calls make
// the same pixels with one hand-over. On a pool thread already, or when no
// pool thread is free (the caller never waits behind other work), it runs on
// the calling thread. The caller's objects are only touched by `paint` while
// the caller waits.
void paintOnPoolThread(const std::function<void()>& paint);

}  // namespace zivo::buddy
