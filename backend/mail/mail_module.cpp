/*
 * Connects the mail code to the shell. backendModule hands over a table creator and a route adder;
 * when the shell calls the latter, addRoutes builds one set of services that the handlers share
 * through a shared_ptr. Each handler opens its own database connection and passes the request's
 * fields on to the mail functions. Most then answer with the room's state, read after the change,
 * so the caller sees the result without a second request.
 */
#include "backend/mail/mail_module.h"

#include <chrono>
#include <cstdlib>

#include "backend/mail/accounts.h"
#include "backend/mail/commands/drafts.h"
#include "backend/mail/commands/mail_actions.h"
#include "backend/mail/imap/imap_connect.h"
#include "backend/mail/mail_check.h"
#include "backend/mail/mail_state.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/imap_provider.h"
#include "backend/mail/providers/oauth_mail_providers.h"
#include "backend/mail/sign_in/browser.h"
#include "backend/mail/sign_in/google_client.h"
#include "backend/mail/sign_in/oauth_accounts.h"
#include "backend/mail/sorting/model_sorter.h"
#include "backend/mail/sorting/preview.h"
#include "backend/mail/sorting/sender_verdicts.h"
#include "backend/mail/store/ai_count.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/mail/store/secret_store.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/shell/local_clock.h"
#include "backend/shell/request_fields.h"
#include "backend/store/preferences.h"
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

// Wall clock rather than a steady one, because these times are stored and compared again after a
// restart. Fractions of a second are kept.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The options keep a pointer to the context and open a connection when one is needed, so the
// context must outlive the accounts object.
std::shared_ptr<OauthAccounts> makeOauthAccounts(const BackendContext& context, std::shared_ptr<SecretStore> secrets) {
    const char* clientFile = std::getenv("ZIVO_GOOGLE_OAUTH");
    OauthAccounts::Options options;
    options.secrets = std::move(secrets);
    // getenv answers null for an unset variable, and a std::string must not be built from null,
    // hence the step through an optional.
    options.builtinGoogleClient = loadGoogleClient(
        googleClientPaths(clientFile ? std::optional<std::string>(clientFile) : std::nullopt, context.programDir()));
    options.addresses = providerAddresses();
    options.connect = [ctx = &context] { return ctx->connect(); };
    options.openBrowser = openInBrowser;
    return std::make_shared<OauthAccounts>(std::move(options));
}

// What every mail route shares, made once when the routes are added.
struct MailServices {
    // state uses these pointers without checking them, so addRoutes has to fill them all before a
    // request can arrive.
    std::shared_ptr<ModelSorter> sorter;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<OauthAccounts> oauth;
    MailProviders providers;

    // Reads the clock, the local day, the model's readiness and the sign-in flows anew at each
    // call. Handlers call it last so that their own change is included.
    json state(store::Database& db) const {
        return mailState(db, *secrets, nowSeconds(), shell::localDay(), sorter->ready(),
                         {oauth->hasBuiltinGoogleClient(), oauth->oauthStatus()});
    }
};

// A provider's failure while connecting is the user's sentence with status 502.
template <typename Action>
auto asConnectFailure(Action action) {
    // Only MailError is translated; other exceptions pass through unchanged. The deduced return
    // type lets it wrap actions that return a value as well as those that return nothing.
    try {
        return action();
    } catch (const MailError& failure) {
        throw shell::Refusal::serviceFailed(failure.what());
    }
}

// No list and an empty list mean different things to check: without a list the Apple account is
// left untouched, while an empty one still creates its row and stamps last_check.
std::optional<json> appleItems(const json& body) {
    if (shell::isAbsent(body, "apple")) return std::nullopt;
    json items = shell::memberOrNull(body, "apple");
    if (!items.is_array()) throw shell::Refusal::unacceptable("Invalid desktop mail messages");
    return items;
}

