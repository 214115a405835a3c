/*
 * Turns --date and --birthday into the day that unlocking is judged by, stopping at the first
 * problem and describing it in error.
 */
#include "app/tools/mascot_probe/wardrobe_dates.h"

namespace zivo::probe {

std::optional<WardrobeDay> readWardrobeDay(const ProbeArgs& args, QString* error) {
    const auto dateText = args.option(QStringLiteral("--date"));
    if (!dateText) {
        *error = QStringLiteral("--date YYYY-MM-DD is required");
        return std::nullopt;
    }
    const auto date = parseDate(*dateText);
    if (!date) {
        *error = QStringLiteral("--date is not a date YYYY-MM-DD: ") + *dateText;
        return std::nullopt;
    }
    WardrobeDay day{LocalDateTime::fromDate(std::chrono::local_days{*date}), std::nullopt};
    if (const auto birthdayText = args.option(QStringLiteral("--birthday"))) {
        day.birthday = parseDate(*birthdayText);
        // An unreadable birthday must fail here, since an empty one would otherwise pass for a
        // birthday that was not given.
        if (!day.birthday) {
            *error = QStringLiteral("--birthday is not a date YYYY-MM-DD: ") + *birthdayText;
            return std::nullopt;
        }
    }
    return day;
}

}  // namespace zivo::probe
