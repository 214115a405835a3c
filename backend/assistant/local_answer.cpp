/*
 * Converts a rules' answer between loose JSON and a typed form. answerOf reads the known members
 * before erasing them, so members holds just the rest; toJson starts from that rest and writes
 * reply and action over it.
 */
#include "backend/assistant/local_answer.h"

namespace zivo::assistant {

Json LocalAnswer::toJson() const {
    Json out = members;
    out["reply"] = reply;
    if (!action.empty()) out["action"] = action;
    return out;
}

LocalAnswer answerOf(Json record) {
    LocalAnswer answer;
    answer.reply = replyOf(record);
    answer.understood = !isUnknown(record);
    if (auto u = record.find("unmatched"); u != record.end() && u->is_boolean()) answer.unmatched = u->get<bool>();
    answer.action = actionOf(record);
    if (auto p = record.find("set_preference"); p != record.end() && p->is_object()) answer.preferenceChange = *p;
    for (const char* key : {"reply", "unknown", "unmatched", "action", "set_preference"}) record.erase(key);
    answer.members = std::move(record);
    return answer;
}

}  // namespace zivo::assistant