void addRoutes(BackendContext& context, shell::RouteTable& routes, const SortModelWiring& wiring) {
    const BackendContext* ctx = &context;
    // Copies makeClient out of wiring, because the reference ends with this call while the sorter
    // keeps the factory. With no makeClient set, the factory answers null.
    auto factory = [ctx, make = wiring.makeClient]() -> std::shared_ptr<SortModel> {
        return make ? make(*ctx) : nullptr;
    };
    // Reads the preferences each time it is asked, so turning the assistant off takes effect
    // without a restart.
    auto switchOn = [ctx] { return store::aiEnabled(ctx->preferences().read()); };
    auto mail = std::make_shared<MailServices>();
    mail->sorter = std::make_shared<ModelSorter>(factory, switchOn, wiring.recordUsage);
    // Opened before the objects below, since the sign-in side and the IMAP provider share this one
    // store.
    mail->secrets = openSecretStore();
    mail->oauth = makeOauthAccounts(context, mail->secrets);
    // The keys must equal the kind column of mail_accounts, because check looks providers up by it
    // and skips a kind it cannot find. Apple Mail has no entry, as its items arrive with the
    // request.
    mail->providers["imap"] = std::make_shared<ImapProvider>(mail->secrets);
    mail->providers["gmail"] = gmailProvider(mail->oauth);
    mail->providers["outlook"] = outlookProvider(mail->oauth);

    // Adds the mail part to the assistant status. Count and cap are read when the status is asked
    // for, so they follow the local day and the saved settings.
    context.statusSources().usageParts.push_back(
        {"mail_ai", [](store::Database& db) {
             return json{{"today", aiUsedOn(db, shell::localDay())}, {"cap", readSettings(db)["ai_daily_cap"]}};
         }});

    routes.addGet("/mail/state", [ctx, mail](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(mail->state(db));
    });
    routes.addPost("/mail/settings", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        saveSettings(db, request.body, *mail->secrets);
        return Reply::ofJson(mail->state(db));
    });
    routes.addPost("/mail/check", [ctx, mail](const RouteRequest& request) {
        // Checked before the database is opened, so a malformed list is refused without a
        // connection or any fetching.
        const std::optional<json> items = appleItems(request.body);
        store::Database db = ctx->connect();
        // Finished before the answer is put together, so the state in it already holds the new
        // messages and account statuses.
        const CheckResult result =
            check(db, items, nowSeconds(), mail->providers, mail->sorter.get(), shell::localDay());
        return Reply::ofJson(json{{"new_important", result.newImportant},
                                  {"fetched", result.fetched},
                                  {"problems", result.problems},
                                  {"state", mail->state(db)}});
    });
    routes.addPost("/mail/classify", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(classifyPreview(db, shell::memberOrNull(request.body, "messages"), mail->sorter.get(),
                                             shell::localDay(), nowSeconds()));
    });
    routes.addPost("/mail/account", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        setNickname(db, shell::memberOrNull(request.body, "account"), shell::memberOrNull(request.body, "nickname"));
        return Reply::ofJson(mail->state(db));
    });
    routes.addPost("/mail/connect/imap", [ctx, mail](const RouteRequest& request) {
        const json& body = request.body;
        store::Database db = ctx->connect();
        // Connecting is wrapped so that a refused login reaches the user as a sentence. A request
        // without a port gets 993, the standard port for IMAP over TLS.
        asConnectFailure([&] {
            connectImap(db, *mail->secrets, shell::memberOrNull(body, "host"),
                        shell::isAbsent(body, "port") ? json(993) : shell::memberOrNull(body, "port"),
                        shell::memberOrNull(body, "email"), shell::memberOrNull(body, "password"), nowSeconds());
        });
        return Reply::ofJson(mail->state(db));
    });
    routes.addPost("/mail/connect/oauth", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        const json& hint = shell::memberOrNull(request.body, "login_hint");
        const json& open = shell::memberOrNull(request.body, "open");
        // A login_hint that is not a string counts as none. For open, only a real false turns the
        // last argument off; a missing field, null or the text "false" all leave it true.
        const json started = asConnectFailure([&] {
            return mail->oauth->startOauth(
                db, shell::memberOrNull(request.body, "provider"),
                hint.is_string() ? std::optional<std::string>(hint.get<std::string>()) : std::nullopt,
                !(open.is_boolean() && !open.get<bool>()));
        });
        // Taken after startOauth, so the new flow can show up in the state; the address to visit
        // is added beside it.
        json answer = mail->state(db);
        answer["url"] = started["url"];
        return Reply::ofJson(answer);
    });
    routes.addPost("/mail/connect/cancel", [ctx, mail](const RouteRequest& request) {
        // Cancelling needs no database; the connection below is only for the answer.
        mail->oauth->cancelOauth(shell::memberOrNull(request.body, "provider"));
        store::Database db = ctx->connect();
        return Reply::ofJson(mail->state(db));
    });
    routes.addPost("/mail/disconnect", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        // The sign-in side is reached only through the callback, which runs while the handler
        // still holds mail. The state is read afterwards and so shows the accounts that remain.
        const bool revoked =
            disconnect(db, shell::memberOrNull(request.body, "account"), *mail->secrets, mail->providers,
                       [&mail](const std::string& id) { return mail->oauth->releaseAccount(id); });
        json answer = mail->state(db);
        answer["revoked"] = revoked;
        return Reply::ofJson(answer);
    });
    routes.addPost("/mail/act", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        const json& body = request.body;
        // Sending takes its own path: confirmSend gets the draft and the confirmed field as they
        // came, and no providers. Every other op, a missing one included, goes to act.
        if (text::stringMember(body, "op") == "send") {
            return Reply::ofJson(confirmSend(db, shell::memberOrNull(body, "draft"),
                                             shell::memberOrNull(body, "confirmed"), nowSeconds()));
        }
        return Reply::ofJson(act(db, mailRequestOf(body), mail->providers, mailClockNow()));
    });
    routes.addPost("/mail/feedback", [ctx, mail](const RouteRequest& request) {
        store::Database db = ctx->connect();
        teachVerdict(db, shell::memberOrNull(request.body, "key"), shell::memberOrNull(request.body, "verdict"),
                     nowSeconds());
        return Reply::ofJson(mail->state(db));
    });
}

}  // namespace

// Cheap to call: secrets, providers and sorter are made only when the shell runs addRoutes. The
// wiring is captured by value because that happens after this function has returned.
shell::BackendModule backendModule(SortModelWiring wiring) {
    shell::BackendModule module;
    module.name = "mail";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("mail", createMailTables); };
    module.addRoutes = [wiring](BackendContext& context, shell::RouteTable& routes) {
        addRoutes(context, routes, wiring);
    };
    return module;
}

}  // namespace zivo::mail
