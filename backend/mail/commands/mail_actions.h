#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/mail/store/mail_provider.h"
#include "backend/store/database.h"
#include "backend/tasks/local_time.h"

namespace zivo::mail {

// One mail operation asked for by a voice command or a Mail room button.
struct MailRequest {
    std::string op;                        // list, read, summary, mark_read, open, remind, draft
    std::optional<std::string> query{};    // sender words
    std::optional<std::string> key{};      // the message talked about
    std::optional<std::string> text{};     // reminder words or reply body
    std::optional<std::string> account{};  // a spoken account phrase
};

// The request's fields: a field of another type, a longer one (query and
// account over 200 characters, key over 400) or a blank one counts as absent.
MailRequest mailRequestOf(const nlohmann::json& body);

// When an operation runs: now (epoch seconds), the local midnight that began
// today (epoch seconds) and the local wall-clock reading.
struct MailClock {
    double now = 0;
    double midnight = 0;
    tasks::LocalTime local;
};
MailClock mailClockNow();

// Runs the operation: {reply, private} and, as the operation needs, `key`,
// `native` (an instruction for the host's Apple Mail bridge), `open_url`,
// `reminder` or `draft`. Marking IMAP mail read asks the "imap" provider.
// Refuses (unacceptable shell::Refusal) an unknown operation, a missing
// message and an empty reply.
nlohmann::json act(store::Database& db, const MailRequest& request, const MailProviders& providers,
                   const MailClock& clock);

}  // namespace zivo::mail
