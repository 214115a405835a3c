#pragma once

#include "app/buddy/model/viseme.h"

#include <QString>

namespace zivo::buddy {

// One mouth position: a viseme and how far it is open (0 closed .. 1 open).
struct MouthShape {
    Viseme viseme = Viseme::rest;
    double openness = 0;

    // The closed rest shape.
    static constexpr MouthShape rest() { return {}; }

    // "MouthShape(wide, 0.50)"
    QString toString() const;

    friend bool operator==(const MouthShape&, const MouthShape&) = default;
};

}  // namespace zivo::buddy
