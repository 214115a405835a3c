/*
 * Supplies the words the buddy says or shows at each turn of a delivery, behind an interface that
 * keeps its user independent of where the phrases come from. The implementation here holds no
 * state of its own and forwards each request unchanged to a shared phrase source.
 */
#pragma once

#include "app/base/local_date_time.h"
#include "app/reminders/plan/buddy_lines.h"

#include <QString>

#include <optional>

namespace zivo::delivery {

// The phrase picker of the delivery: what the buddy says on stage.
class DeliveryLines {
public:
    virtual ~DeliveryLines() = default;
    virtual QString reminderSpeech(const QString& title, const std::optional<QString>& userName, int nudgeLevel) = 0;
    virtual QString nudge(int level, const QString& title) = 0;
    virtual QString snoozeReaction(Microseconds duration) = 0;
    virtual QString done() = 0;
    virtual QString dismissed() = 0;
};

// The buddy's own lines, picked at random.
class BuddyDeliveryLines final : public DeliveryLines {
public:
    explicit BuddyDeliveryLines(reminders::BuddyLines& lines) : lines_(lines) {}

    QString reminderSpeech(const QString& title, const std::optional<QString>& userName, int nudgeLevel) override {
        return lines_.reminderSpeech(title, userName, nudgeLevel);
    }
    QString nudge(int level, const QString& title) override { return lines_.nudge(level, title); }
    QString snoozeReaction(Microseconds duration) override { return lines_.snoozeReaction(duration); }
    QString done() override { return lines_.done(); }
    QString dismissed() override { return lines_.dismissed(); }

private:
    // Held by reference and not owned, so the phrase source has to outlive this adapter and
    // whoever speaks through it.
    reminders::BuddyLines& lines_;
};

}  // namespace zivo::delivery
