// A temporary backend for driving the assistant turn directly: a fresh
// database with every table, preferences in memory, and a fixture home folder
// whose installed apps are always the same ones.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/assistant/result.h"
#include "backend/assistant/turn.h"
#include "backend/store/database.h"

namespace zivo::assistant::testing {

// The installed apps of the fixture home (besides the built-in apps).
inline constexpr const char* kFixtureApps[] = {"Google Chrome", "Mail", "Notion", "Slack"};

class TurnFixture {
public:
    TurnFixture();
    ~TurnFixture();
    TurnFixture(const TurnFixture&) = delete;
    TurnFixture& operator=(const TurnFixture&) = delete;

    // One turn for a request body as the app posts it (checked like the route).
    Json turn(const Json& body);
    Json turn(const char* text) { return turn(Json{{"text", text}}); }
    Json turn(const std::string& text) { return turn(Json{{"text", text}}); }
    // The plain command path: no planner, `pending` ignored.
    Json command(const Json& body);

    store::Database& db() { return *db_; }
    Json preferences = Json::object();
    TurnServices services;

    void switchOff(const std::string& skillId);
    std::int64_t addNote(const std::string& title, const std::string& body);
    bool deviceOn(const std::string& name);
    void addSkill(const std::string& name, const Json& steps, bool enabled = true);

private:
    std::filesystem::path folder_;
    std::unique_ptr<store::Database> db_;
};

}  // namespace zivo::assistant::testing
