#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zivo::my_buddy {

// "Your buddy": his preview (a tap opens the wardrobe), boy or girl, the
// voice note after a switch, his name, the wardrobe and what he wears.
class BuddyCard final : public QWidget {
public:
    struct Actions {
        std::function<void(BuddyCharacter)> switchCharacter;
        std::function<void()> openWardrobe;
        // Whether the screen sits in a room of the main window.
        std::function<bool()> hosted;
        // The note on the voice that came with the last switch, if it shows.
        std::function<QString()> voiceNote;
    };

    BuddyCard(BuddyCardLinks links, Actions actions);

    void showSettings(const BuddySettings& settings);

    // As narrow as the preview above the controls, which is how the card
    // lays them out where they do not fit side by side.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveName();

    BuddyCardLinks links_;
    Actions actions_;
    QBoxLayout* across_ = nullptr;
    QBoxLayout* controls_ = nullptr;
    QWidget* previewSlot_ = nullptr;
    QWidget* preview_ = nullptr;
    QString previewShown_;  // the character, outfit and size the preview was built for
    QPushButton* boy_ = nullptr;
    QPushButton* girl_ = nullptr;
    QLabel* voiceNoteLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* wearing_ = nullptr;
};

}  // namespace zivo::my_buddy
