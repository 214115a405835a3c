#pragma once

#include <QMargins>
#include <QWidget>

namespace zivo::home {

// The glass every workspace panel sits on: corners of 24 points, a faint
// white fill and border after the theme, the child inside the padding.
class GlassPanel final : public QWidget {
public:
    explicit GlassPanel(QWidget* child, QMargins padding = QMargins(14, 14, 14, 14), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zivo::home
