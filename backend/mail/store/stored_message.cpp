/*
 * Turns a row of the mail table into a StoredMessage, and that struct into the JSON the app
 * receives. Reading flattens most NULL columns to empty values, so the JSON side chooses its
 * fallbacks by testing for emptiness.
 */
#include "backend/mail/store/stored_message.h"

#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

std::string textOrEmpty(const store::Statement& row, const char* column) {
    return row.isNull(column) ? "" : row.text(column);
}

}  // namespace

// Columns are looked up by name, so the SELECT must supply every name in kStoredMessageColumns.
StoredMessage readStoredMessage(const store::Statement& row) {
    StoredMessage message;
    message.key = row.text("key");
    message.account = row.text("account");
    message.fromName = textOrEmpty(row, "from_name");
    message.fromEmail = textOrEmpty(row, "from_email");
    message.subject = textOrEmpty(row, "subject");
    message.received = row.isNull("received") ? 0 : row.real("received");
    message.snippet = textOrEmpty(row, "snippet");
    message.unread = !row.isNull("unread") && row.integer("unread") != 0;
    message.label = row.text("label");
    message.reason = textOrEmpty(row, "reason");
    message.source = textOrEmpty(row, "source");
    message.summary = textOrEmpty(row, "summary");
    // Unlike the other text columns, NULL stays distinct from an empty string here: describe
    // answers null for it.
    if (!row.isNull("reminder")) message.reminder = row.text("reminder");
    message.link = textOrEmpty(row, "link");
    message.notified = row.integer("notified") != 0;
    message.readLocal = row.integer("read_local") != 0;
    return message;
}

nlohmann::json describe(const StoredMessage& message, bool withSnippet) {
    return nlohmann::json{
        {"key", message.key},
        {"account", message.account},
        {"from_name", message.fromName.empty() ? message.fromEmail : message.fromName},
        {"from_email", message.fromEmail},
        {"subject", message.subject},
        {"date", message.received},
        {"snippet", withSnippet ? text::cut(message.snippet, 300) : ""},
        {"unread", message.unread && !message.readLocal},
        {"label", message.label},
        {"reason", message.reason},
        {"source", message.source},
        {"summary", message.summary.empty() ? message.subject : message.summary},
        {"reminder", message.reminder ? nlohmann::json(*message.reminder) : nlohmann::json()},
        {"link", message.link},
        {"kind", message.account.substr(0, message.account.find(':'))},
    };
}

}  // namespace zivo::mail
