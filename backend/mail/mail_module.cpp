#include "backend/mail/mail_module.h"

#include <chrono>

#include "backend/mail/accounts.h"
#include "backend/mail/ai_count.h"
#include "backend/mail/imap_connect.h"
#include "backend/mail/imap_provider.h"
#include "backend/mail/mail_check.h"
#include "backend/mail/mail_error.h"
#include "backend/mail/mail_state.h"
#include "backend/mail/mail_tables.h"
#include "backend/mail/model_sorter.h"
#include "backend/mail/preview.h"
#include "backend/mail/secret_store.h"
#include "backend/mail/sender_verdicts.h"
#include "backend/mail/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/shell/local_clock.h"
#include "backend/shell/request_fields.h"
#include "backend/store/preferences.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

json stateNow(store::Database& db, SecretStore& secrets, ModelSorter& sorter) {
    return mailState(db, secrets, nowSeconds(), shell::localDay(), sorter.ready());
}

std::optional<json> appleItems(const json& body) {
    if (shell::isAbsent(body, "apple")) return std::nullopt;
    json items = shell::memberOrNull(body, "apple");
    if (!items.is_array()) throw shell::Refusal::unacceptable("Invalid Apple Mail messages");
    return items;
}

void addRoutes(BackendContext& context, shell::RouteTable& routes, const SortModelWiring& wiring) {
    const BackendContext* ctx = &context;
    auto factory = [ctx, make = wiring.makeClient]() -> std::shared_ptr<SortModel> {
        return make ? make(*ctx) : nullptr;
    };
    auto switchOn = [ctx] { return store::aiEnabled(ctx->preferences().read()); };
    auto sorter = std::make_shared<ModelSorter>(factory, switchOn, wiring.recordUsage);
    const std::shared_ptr<SecretStore> secrets = openSecretStore();
    auto providers = std::make_shared<MailProviders>();
    (*providers)["imap"] = std::make_shared<ImapProvider>(secrets);

    context.statusSources().mailAiUsage = [](store::Database& db) {
        return json{{"today", aiUsedOn(db, shell::localDay())}, {"cap", readSettings(db)["ai_daily_cap"]}};
    };

    routes.addGet("/mail/state", [ctx, sorter, secrets](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(stateNow(db, *secrets, *sorter));
    });
    routes.addPost("/mail/settings", [ctx, sorter, secrets](const RouteRequest& request) {
        store::Database db = ctx->connect();
        saveSettings(db, request.body, *secrets);
        return Reply::ofJson(stateNow(db, *secrets, *sorter));
    });
    routes.addPost("/mail/check", [ctx, sorter, secrets, providers](const RouteRequest& request) {
        const std::optional<json> items = appleItems(request.body);
        store::Database db = ctx->connect();
        const CheckResult result = check(db, items, nowSeconds(), *providers, sorter.get(), shell::localDay());
        return Reply::ofJson(json{{"new_important", result.newImportant},
                                  {"fetched", result.fetched},
                                  {"problems", result.problems},
                                  {"state", stateNow(db, *secrets, *sorter)}});
    });
    routes.addPost("/mail/classify", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(classifyPreview(db, shell::memberOrNull(request.body, "messages"), sorter.get(),
                                             shell::localDay(), nowSeconds()));
    });
    routes.addPost("/mail/account", [ctx, sorter, secrets](const RouteRequest& request) {
        store::Database db = ctx->connect();
        setNickname(db, shell::memberOrNull(request.body, "account"), shell::memberOrNull(request.body, "nickname"));
        return Reply::ofJson(stateNow(db, *secrets, *sorter));
    });
    routes.addPost("/mail/connect/imap", [ctx, sorter, secrets](const RouteRequest& request) {
        const json& body = request.body;
        store::Database db = ctx->connect();
        try {
            connectImap(db, *secrets, shell::memberOrNull(body, "host"),
                        shell::isAbsent(body, "port") ? json(993) : shell::memberOrNull(body, "port"),
                        shell::memberOrNull(body, "email"), shell::memberOrNull(body, "password"), nowSeconds());
        } catch (const MailError& failure) {
            throw shell::Refusal::serviceFailed(failure.what());
        }
        return Reply::ofJson(stateNow(db, *secrets, *sorter));
    });
    routes.addPost("/mail/disconnect", [ctx, sorter, secrets, providers](const RouteRequest& request) {
        store::Database db = ctx->connect();
        const bool revoked = disconnect(db, shell::memberOrNull(request.body, "account"), *secrets, *providers);
        json answer = stateNow(db, *secrets, *sorter);
        answer["revoked"] = revoked;
        return Reply::ofJson(answer);
    });
    routes.addPost("/mail/feedback", [ctx, sorter, secrets](const RouteRequest& request) {
        store::Database db = ctx->connect();
        teachVerdict(db, shell::memberOrNull(request.body, "key"), shell::memberOrNull(request.body, "verdict"),
                     nowSeconds());
        return Reply::ofJson(stateNow(db, *secrets, *sorter));
    });
}

}  // namespace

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
