#pragma once

#include "app/buddy_stage/views/mascot_view.h"
#include "app/ui/tap_ripple.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace zivo::buddy_stage {

// One card of a buddy gallery: a buddy in a box 0.8 × `size` wide and `size`
// high, his name below, on a soft rounded card; a tap calls `onTap` when
// given.
class GalleryCard : public QWidget {
    Q_OBJECT
public:
    GalleryCard(const MascotView::Services& services, MascotViewSettings buddy, const QString& label, double size,
                std::function<void()> onTap, QWidget* parent = nullptr);

    const MascotView& view() const { return *view_; }
    QString label() const;
    const ui::TapRipple& ripple() const { return ripple_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MascotView* view_;
    QLabel* label_;
    std::function<void()> onTap_;
    bool pressed_ = false;
    ui::TapRipple ripple_{*this};
};

// Cards in rows, each row centred, 12 apart both ways; its height follows
// from its width.
class GalleryFlow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryFlow(QWidget* parent = nullptr) : QWidget(parent) {}

    void add(GalleryCard* card);
    const std::vector<GalleryCard*>& cards() const { return cards_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the cards out for `width`; answers the height they take.
    int place(int width, bool move) const;

    std::vector<GalleryCard*> cards_;
};

}  // namespace zivo::buddy_stage
