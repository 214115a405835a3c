#include "app/home/rooms.h"

#include "app/ui/room_glyphs.h"

namespace zivo::home {

std::vector<RoomPill> roomPills(const RoomBadges& badges) {
    std::optional<int> mail;
    if (badges.unreadImportantMail >= 1) mail = badges.unreadImportantMail;
    return {
        {room::kHome, QStringLiteral("Home"), ui::glyph::kHome, std::nullopt},
        {room::kNotes, QStringLiteral("Notes"), ui::glyph::kStickyNote, badges.notes},
        {room::kReminders, QStringLiteral("Reminders"), ui::glyph::kAlarm, badges.openReminders},
        {room::kMemory, QStringLiteral("Memory"), ui::glyph::kAutoStories, badges.memoryOpen},
        {room::kMail, QStringLiteral("Mail"), ui::glyph::kMail, mail},
        {room::kBuddy, QStringLiteral("My Buddy"), ui::glyph::kFace, std::nullopt},
        {room::kWardrobe, QStringLiteral("Wardrobe"), ui::glyph::kCheckroom, std::nullopt},
        {room::kSkills, QStringLiteral("Skills"), ui::glyph::kAutoAwesome, std::nullopt},
        {room::kDevices, QStringLiteral("Devices"), ui::glyph::kDevicesOther, std::nullopt},
        {room::kVoice, QStringLiteral("Voice"), ui::glyph::kRecordVoiceOver, std::nullopt},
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
