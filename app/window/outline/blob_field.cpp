/*
 * Turns lobes into a sum of inverse-square terms that callers sample point by point. load must run
 * first: it stores reciprocals and exponents in parallel arrays, and eval and localSize then walk
 * the first count_ slots through term, which joins powPart and termOfSum.
 */
#include "app/window/outline/blob_field.h"

#include <algorithm>
#include <cmath>

namespace zivo::window {

BlobField::BlobField() {
    grow(8);
}

void BlobField::grow(std::size_t size) {
    for (auto* array : {&cx_, &cy_, &irx_, &iry_, &n_, &negTwoOverN_, &size_}) array->resize(size);
    kind_.resize(size);
}

// Slots are numbered by usable lobes, so after a skipped lobe index i no longer matches the input
// position. Growing to the full input size beforehand keeps i in range; slots from count_ on may
// hold old values.
void BlobField::load(std::span<const Lobe> lobes) {
    count_ = 0;
    if (lobes.size() > cx_.size()) grow(lobes.size());
    for (const Lobe& lobe : lobes) {
        const bool usable = std::isfinite(lobe.rx) && std::isfinite(lobe.ry) && lobe.rx > 1e-6 && lobe.ry > 1e-6 &&
                            std::isfinite(lobe.centre.x()) && std::isfinite(lobe.centre.y());
        if (!usable) continue;
        const double n = std::isfinite(lobe.n) && lobe.n > 0.5 ? lobe.n : 2.0;
        const std::size_t i = count_++;
        cx_[i] = lobe.centre.x();
        cy_[i] = lobe.centre.y();
        irx_[i] = 1.0 / lobe.rx;
        iry_[i] = 1.0 / lobe.ry;
        n_[i] = n;
        negTwoOverN_[i] = -2.0 / n;
        size_[i] = std::sqrt(lobe.rx * lobe.ry);
        kind_[i] = std::abs(n - 2) < 1e-9 ? kEllipse : std::abs(n - 4) < 1e-9 ? kSquircle : kGeneral;
    }
}

double BlobField::powPart(std::size_t i, double u) const {
    switch (kind_[i]) {
        case kEllipse:
            return u * u;
        case kSquircle: {
            const double u2 = u * u;
            return u2 * u2;
        }
        case kGeneral:
            break;
    }
    return std::pow(std::abs(u), n_[i]);
}

// Computes s^(-2/n), so twice as far out the term is a quarter: u = 2, v = 0 gives 1/4 for n = 2
// and 1/sqrt(16) for n = 4.
double BlobField::termOfSum(std::size_t i, double s) const {
    // At the centre s is 0; the cap keeps localSize from dividing infinity by infinity.
    if (s <= 1e-16) return kMaxTerm;
    double t = 0;
    switch (kind_[i]) {
        case kEllipse:
            t = 1.0 / s;
            break;
        case kSquircle:
            t = 1.0 / std::sqrt(s);
            break;
        case kGeneral:
            t = std::pow(s, negTwoOverN_[i]);
            break;
    }
    return std::min(t, kMaxTerm);
}

double BlobField::term(std::size_t i, double x, double y) const {
    return termOfSum(i, powPart(i, (x - cx_[i]) * irx_[i]) + powPart(i, (y - cy_[i]) * iry_[i]));
}

double BlobField::eval(double x, double y) const {
    double sum = 0;
    for (std::size_t i = 0; i < count_; ++i) sum += term(i, x, y);
    return sum;
}

double BlobField::localSize(double x, double y) const {
    double weights = 0;
    double sizes = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const double t = term(i, x, y);
        weights += t;
        sizes += t * size_[i];
    }
    return weights > 0 ? sizes / weights : 0;
}

}  // namespace zivo::window
