#pragma once

#include "app/delivery/delivery_lines.h"

namespace zivo::delivery::testing {

// Lines that say what was asked for, so a scenario can tell them apart:
// "speech:TITLE:LEVEL", "nudgeN:TITLE", "snooze:" and the minutes, "done",
// "dismissed".
class StandInLines final : public DeliveryLines {
public:
    QString reminderSpeech(const QString& title, const std::optional<QString>&, int nudgeLevel) override {
        return QStringLiteral("speech:%1:%2").arg(title).arg(nudgeLevel);
    }
    QString nudge(int level, const QString& title) override {
        return QStringLiteral("nudge%1:%2").arg(level).arg(title);
    }
    QString snoozeReaction(Microseconds duration) override {
        return QStringLiteral("snooze:") + reminders::BuddyLines::formatMinutes(duration);
    }
    QString done() override { return QStringLiteral("done"); }
    QString dismissed() override { return QStringLiteral("dismissed"); }
};

}  // namespace zivo::delivery::testing
