#pragma once

#include <QAbstractButton>

namespace zivo::ui {

// A painted switch: a green track with a white thumb when on, the theme's
// off track and thumb when off, faded while disabled.
class Switch final : public QAbstractButton {
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zivo::ui
