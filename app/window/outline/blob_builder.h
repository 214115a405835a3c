#pragma once

#include "app/window/outline/blob_field.h"
#include "app/window/outline/blob_geometry.h"
#include "app/window/outline/lobe.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zivo::window {

struct BlobOptions {
    // The exact point count of a non-empty outline (fewer than 3: empty).
    int outlinePoints = 180;
    // Moves the wobble pattern along the edge.
    double phase = 0;
    // Relative amplitude of the edge wobble; 0 for none.
    double wobble = 0;
};

// Traces the iso-line at 1 of the lobes' field into an outline of evenly
// spaced points and a smooth path. Runs once or twice per animation frame, so
// the grid and edge arrays live here and are reused (grown, never shrunk).
// One builder serves one thread at a time.
class BlobBuilder {
public:
    BlobGeometry build(std::span<const Lobe> lobes, const BlobOptions& options = {});

private:
    bool fillGrid();
    void march();
    void link(std::int32_t a, std::int32_t b);
    QPointF edgePoint(std::int32_t edge) const;
    // The loop with the largest enclosed area, in walk order; its signed
    // shoelace sum in `sum`.
    std::vector<QPointF> largestLoop(double& sum);
    std::int32_t nextEdge(std::int32_t current, std::int32_t previous) const;
    std::vector<QPointF> resample(const std::vector<QPointF>& loop, int count) const;
    void project(std::vector<QPointF>& points) const;
    void addWobble(std::vector<QPointF>& points, double wobble, double phase) const;

    BlobField field_;
    // The fine grid of the current call.
    double x0_ = 0, y0_ = 0, h_ = 0;
    int cols_ = 0, rows_ = 0;
    std::int32_t horizontalEdges_ = 0;
    std::vector<double> values_, colPow_, rowPow_;
    std::vector<std::int32_t> adj_;
    std::vector<double> edgeX_, edgeY_;
    std::vector<std::int32_t> touched_;
    std::vector<std::uint8_t> visited_;
};

}  // namespace zivo::window
