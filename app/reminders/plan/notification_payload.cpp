/*
 * Writes a notification's payload as compact JSON and reads it back, rejecting text that cannot
 * identify a reminder.
 */
#include "app/reminders/plan/notification_payload.h"

#include "app/base/json_value.h"

namespace zivo::reminders {

QString NotificationPayload::encode() const {
    Json json = Json::object();
    json["reminderId"] = json::fromQString(reminderId);
    json["nudgeLevel"] = nudgeLevel;
    json["kind"] = json::fromQString(notificationKindName(kind));
    return QString::fromStdString(json.dump());
}

std::optional<NotificationPayload> NotificationPayload::decode(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value, which has to be ruled out
    // before any key is looked up.
    const Json json = Json::parse(text->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;

    const auto id = json.find("reminderId");
    if (id == json.end() || !id->is_string()) return std::nullopt;

    NotificationPayload payload;
    payload.reminderId = json::toQString(*id);

    const auto level = json.find("nudgeLevel");
    // A missing or null level keeps the default 0; one that yields no number rejects the whole
    // payload.
    if (level != json.end() && !level->is_null()) {
        const auto number = json::truncatedInt(*level);
        if (!number) return std::nullopt;
        payload.nudgeLevel = *number;
    }

    // The kind is treated more leniently than the level: absent, not text or unknown, it stays
    // main.
    const auto kind = json.find("kind");
    if (kind != json.end() && kind->is_string())
        payload.kind = notificationKindFromName(json::toQString(*kind)).value_or(NotificationKind::main);
    return payload;
}

}  // namespace zivo::reminders
