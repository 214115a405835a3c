#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/mail/message/message_record.h"
#include "backend/store/database.h"

namespace zivo::mail {

class ModelSorter;

// A message record sent as JSON; its snippet read as plain text of at most
// 600 characters, its addresses in lower case.
MessageRecord recordFromJson(const nlohmann::json& item);

// Sorts 1 to 20 sample items as new mail would be (the model may be used and
// counts against the cap) and stores nothing: one {subject, label, reason,
// source, summary} per item that is an object. An item with a `sender` is an
// Apple Mail item. Refuses anything but a list of 1 to 20.
nlohmann::json classifyPreview(store::Database& db, const nlohmann::json& messages, ModelSorter* sorter,
                               const std::string& today, double now);

}  // namespace zivo::mail
