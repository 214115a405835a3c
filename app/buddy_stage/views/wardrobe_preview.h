#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/views/mascot_view.h"

#include <QWidget>

#include <functional>

namespace zivo::buddy_stage {

// The buddy in an outfit on a soft coloured card `size` high and 0.9 × `size`
// wide, standing at its bottom.
class WardrobePreview : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        buddy::Outfit outfit{};
        buddy::MascotCharacter character = buddy::MascotCharacter::girl;
        double size = 150;
        buddy::MascotState state = buddy::MascotState::idle;
        std::function<void()> onTap{};
    };

    WardrobePreview(const MascotView::Services& services, const Settings& settings, QWidget* parent = nullptr);

    const MascotView& view() const { return *view_; }
    double radius() const;
    // The gradient's opacity: stronger on a dark palette.
    double gradientOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Settings settings_;
    MascotView* view_;
};

}  // namespace zivo::buddy_stage
