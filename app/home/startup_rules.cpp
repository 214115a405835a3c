/*
 * Builds the start-up's notices, log lines and spoken lines, and reads stored or received JSON
 * without letting odd shapes through. The functions keep no state and work only on their
 * arguments. The mail lines first ask `mailDeliveryText` whether the mail counts as single, then
 * add the sender or the number.
 */
#include "app/home/startup_rules.h"

namespace zivo::home {

namespace {

// Keeps "not known" apart from false, so the log line can tell the two.
QString flagText(std::optional<bool> value) {
    if (!value) return QStringLiteral("null");
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

Json legacyNotes(const std::optional<QString>& stored) {
    if (!stored) return Json::array();
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // not an array and so ends as the empty list.
    Json notes = Json::parse(stored->toStdString(), nullptr, false);
    return notes.is_array() ? notes : Json::array();
}

Json mapEntries(const Json& answer, const char* key) {
    Json out = Json::array();
    if (!answer.is_object()) return out;
    const auto list = answer.find(key);
    if (list == answer.end() || !list->is_array()) return out;
    for (const Json& entry : *list) {
        // Other entries are skipped and the order is kept: a list of a map, the number 3 and a map
        // yields the two maps.
        if (entry.is_object()) out.push_back(entry);
    }
    return out;
}

QString movedTasksNotice(int count) {
    // Only 1 takes the singular; 0 reads "0 tasks".
    return QStringLiteral("Moved %1 task%2 into Reminders.").arg(count).arg(count == 1 ? "" : "s");
}

QString permissionsLine(bool gated, const std::optional<PermissionStates>& snapshot, std::optional<bool> handsFree) {
    const QString none = QStringLiteral("null");
    return QStringLiteral("permissions gated=") + flagText(gated) + QStringLiteral(" mic=") +
           (snapshot ? snapshot->microphone : none) + QStringLiteral(" speech=") +
           (snapshot ? snapshot->speech : none) + QStringLiteral(" handsFree=") + flagText(handsFree);
}

QString mailSpokenLine(const std::vector<assistant::MailItem>& items, bool allowPrivateSpeech) {
    const assistant::MailDeliveryText text = assistant::mailDeliveryText(items);
    if (allowPrivateSpeech) {
        // `front()` needs at least one item, so an empty list must not count as single.
        return text.single ? QStringLiteral("Email from ") + items.front().firstName + QStringLiteral(": ") + text.text
                           : text.text;
    }
    return text.single ? QStringLiteral("An important email from ") + items.front().firstName + u'!'
                       : QString::number(items.size()) + QStringLiteral(" important emails!");
}

QString mailChatLine(const std::vector<assistant::MailItem>& items) {
    const assistant::MailDeliveryText text = assistant::mailDeliveryText(items);
    if (!text.single) return QStringLiteral("Mail: ") + text.text;
    const assistant::MailItem& mail = items.front();
    // Unlike the spoken line, this takes no privacy flag: a single mail is always written with its
    // full sender field and summary.
    return QStringLiteral("Mail: ") + mail.from + QStringLiteral(" · ") + mail.summary;
}

QString memoryEveningLine(const Json& ranked, bool allowPrivateSpeech) {
    // Anything but a list counts as 0, and the count check below then keeps `front()` off an empty
    // list.
    const std::size_t count = ranked.is_array() ? ranked.size() : 0;
    const QString phrase =
        count == 1 ? QStringLiteral("one important thing") : QStringLiteral("%1 important things").arg(count);
    const QString opening = QStringLiteral("Today you have ") + phrase;
    if (allowPrivateSpeech && count > 0) {
        const Json& first = ranked.front();
        // `value` throws on anything but an object, hence the check before it. A missing or
        // non-string text leaves nothing after "First: ".
        const Json text = first.is_object() ? first.value("text", Json()) : Json();
        return opening + QStringLiteral(". First: ") + (text.is_string() ? json::toQString(text) : QString());
    }
    return opening + QStringLiteral(". They are in Memory.");
}

}  // namespace zivo::home
