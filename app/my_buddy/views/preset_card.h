#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/views/mascot_view.h"

#include <QAbstractButton>

#include <optional>

class QLabel;

namespace zivo::my_buddy {

// One look of the wardrobe: the buddy idling in it over its title. Locked,
// the buddy fades behind a lock, the lock text follows the title and taps
// are refused.
class PresetCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString title;
        buddy::Outfit outfit;
        buddy::MascotCharacter character;
        bool selected = false;
        std::optional<QString> lock{};
        bool compact = false;
    };

    PresetCard(const buddy_stage::MascotView::Services& services, Look look, QWidget* parent = nullptr);

    // The same card with another state: selected or locked.
    void setState(bool selected, std::optional<QString> lock);
    const Look& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QWidget* buddy_;
    QLabel* padlock_;
    QLabel* lockText_;
};

}  // namespace zivo::my_buddy
