#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace zivo::my_buddy {

class RowButton;

// "Your birthday": the day (its row opens a date picker), an add mark while
// it is not set and a clear button once it is.
class BirthdayCard final : public QWidget {
public:
    explicit BirthdayCard(BuddyCardLinks links);

    void showSettings(const BuddySettings& settings);

private:
    void pickBirthday();

    BuddyCardLinks links_;
    RowButton* birthday_ = nullptr;
    QLabel* birthdayAdd_ = nullptr;
    QToolButton* clearBirthday_ = nullptr;
};

}  // namespace zivo::my_buddy
