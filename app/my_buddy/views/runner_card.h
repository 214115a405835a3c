#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

namespace zivo::my_buddy {

// "Runner": whether the buddy runs along the screen, where he lives on the
// desktop, whether he reacts to the voice, his speed and how often he gets
// up to mischief.
class RunnerCard final : public QWidget {
public:
    explicit RunnerCard(BuddyCardLinks links);

    void showSettings(const BuddySettings& settings);

private:
    BuddyCardLinks links_;
    QAbstractButton* showRunner_ = nullptr;
    QWidget* homeRow_ = nullptr;
    QLabel* homeTitle_ = nullptr;
    QPushButton* backToStrip_ = nullptr;
    QWidget* reactsRow_ = nullptr;
    QAbstractButton* reacts_ = nullptr;
    QSlider* runSpeed_ = nullptr;
    QLabel* runSpeedValue_ = nullptr;
    QLabel* mischiefTitle_ = nullptr;
    QSlider* mischief_ = nullptr;
    QLabel* mischiefValue_ = nullptr;
};

}  // namespace zivo::my_buddy
