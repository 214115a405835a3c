#include "app/home/rooms.h"

#include "app/home/icons.h"

namespace zivo::home {

std::vector<RoomPill> roomPills(const RoomBadges& badges) {
    std::optional<int> mail;
    if (badges.unreadImportantMail >= 1) mail = badges.unreadImportantMail;
    return {
        {room::kHome, QStringLiteral("Home"), icon::kHome, std::nullopt},
        {room::kNotes, QStringLiteral("Notes"), icon::kStickyNote, badges.notes},
        {room::kReminders, QStringLiteral("Reminders"), icon::kAlarm, badges.openReminders},
        {room::kMemory, QStringLiteral("Memory"), icon::kAutoStories, badges.memoryOpen},
        {room::kMail, QStringLiteral("Mail"), icon::kMail, mail},
        {room::kBuddy, QStringLiteral("My Buddy"), icon::kFace, std::nullopt},
        {room::kWardrobe, QStringLiteral("Wardrobe"), icon::kCheckroom, std::nullopt},
        {room::kSkills, QStringLiteral("Skills"), icon::kAutoAwesome, std::nullopt},
        {room::kDevices, QStringLiteral("Devices"), icon::kDevicesOther, std::nullopt},
        {room::kVoice, QStringLiteral("Voice"), icon::kRecordVoiceOver, std::nullopt},
    };
}

QString shownRoom(const QString& id) {
    for (const QString* known : {&room::kNotes, &room::kReminders, &room::kMemory, &room::kMail, &room::kBuddy,
                                 &room::kWardrobe, &room::kSkills, &room::kDevices, &room::kVoice}) {
        if (id == *known) return id;
    }
    return room::kHome;
}

}  // namespace zivo::home
