#pragma once

#include "app/window/outline/lobe.h"

#include <cstddef>
#include <span>
#include <vector>

namespace zivo::window {

// The implicit field in which every lobe contributes: a lobe's term is 1 on
// its own edge and above 1 inside, and the outline is where the sum is 1.
// Loading reuses the arrays (they grow, never shrink), so a frame allocates
// nothing here.
class BlobField {
public:
    static constexpr double kMaxTerm = 1e8;

    BlobField();

    // Skips lobes with tiny or non-finite radii or a non-finite centre; a bad
    // exponent (not finite, not above 0.5) becomes 2.
    void load(std::span<const Lobe> lobes);
    std::size_t count() const { return count_; }

    double eval(double x, double y) const;
    // The lobe sizes sqrt(rx * ry) weighted by each lobe's term; 0 far away.
    double localSize(double x, double y) const;

    // |u|^n of lobe i, with the common exponents spared the general power.
    double powPart(std::size_t i, double u) const;
    // Lobe i's term for s = |u|^n + |v|^n.
    double termOfSum(std::size_t i, double s) const;
    double term(std::size_t i, double x, double y) const;

    double centreX(std::size_t i) const { return cx_[i]; }
    double centreY(std::size_t i) const { return cy_[i]; }
    double inverseRx(std::size_t i) const { return irx_[i]; }
    double inverseRy(std::size_t i) const { return iry_[i]; }

private:
    enum Kind : unsigned char { kEllipse, kSquircle, kGeneral };
    void grow(std::size_t size);

    std::vector<double> cx_, cy_, irx_, iry_, n_, negTwoOverN_, size_;
    std::vector<Kind> kind_;
    std::size_t count_ = 0;
};

}  // namespace zivo::window
