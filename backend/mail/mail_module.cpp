#include "backend/mail/mail_module.h"

#include <chrono>

#include "backend/mail/accounts.h"
#include "backend/mail/ai_count.h"
#include "backend/mail/drafts.h"
#include "backend/mail/mail_actions.h"
#include "backend/mail/mail_check.h"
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
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

json stateNow(store::Database& db, ModelSorter& sorter) {
    return mailState(db, nowSeconds(), shell::localDay(), sorter.ready());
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

    context.statusSources().mailAiUsage = [](store::Database& db) {
        return json{{"today", aiUsedOn(db, shell::localDay())}, {"cap", readSettings(db)["ai_daily_cap"]}};
    };

    routes.addGet("/mail/state", [ctx, sorter](const RouteRequest&) {
        store::Database db = ctx->connect();
        return Reply::ofJson(stateNow(db, *sorter));
    });
    routes.addPost("/mail/settings", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        saveSettings(db, request.body);
        return Reply::ofJson(stateNow(db, *sorter));
    });
    routes.addPost("/mail/check", [ctx, sorter, providers](const RouteRequest& request) {
        const std::optional<json> items = appleItems(request.body);
        store::Database db = ctx->connect();
        const CheckResult result = check(db, items, nowSeconds(), *providers, sorter.get(), shell::localDay());
        return Reply::ofJson(json{{"new_important", result.newImportant},
                                  {"fetched", result.fetched},
                                  {"problems", result.problems},
                                  {"state", stateNow(db, *sorter)}});
    });
    routes.addPost("/mail/classify", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        return Reply::ofJson(classifyPreview(db, shell::memberOrNull(request.body, "messages"), sorter.get(),
                                             shell::localDay(), nowSeconds()));
    });
    routes.addPost("/mail/account", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        setNickname(db, shell::memberOrNull(request.body, "account"), shell::memberOrNull(request.body, "nickname"));
        return Reply::ofJson(stateNow(db, *sorter));
    });
    routes.addPost("/mail/disconnect", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        const bool revoked = disconnect(db, shell::memberOrNull(request.body, "account"));
        json answer = stateNow(db, *sorter);
        answer["revoked"] = revoked;
        return Reply::ofJson(answer);
    });
    routes.addPost("/mail/act", [ctx, providers](const RouteRequest& request) {
        store::Database db = ctx->connect();
        const json& body = request.body;
        if (text::stringMember(body, "op") == "send") {
            return Reply::ofJson(confirmSend(db, shell::memberOrNull(body, "draft"),
                                             shell::memberOrNull(body, "confirmed"), nowSeconds()));
        }
        return Reply::ofJson(act(db, mailRequestOf(body), *providers, mailClockNow()));
    });
    routes.addPost("/mail/feedback", [ctx, sorter](const RouteRequest& request) {
        store::Database db = ctx->connect();
        teachVerdict(db, shell::memberOrNull(request.body, "key"), shell::memberOrNull(request.body, "verdict"),
                     nowSeconds());
        return Reply::ofJson(stateNow(db, *sorter));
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
