#include "turn_fixture.h"

#include <random>

#include "assistant/assist_request.h"
#include "mac_actions/installed_apps.h"
#include "text/case_mapping.h"
#include "server/assistant_status.h"
#include "server/devices.h"
#include "server/notes.h"
#include "server/store.h"
#include "skills/skills_module.h"

namespace zivo::assistant::testing {
namespace {

std::filesystem::path fresh_folder(const std::string& prefix) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The installed apps are always the fixture's, whatever this machine has.
class FixtureApps : public zivo::mac_actions::AppScanner {
public:
    zivo::mac_actions::AppMap scan() const override {
        zivo::mac_actions::AppMap apps;
        for (const char* app : kFixtureApps) apps[zivo::text::lower(app)] = app;
        return apps;
    }
};

void use_fixture_apps() {
    static const bool done = [] {
        zivo::mac_actions::setAppScanner(std::make_shared<FixtureApps>());
        return true;
    }();
    (void)done;
}

}  // namespace

TurnFixture::TurnFixture() {
    use_fixture_apps();
    folder_ = fresh_folder("zivo-assistant-");
    zivo::server::SchemaRegistry schema;
    zivo::server::addServerTables(schema);
    if (auto tables = zivo::skills::backendModule().addTables) tables(schema);
    zivo::server::Store store(folder_ / "zivo.sqlite3", std::move(schema));
    db_ = std::make_unique<server::Database>(store.connect());

    services.read_preferences = [this] { return preferences; };
    services.store_preferences = [this](const Json& change) {
        for (auto it = change.begin(); it != change.end(); ++it) preferences[it.key()] = it.value();
    };
    services.planner_status = [](bool on) { return zivo::server::plannerStatusWithoutClient(on, "gpt-5-nano"); };
}

TurnFixture::~TurnFixture() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

Json TurnFixture::turn(const Json& body) { return assist(*db_, assist_args(body), services); }

Json TurnFixture::command(const Json& body) {
    AssistRequest request = assist_args(body);
    request.smart = false;
    request.pending = nullptr;
    return assist(*db_, request, services);
}

void TurnFixture::switch_off(const std::string& skill_id) {
    if (skill_id == "ai") {
        preferences["ai_enabled"] = false;
        return;
    }
    preferences["disabled_skills"].push_back(skill_id);
}

std::int64_t TurnFixture::add_note(const std::string& title, const std::string& body) {
    return server::insertNote(*db_, title, body);
}

bool TurnFixture::device_on(const std::string& name) {
    for (const auto& device : server::devicesInOrder(*db_))
        if (device.name == name) return device.active;
    return false;
}

void TurnFixture::add_skill(const std::string& name, const Json& steps, bool enabled) {
    db_->run("INSERT INTO skills (name, phrases, steps, enabled) VALUES (?1, ?2, ?3, ?4)", name,
             Json::array({name}).dump(), steps.dump(), enabled);
}

}  // namespace zivo::assistant::testing
