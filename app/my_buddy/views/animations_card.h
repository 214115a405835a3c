#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zivo::my_buddy {

// "Animations": every state and feeling of the buddy in what he wears
// today, built only while the preview is open; its header's button opens
// and hides it.
class AnimationsCard final : public QWidget {
public:
    explicit AnimationsCard(BuddyCardLinks links);

    // The button for the card's header.
    QPushButton* toggleButton() const { return toggle_; }
    void showSettings(const BuddySettings& settings);

private:
    void showGallery(const BuddySettings& settings);

    BuddyCardLinks links_;
    bool open_ = false;
    QString galleryShown_;  // the character and outfit the gallery was built for
    QPushButton* toggle_ = nullptr;
    QLabel* galleryClosed_ = nullptr;
    QWidget* galleryBox_ = nullptr;
};

}  // namespace zivo::my_buddy
