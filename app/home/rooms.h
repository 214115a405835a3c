#pragma once

#include "app/home/room_pill.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::home {

// The room ids, in the room bar's order.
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

// The ten pills, built afresh from the counts.
std::vector<RoomPill> roomPills(const RoomBadges& badges);

// The room a room id shows: any id outside the table shows the home room.
QString shownRoom(const QString& id);

}  // namespace zivo::home
