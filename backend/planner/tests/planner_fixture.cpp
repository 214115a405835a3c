/*
 * Builds a planner whose surroundings are under the test's control: a fake model service, a
 * temporary database, three installed apps and a settable clock. The constructor creates the
 * tables before it connects and wires the planner last. Later calls go through the shared
 * `request`, so a test edits that first and then starts or resumes.
 */
#include "backend/planner/tests/planner_fixture.h"

#include "backend/assistant/assistant_status.h"
#include "backend/devices/devices.h"
#include "backend/devices/devices_tools.h"
#include "backend/mac_actions/installed_apps.h"
#include "backend/notes/notes.h"
#include "backend/notes/notes_tools.h"
#include "backend/planner/tool_catalogue.h"
#include "backend/program/tool_order.h"
#include "backend/skills/skills_module.h"
#include "backend/skills/skills_tools.h"
#include "backend/store/store.h"
#include "backend/text/case_mapping.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::planner::testing {
namespace {

class FixtureApps : public mac_actions::AppScanner {
public:
    mac_actions::AppMap scan() const override {
        mac_actions::AppMap apps;
        // Keyed by the lower-case name, with the app's own spelling as the value.
        for (const char* app : {"Google Chrome", "Notion", "Slack"}) apps[text::lower(app)] = app;
        return apps;
    }
};

}  // namespace

const shell::ServerTools& moduleServerTools() {
    // Built once and kept for the whole run, because the planners hold a pointer to it.
    static const shell::ServerTools tools = [] {
        shell::ServerTools registered;
        notes::addNotesTools(registered);
        devices::addDevicesTools(registered);
        skills::addSkillsTools(registered);
        return registered;
    }();
    return tools;
}

const nlohmann::json& programCatalogue() {
    static const nlohmann::json catalogue = toolCatalogue(moduleServerTools(), program::kToolOrder);
    return catalogue;
}

PlannerFixture::PlannerFixture() {
    mac_actions::setAppScanner(std::make_shared<FixtureApps>());
    folder_ = zivo::testing::makeTemporaryFolder("zivo-planner");
    store::SchemaRegistry schema;
    schema.add("notes", notes::createNotesTables);
    schema.add("devices", devices::createDevicesTable);
    if (auto tables = skills::backendModule().addTables) tables(schema);
    schema.add("usage", assistant::createUsageTable);
    store::Store store(folder_ / "zivo.sqlite3", std::move(schema));
    // The store is local to this constructor; the connection taken from it is what stays.
    db_ = std::make_unique<store::Database>(store.connect());

    PlannerSetup setup;
    setup.model = "gpt-5-nano";
    setup.readKey = [] { return std::optional<std::string>("sk-test"); };
    setup.address = upstream::ServiceAddress{model.base()};
    // Reads the member at the time of the call, so moving `now` takes effect at once. The fixture
    // must stay where it was built.
    setup.now = [this] { return now; };
    setup.serverTools = &moduleServerTools();
    setup.catalogue = programCatalogue();
    planner = std::make_unique<Planner>(std::move(setup));
}

PlannerFixture::~PlannerFixture() {
    // The connection closes before its file is deleted. A file that can't be removed is ignored,
    // since a destructor must not throw.
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

nlohmann::json PlannerFixture::start(const std::string& text, const assistant::TextCallback& onText) {
    request.text = text;
    return planner->start(*db_, request, onText);
}

nlohmann::json PlannerFixture::resume(const std::string& token, const nlohmann::json& results,
                                      const assistant::TextCallback& onText) {
    return planner->resume(*db_, token, results, request.contextApp, onText);
}

// Calls count from 0; asking for one that wasn't made throws.
nlohmann::json PlannerFixture::sentInput(std::size_t call) const {
    return model.requests().at(call).body.at("input");
}

}  // namespace zivo::planner::testing
