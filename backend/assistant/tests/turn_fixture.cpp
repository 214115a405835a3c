/*
 * Builds a real database in a temporary folder and runs assistant turns on it without routes or a
 * planner. The constructor fixes what could vary between machines, the installed apps and the rule
 * order, then opens the connection that the other methods share. Preferences live in a JSON member
 * that the service callbacks read and change, so a test can set them directly between turns.
 */
#include "backend/assistant/tests/turn_fixture.h"

#include "backend/assistant/assist_request.h"
#include "backend/assistant/assistant_status.h"
#include "backend/assistant/rules.h"
#include "backend/devices/devices.h"
#include "backend/mac_actions/installed_apps.h"
#include "backend/notes/notes.h"
#include "backend/program/local_intent_order.h"
#include "backend/skills/skills_module.h"
#include "backend/store/store.h"
#include "backend/text/case_mapping.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::assistant::testing {
namespace {

// The installed apps are always the fixture's, whatever this machine has.
class FixtureApps : public zivo::mac_actions::AppScanner {
public:
    zivo::mac_actions::AppMap scan() const override {
        zivo::mac_actions::AppMap apps;
        // Keys are lower case and values keep the display spelling, as app lookup expects: "google
        // chrome" leads to "Google Chrome".
        for (const char* app : kFixtureApps) apps[zivo::text::lower(app)] = app;
        return apps;
    }
};

void useFixtureApps() {
    // The static initialiser runs once per process, so later fixtures do not install the scanner
    // again.
    static const bool done = [] {
        zivo::mac_actions::setAppScanner(std::make_shared<FixtureApps>());
        return true;
    }();
    (void)done;
}

}  // namespace

TurnFixture::TurnFixture() {
    useFixtureApps();
    // The rules run in the program's own order, so these tests pin that order.
    shell::LocalIntents intents;
    registerLocalIntents(intents);
    installLocalChain(intents.inOrder(program::kLocalIntentOrder));
    folder_ = zivo::testing::makeTemporaryFolder("zivo-assistant");
    zivo::store::SchemaRegistry schema;
    schema.add("notes", zivo::notes::createNotesTables);
    schema.add("devices", zivo::devices::createDevicesTable);
    if (auto tables = zivo::skills::backendModule().addTables) tables(schema);
    zivo::store::Store store(folder_ / "zivo.sqlite3", std::move(schema));
    db_ = std::make_unique<store::Database>(store.connect());

    // These callbacks hold this fixture's address, so they must not be used after it is gone.
    services.readPreferences = [this] { return preferences; };
    // update() replaces only the keys present in the change: {"ai_enabled": true} leaves
    // "disabled_skills" as it was.
    services.storePreferences = [this](const Json& change) { preferences.update(change); };
    services.plannerStatus = [](bool on) { return plannerStatusWithoutClient(on, "gpt-5-nano"); };
}

TurnFixture::~TurnFixture() {
    // Members are destroyed only after this body, so the connection is closed by hand before its
    // folder is deleted.
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

Json TurnFixture::turn(const Json& body) {
    return assist(*db_, assistArgs(body), services);
}

Json TurnFixture::command(const Json& body) {
    AssistRequest request = assistArgs(body);
    request.pending = nullptr;
    request.smart = false;
    return assist(*db_, request, services);
}

void TurnFixture::switchOff(const std::string& skillId) {
    if (skillId == "ai") {
        preferences["ai_enabled"] = false;
        return;
    }
    // On the first call the key is missing; operator[] creates a null there, which push_back turns
    // into an array.
    preferences["disabled_skills"].push_back(skillId);
}

std::int64_t TurnFixture::addNote(const std::string& title, const std::string& body) {
    return notes::insertNote(*db_, title, body);
}

// An unknown name also answers false, so a false result does not prove that the device exists.
bool TurnFixture::deviceOn(const std::string& name) {
    for (const auto& device : devices::devicesInOrder(*db_))
        if (device.name == name) return device.active;
    return false;
}

void TurnFixture::addSkill(const std::string& name, const Json& steps, bool enabled) {
    // The skill's name doubles as its only phrase: "tea" is stored with the phrases ["tea"].
    db_->run("INSERT INTO skills (name, phrases, steps, enabled) VALUES (?1, ?2, ?3, ?4)", name,
             Json::array({name}).dump(), steps.dump(), enabled);
}

}  // namespace zivo::assistant::testing
