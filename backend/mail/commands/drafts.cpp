/*
 * Holds a reply between showing it and the user's confirmation. draftReply stores the text in
 * mail_drafts under a random id with the state 'shown'; confirmSend takes that id, moves the row
 * to 'confirmed' and returns what the host should do next, a native send or a mailto link. Nothing
 * is sent from here. The row's state and age decide whether a confirmation counts, so both calls
 * need now from the same clock, in seconds.
 */
#include "backend/mail/commands/drafts.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "backend/mail/commands/mail_lookup.h"
#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/mailto_link.h"
#include "backend/shell/failures.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr std::size_t kBodyAtMost = 4000;

// The test ignores case, so "RE: Lunch" stays as it is and does not become "Re: RE: Lunch".
std::string replySubject(const std::string& subject) {
    return text::lower(subject).starts_with("re:") ? subject : "Re: " + subject;
}

bool isApple(const StoredMessage& message) {
    return message.account == kAppleAccount;
}

}  // namespace

std::string newDraftId() {
    // Exactly 64 letters before the closing NUL. The mask below yields 0 to 63, so a shorter
    // alphabet would read past its letters.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::array<unsigned char, 16> bytes{};
    // Any result but 1 means failure. Going on would build the id from bytes that are not random,
    // and ids have to be unpredictable and distinct.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("The secure random source failed");
    }
    std::string id;
    // 64 letters: six bits of each byte pick one without bias.
    for (const unsigned char byte : bytes) id += kAlphabet[byte & 63];
    return id;
}

json draftReply(store::Database& db, const StoredMessage& message, const std::string& body, double now) {
    const std::string said = text::strip(body);
    const std::size_t length = text::length(said);
    if (length < 1 || length > kBodyAtMost) throw shell::Refusal::unacceptable("What should the reply say?");
    const std::string id = newDraftId();
    db.run("INSERT INTO mail_drafts (id, message_key, body, created, state) VALUES (?, ?, ?, ?, 'shown')", id,
           message.key, said, now);
    // Only an Apple Mail message can be answered natively, so other drafts carry can_send false
    // and a null message_id.
    const bool apple = isApple(message);
    return json{
        {"reply", "Reply to " + firstName(message) + ": “" + said + "”. Send it?"},
        {"private", true},
        {"draft",
         {{"id", id},
          {"to", message.fromEmail},
          {"to_name", message.fromName.empty() ? message.fromEmail : message.fromName},
          {"subject", replySubject(message.subject)},
          {"body", said},
          {"can_send", apple},
          {"message_id", apple ? json(providerIdOf(message.key)) : json()}}},
    };
}

json confirmSend(store::Database& db, const json& draftId, const json& confirmed, double now) {
    // Compares with the JSON boolean, so 1 or "true" does not count as consent.
    if (confirmed != json(true)) throw shell::Refusal::unacceptable("Sending needs your confirmation.");
    // One sentence serves a malformed, unknown, already used or outdated id.
    const auto expired = [] {
        return shell::Refusal::unacceptable("That draft expired. Ask me to write the reply again.");
    };
    if (!draftId.is_string()) throw expired();

    // The draft is read and spent in one write transaction, so two
    // confirmations of it cannot both send.
    store::Transaction transaction(db);
    auto draft = db.prepare("SELECT message_key, body, created, state FROM mail_drafts WHERE id = ?");
    draft.bindAll(draftId.get<std::string>());
    // A draft created at 1000 is still accepted at 1900 and refused at 1901.
    if (!draft.step() || draft.text("state") != "shown" || draft.real("created") < now - kDraftSeconds) {
        throw expired();
    }
    const std::string key = draft.text("message_key");
    const std::string body = draft.text("body");
    // The message may have gone since the draft was shown. This refusal comes before the update,
    // so the draft is not spent.
    const std::vector<StoredMessage> found = find(db, MailLookup{.key = key}, now);
    if (found.empty()) throw shell::Refusal::unacceptable("That email is no longer here.");
    const StoredMessage& message = found.front();

    db.run("UPDATE mail_drafts SET state = 'confirmed' WHERE id = ?", draftId.get<std::string>());
    // Confirming a reply records the recipient in mail_known; OR IGNORE lets a later reply to the
    // same address pass.
    if (!message.fromEmail.empty()) db.run("INSERT OR IGNORE INTO mail_known (email) VALUES (?)", message.fromEmail);
    // Committed before the host is told to send, so a failure on its side does not make the draft
    // usable again.
    transaction.commit();

    if (isApple(message)) {
        return json{{"reply", "Sending your reply."},
                    {"native", {{"op", "send_reply"}, {"id", providerIdOf(message.key)}, {"body", body}}}};
    }
    return json{{"reply", "I opened your reply as a draft. Press Send there."},
                {"open_url", mailtoLink(message.fromEmail, replySubject(message.subject), body)}};
}

}  // namespace zivo::mail
