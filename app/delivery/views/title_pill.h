#pragma once

#include <QLabel>

namespace zivo::delivery {

// The in-window card's title (the phase, or the alert's heading) as white
// plain text on a pill in the brand gradient; a header for assistive tools.
class TitlePill : public QLabel {
    Q_OBJECT
public:
    explicit TitlePill(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zivo::delivery
