#pragma once

#include "app/home/room_pill.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::home {

// The room ids others open by name.
namespace room {
inline const QString kHome = QStringLiteral("home");
inline const QString kNotes = QStringLiteral("notes");
inline const QString kReminders = QStringLiteral("reminders");
inline const QString kMemory = QStringLiteral("memory");
inline const QString kMail = QStringLiteral("mail");
inline const QString kBuddy = QStringLiteral("buddy");
inline const QString kWardrobe = QStringLiteral("wardrobe");
inline const QString kSkills = QStringLiteral("skills");
inline const QString kDevices = QStringLiteral("devices");
inline const QString kVoice = QStringLiteral("voice");
}  // namespace room

// What the pills' badges count. Memory and mail stay none while their
// rooms have nothing to report.
struct RoomBadges {
    int notes = 0;
    int openReminders = 0;
    std::optional<int> memoryOpen;
    int unreadImportantMail = 0;
};

// How the workspace frames what a room's factory makes.
enum class RoomFrame {
    own,            // the room lays out its own panels
    glass,          // one glass panel, edge to edge
    scrolledGlass,  // the same, scrolling within the room
};

// One room: its pill, and how its content is framed. Whoever makes the
// content is handed to the workspace by the room's id; without one, or while
// it makes none, the room shows a placeholder of its label and glyph.
struct RoomEntry {
    QString id;
    QString label;
    char16_t glyph = 0;
    RoomFrame frame = RoomFrame::own;
    std::optional<int> (*badge)(const RoomBadges&) = nullptr;  // no badge without it
};

// Every room, in the room bar's order; the first is the home room.
const std::vector<RoomEntry>& roomTable();

// The ten pills, built afresh from the counts.
std::vector<RoomPill> roomPills(const RoomBadges& badges);

// The room a room id shows: any id outside the table shows the home room.
const RoomEntry& shownRoomEntry(const QString& id);
QString shownRoom(const QString& id);

}  // namespace zivo::home
