/*
 * Holds the one table of rooms and answers from it: the pills of the room bar with their current
 * counts, and the entry an id leads to. Pills come out in table order, so moving a row moves its
 * pill. A new room needs a row here, or its id falls back to the home room.
 */
#include "app/home/rooms.h"

#include "app/ui/room_glyphs.h"

#include <algorithm>

namespace zivo::home {

const std::vector<RoomEntry>& roomTable() {
    using Badge = std::optional<int>;
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid. The badge functions capture nothing, which lets them be stored as plain function
    // pointers.
    static const std::vector<RoomEntry> rooms = {
        {room::kHome, QStringLiteral("Home"), ui::glyph::kHome},
        {room::kNotes, QStringLiteral("Notes"), ui::glyph::kStickyNote, RoomFrame::own,
         [](const RoomBadges& b) -> Badge { return b.notes; }},
        {room::kReminders, QStringLiteral("Reminders"), ui::glyph::kAlarm, RoomFrame::glass,
         [](const RoomBadges& b) -> Badge { return b.openReminders; }},
        // Its cards carry their own glass.
        {room::kMemory, QStringLiteral("Memory"), ui::glyph::kAutoStories, RoomFrame::own,
         [](const RoomBadges& b) { return b.memoryOpen; }},
        {room::kMail, QStringLiteral("Mail"), ui::glyph::kMail, RoomFrame::glass,
         [](const RoomBadges& b) { return b.unreadImportantMail >= 1 ? Badge(b.unreadImportantMail) : std::nullopt; }},
        {room::kBuddy, QStringLiteral("My Buddy"), ui::glyph::kFace, RoomFrame::glass},
        {room::kWardrobe, QStringLiteral("Wardrobe"), ui::glyph::kCheckroom, RoomFrame::glass},
        {room::kSkills, QStringLiteral("Skills"), ui::glyph::kAutoAwesome, RoomFrame::scrolledGlass},
        {room::kDevices, QStringLiteral("Devices"), ui::glyph::kDevicesOther},
        {room::kVoice, QStringLiteral("Voice"), ui::glyph::kRecordVoiceOver},
    };
    return rooms;
}

std::vector<RoomPill> roomPills(const RoomBadges& badges) {
    std::vector<RoomPill> pills;
    for (const RoomEntry& room : roomTable()) {
        // A room without a badge function gets no count. Zero differs by room: no notes gives a
        // badge of 0, while no unread important mail gives none.
        pills.push_back({room.id, room.label, room.glyph, room.badge ? room.badge(badges) : std::nullopt});
    }
    return pills;
}

const RoomEntry& shownRoomEntry(const QString& id) {
    const std::vector<RoomEntry>& rooms = roomTable();
    const auto known = std::find_if(rooms.begin(), rooms.end(), [&id](const RoomEntry& room) { return room.id == id; });
    // The fallback is whatever row stands first, so the home room must keep that place and the
    // table must not be empty.
    return known == rooms.end() ? rooms.front() : *known;
}

QString shownRoom(const QString& id) {
    return shownRoomEntry(id).id;
}

}  // namespace zivo::home
