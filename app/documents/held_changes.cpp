#include "app/documents/held_changes.h"

#include "app/base/json_value.h"

#include <QSet>

namespace zivo::documents {

using reminders::Reminder;

int HeldChanges::size() const {
    return int(reminders.size() + deleted.size()) + (settings.empty() ? 0 : 1);
}

HeldChanges HeldChanges::between(const DocumentState& onDisk, const DocumentState& memory,
                                 const std::function<Json(const Reminder&)>& record) {
    HeldChanges held;
    QSet<QString> changed;
    for (const UnsavedChange& change : unsavedChanges(onDisk, memory)) {
        if (change.kind == UnsavedChange::Kind::deleted)
            held.deleted.append(change.reminderId);
        else if (change.kind != UnsavedChange::Kind::settings)
            changed.insert(change.reminderId);
    }
    for (const Reminder& reminder : memory.reminders) {
        // remove() answers true once: a reminder held twice in memory counts once.
        if (changed.remove(reminder.id())) held.reminders.append(record(reminder));
    }
    const Json before = onDisk.settings.toJson();
    const Json after = memory.settings.toJson();
    for (const auto& [key, value] : after.items()) {
        const auto it = before.find(key);
        if (it == before.end() || *it != value) held.settings[key] = value;
    }
    return held;
}

QString HeldChanges::toText() const {
    Json out = Json::object();
    Json list = Json::array();
    for (const Json& reminder : reminders) list.push_back(reminder);
    out["reminders"] = std::move(list);
    Json ids = Json::array();
    for (const QString& id : deleted) ids.push_back(json::fromQString(id));
    out["deleted"] = std::move(ids);
    out["settings"] = settings;
    return QString::fromStdString(out.dump(2));
}

std::optional<HeldChanges> HeldChanges::fromText(const QString& text) {
    const Json in = Json::parse(text.toStdString(), nullptr, false);
    if (!in.is_object()) return std::nullopt;
    HeldChanges held;
    if (const auto list = in.find("reminders"); list != in.end() && list->is_array())
        for (const Json& reminder : *list)
            if (reminder.is_object()) held.reminders.append(reminder);
    if (const auto ids = in.find("deleted"); ids != in.end() && ids->is_array())
        for (const Json& id : *ids)
            if (id.is_string()) held.deleted.append(json::toQString(id));
    if (const auto settings = in.find("settings"); settings != in.end() && settings->is_object())
        held.settings = *settings;
    return held;
}

}  // namespace zivo::documents
