#pragma once

#include "app/ui/companion_painter.h"

#include <QWidget>

namespace zivo::ui {

// The companion as a widget of 260 x 190 points, read as an image by
// assistive technology. It repaints only when a flag changes.
class ZivoCharacter final : public QWidget {
public:
    explicit ZivoCharacter(QWidget* parent = nullptr);

    void setState(bool listening, bool speaking);
    QSize sizeHint() const override { return {260, 190}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompanionPainter painter_;
};

}  // namespace zivo::ui
