#pragma once

#include "app/desktop/native_bridge.h"

#include <QRect>
#include <QWidget>

namespace zivo::desktop {

// Stands in for the running buddy in the strip until the buddy's stage
// lands: a round marker, and the host told that clicks on it belong to the
// strip.
class BuddyStripPlaceholder : public QWidget {
    Q_OBJECT
public:
    static constexpr QRect kBuddyArea{40, 30, 100, 100};

    explicit BuddyStripPlaceholder(NativeBridge& bridge, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zivo::desktop
