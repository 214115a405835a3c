/*
 * Lays out a MascotView on a rounded card and paints the card's gradient behind it. The
 * constructor derives each measure from the size setting and places the view once, which suffices
 * because the widget's size is fixed. paintEvent() draws only the card; the buddy is a child
 * widget and paints itself on top.
 */
#include "app/buddy_stage/views/wardrobe_preview.h"

#include "app/buddy_stage/mascot_view_rules.h"
#include "app/ui/workspace_colours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zivo::buddy_stage {

namespace {

// Lengths are fractions of the size. At 150 the card is 135 × 150 with corners of 18, and the
// buddy is 129 high and stands 6 above the bottom.
constexpr double kWidth = 0.9;
constexpr double kRadius = 0.12;
constexpr double kBuddyHeight = 0.86;
constexpr double kBottomPad = 0.04;
constexpr double kDarkOpacity = 0.22;
constexpr double kLightOpacity = 0.14;
constexpr QRgb kGradient[] = {ui::colour::kBrandStart, ui::colour::kBrandMid, ui::colour::kBrandEnd};
constexpr double kGradientOpacity[] = {1, 0.8, 1};

}  // namespace

WardrobePreview::WardrobePreview(const MascotView::Services& services, const Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    const double s = settings.size;
    setFixedSize(int(std::lround(kWidth * s)), int(std::lround(s)));
    MascotViewSettings buddy{.state = settings.state,
                             .character = settings.character,
                             .outfit = settings.outfit,
                             .height = kBuddyHeight * s,
                             .emotion = buddy::MascotEmotion::none,
                             .signText = std::nullopt,
                             .onTap = settings.onTap};
    // Set before the settings are moved into the view on the next line.
    buddy.semanticLabel = wardrobePreviewLabel(settings.outfit);
    // The parent given here owns the view and deletes it.
    view_ = new MascotView(services, std::move(buddy), this);
    view_->move((width() - view_->width()) / 2, height() - int(std::lround(kBottomPad * s)) - view_->height());
}

double WardrobePreview::radius() const {
    return kRadius * settings_.size;
}

double WardrobePreview::gradientOpacity() const {
    // Read at each paint, so a changed palette takes effect with the next one.
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    return dark ? kDarkOpacity : kLightOpacity;
}

void WardrobePreview::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    const double a = gradientOpacity();
    for (int i = 0; i < 3; ++i) {
        QColor color = QColor::fromRgba(kGradient[i]);
        // The middle stop is weaker: on a dark palette 0.22 × 0.8 = 0.176.
        color.setAlphaF(float(a * kGradientOpacity[i]));
        // Stops at 0, 0.5 and 1; whole-number division would put the middle one at 0.
        gradient.setColorAt(i / 2.0, color);
    }
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius(), radius());
    canvas.fillPath(card, gradient);
}

}  // namespace zivo::buddy_stage
