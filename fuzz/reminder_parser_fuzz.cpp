// Reminders written in plain words, as the user types or says them.
#include <cstddef>
#include <cstdint>

#include "app/reminders/parser/reminder_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zivo::LocalZone zone = zivo::LocalZone::utc();
    static const auto now = *zivo::LocalDateTime::parse(u"2026-03-10T09:00:00", zone);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)zivo::reminders::parseReminder(text, now, zone);
    return 0;
}
