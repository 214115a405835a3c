#pragma once

#include <nlohmann/json.hpp>

#include "backend/mail/message/message_record.h"

namespace zivo::mail {

inline constexpr const char* kAppleAccount = "apple:mail";

// A raw sender ("Ann Lee <ann@x.org>", "\"Lee, Ann\" <ann@x.org>", "ann@x.org"):
// the display name without surrounding double quotes, and the lower-case
// address.
struct Address {
    std::string name;
    std::string email;
};
Address parseAddress(const std::string& raw);

// One item the host read from Apple Mail, as a message record. Dates missing
// or zero count as `now`.
MessageRecord parseApple(const nlohmann::json& item, double now);

}  // namespace zivo::mail
