#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/mail/message/message_record.h"

namespace zivo::mail {

// A Gmail API message (format metadata) of the account `me` as a message
// record; a date that cannot be read counts as `now`.
MessageRecord parseGmail(const nlohmann::json& message, const std::string& me, double now);

// A Microsoft Graph message of the account `me` as a message record; a date
// that cannot be read counts as `now`.
MessageRecord parseGraph(const nlohmann::json& message, const std::string& me, double now);

// Epoch seconds of an ISO 8601 time ("2026-05-01T09:30:00Z", with optional
// fractions and a "+hh:mm" offset; without an offset, UTC), or nothing.
std::optional<double> parseIsoTime(const std::string& text);

}  // namespace zivo::mail
