#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;

namespace zivo::my_buddy {

// "When a reminder goes off": popping up over other apps (on a phone), the
// quiet hours and the vibration (on a phone or tablet).
class DeliveryCard final : public QWidget {
public:
    DeliveryCard(BuddyCardLinks links, std::function<void(bool on)> setPopUp);

    void showSettings(const BuddySettings& settings);

private:
    BuddyCardLinks links_;
    QAbstractButton* popUp_ = nullptr;
    QComboBox* vibration_ = nullptr;
};

}  // namespace zivo::my_buddy
