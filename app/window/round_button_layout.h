#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

namespace zivo::window {

enum class RoundButtonKind { mute, settings, close };

struct RoundButtonPlace {
    RoundButtonKind kind;
    QString label;
    QRectF rect;
    bool highlighted;
};

// The three round buttons around their lobe's centre, at scale k.
std::array<RoundButtonPlace, 3> roundButtonLayout(QPointF anchor, double k, bool muted);

}  // namespace zivo::window
